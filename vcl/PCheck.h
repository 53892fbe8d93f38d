// The check box of the option pack: a caption beside a picture of the check mark in one of
// three looks.
#pragma once

#include "vcl/Control.h"

namespace vcl {

enum class TPCheckImage { igCrossBlue, igHookRed, igCrossGreen };
using enum TPCheckImage;

class TPCheck : public TControl {
  public:
    explicit TPCheck(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::PCheck; }
    bool checked() const { return checked_; }
    // Setting the state from the program fires no event.
    void setChecked(bool checked);
    TPCheckImage imageType() const { return imageType_; }
    void setImageType(TPCheckImage type);

    // A left press flips the state BEFORE OnMouseDown fires, so a mouse-down handler already
    // sees the new state; OnClick follows on the release (handleClick).
    bool handleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // The space key: flips the state and fires OnClick.
    bool handleKeyToggle();

  private:
    bool checked_ = false;
    TPCheckImage imageType_ = igCrossBlue;
};

} // namespace vcl
