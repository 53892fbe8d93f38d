/*
 * Passes message boxes and file dialogs to the backend and splits filter strings into (text, mask)
 * pairs. While a dialog is open, each backend report stores its new value before firing the event
 * through runGuarded, so a handler already reads the new filterIndex or fileName.
 */
#include "vcl/Dialogs.h"

#include "vcl/Control.h"

namespace vcl {

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    return backend().messageBox(text, type, buttons);
}

TOpenDialog::TOpenDialog(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

std::vector<std::pair<std::string, std::string>> filterEntries(const std::string& filter) {
    std::vector<std::string> parts;
    // Splits at every bar: "Text|*.txt|Last" gives "Text", "*.txt", "Last" and so the pairs (Text,
    // *.txt) and (Last, ""); an empty filter gives no entries.
    for (size_t at = 0; !filter.empty();) {
        size_t bar = filter.find('|', at);
        parts.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos)
            break;
        at = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < parts.size(); i += 2)
        entries.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string());
    return entries;
}

std::vector<std::pair<std::string, std::string>> TOpenDialog::filterEntries() const {
    return vcl::filterEntries(filter_);
}

bool TOpenDialog::Execute() { return backend().runFileDialog(*this, false); }

bool TSaveDialog::Execute() { return backend().runFileDialog(*this, true); }

bool TOpenDialog::handleTypeChange(int filterIndex) {
    filterIndex_ = filterIndex;
    return runGuarded(*this, [&] { fire(*this, OnTypeChange, this); });
}

bool TOpenDialog::handleSelectionChange(const std::string& fileName) {
    fileName_ = fileName;
    return runGuarded(*this, [&] { fire(*this, OnSelectionChange, this); });
}

} // namespace vcl
