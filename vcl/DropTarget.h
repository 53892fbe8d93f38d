// A file drop target: a form registered with it accepts files dragged onto it from the shell.
#pragma once

#include "vcl/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TForm;

enum class TDropEffect { deNone, deCopy, deMove, deLink };
using enum TDropEffect;

using TDropFilesEvent =
    std::function<void(TObject* Sender, TShiftState ShiftState, TPoint Point, TDropEffect& Effect)>;

class TDropFileTarget : public TComponent {
  public:
    explicit TDropFileTarget(TComponent* owner, std::string name = {});
    ~TDropFileTarget() override;
    // Makes the form accept dropped files (copy, with the drag image); a second Register moves it.
    void Register(TForm* target);
    // The form stops accepting drops; nothing when none is registered.
    void Revoke();
    TForm* target() const { return target_; }
    // The names of the last drop, as the shell delivered them.
    const std::vector<std::string>& files() const { return files_; }

    TDropFilesEvent OnDrop;

    // Files were dropped at a point of the target form; refused (false) when no form is
    // registered. Fires OnDrop with the names in files().
    bool handleDrop(const std::vector<std::string>& files, TPoint point, TShiftState shift = {});

  private:
    TForm* target_ = nullptr;
    std::vector<std::string> files_;
};

} // namespace vcl
