// Message boxes and the open and save dialogs.
#pragma once

#include "vcl/Backend.h"
#include "vcl/Component.h"

#include <string>
#include <vector>

namespace vcl {

// A message box of the given type with OK, or Yes and No; lines separated by a carriage return
// alone. Gives mrOk, mrYes, mrNo (or mrCancel when the box was closed otherwise).
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);

// The entries of a filter "Text|mask|Text|mask" as (text, mask) pairs; a last text without a
// mask gets an empty one.
std::vector<std::pair<std::string, std::string>> filterEntries(const std::string& filter);

enum class TOpenOption { ofEnableSizing, ofOverwritePrompt, ofFileMustExist, ofHideReadOnly };
using TOpenOptions = Set<TOpenOption>;
using enum TOpenOption;

class TOpenDialog : public TComponent {
  public:
    explicit TOpenDialog(TComponent* owner, std::string name = {});
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // "Text|mask|Text|mask"; empty lists all files.
    const std::string& filter() const { return filter_; }
    void setFilter(const std::string& filter) { filter_ = filter; }
    // 1-based, as the system counts the filter's entries.
    int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index) { filterIndex_ = index; }
    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& name) { fileName_ = name; }
    const std::string& initialDir() const { return initialDir_; }
    void setInitialDir(const std::string& dir) { initialDir_ = dir; }
    TOpenOptions options() const { return options_; }
    void setOptions(TOpenOptions options) { options_ = options; }
    // The filter's entries as (text, mask) pairs.
    std::vector<std::pair<std::string, std::string>> filterEntries() const;

    // Shows the dialog modally; true with fileName and filterIndex set when the user chose OK.
    virtual bool Execute();

    // The user picked another filter entry while the dialog is open (filterIndex is already new).
    TNotifyEvent OnTypeChange;
    // The user selected another file while the dialog is open (fileName is already new).
    TNotifyEvent OnSelectionChange;

    // From the backend while the dialog is open; errors of the handlers go to the error box.
    bool handleTypeChange(int filterIndex);
    bool handleSelectionChange(const std::string& fileName);

  private:
    std::string title_, filter_, fileName_, initialDir_;
    int filterIndex_ = 1;
    TOpenOptions options_;
};

class TSaveDialog : public TOpenDialog {
  public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};

} // namespace vcl
