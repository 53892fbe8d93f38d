// Combo boxes as the system's combo box: the combo box of texts, and the drive and filter
// boxes of the file controls, which only choose from their lists.
#include "vcl/win32/Win32.h"

#include "vcl/FileCtrls.h"
#include "vcl/StdCtrls.h"

namespace vcl::win32 {
namespace {

constexpr int kDropListHeight = 200; // a combo's window includes its opened list

class ComboPeer : public WindowPeer {
  public:
    using WindowPeer::WindowPeer;

  protected:
    TComboBox& combo() const { return static_cast<TComboBox&>(control_); }

    const char* windowClass(DWORD& style, DWORD&) override {
        style |= WS_TABSTOP | WS_VSCROLL;
        if (control_.kind() == ControlKind::ComboBox)
            style |= CBS_AUTOHSCROLL | (combo().style() == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        else
            style |= CBS_DROPDOWNLIST;
        return "COMBOBOX";
    }

    void applyBounds() override {
        // The parent repaints what the box leaves behind: Wine does not redraw the strip where
        // the box's frame stood, and a moved box would leave its left edge on the page.
        RECT old;
        GetWindowRect(wnd_, &old);
        HWND parent = GetParent(wnd_);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&old), 2);
        MoveWindow(wnd_, control_.left(), control_.top(), control_.width(),
                   control_.height() + kDropListHeight, TRUE);
        if (parent) RedrawWindow(parent, &old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    void applyText(bool indexChanged) override {
        // Only a change of the index moves the list's selection: while the user types, the model's
        // index trails the text for a moment, and selecting would overwrite what was typed.
        if (indexChanged && combo().itemIndex() >= 0 &&
            SendMessageA(wnd_, CB_GETCURSEL, 0, 0) != combo().itemIndex()) {
            updating_ = true;
            SendMessageA(wnd_, CB_SETCURSEL, WPARAM(combo().itemIndex()), 0);
            updating_ = false;
        }
        WindowPeer::applyText(indexChanged);
    }

    void applyItems() override {
        updating_ = true;
        SendMessageA(wnd_, CB_RESETCONTENT, 0, 0);
        for (const auto& item : combo().items())
            SendMessageA(wnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageA(wnd_, CB_SETCURSEL, WPARAM(combo().itemIndex()), 0);
        if (combo().style() == csDropDown || control_.kind() != ControlKind::ComboBox)
            if (textOf(wnd_) != combo().text()) SetWindowTextA(wnd_, combo().text().c_str());
        updating_ = false;
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            handled = false; // the combo's own clicks open its list
            return 0;
        }
        return WindowPeer::handle(msg, wp, lp, handled);
    }

    void command(WORD code) override {
        if (control_.kind() == ControlKind::ComboBox && code == CBN_EDITCHANGE) {
            combo().handleTextChanged(textOf(wnd_));
            return;
        }
        if (code != CBN_SELCHANGE) return;
        int index = int(SendMessageA(wnd_, CB_GETCURSEL, 0, 0));
        if (index < 0) return;
        if (control_.kind() == ControlKind::DriveComboBox)
            static_cast<TDriveComboBox&>(control_).handleItemChosen(index);
        else if (control_.kind() == ControlKind::FilterComboBox)
            static_cast<TFilterComboBox&>(control_).handleItemChosen(index);
        else
            combo().handleItemChosen(index);
    }
};

} // namespace

std::unique_ptr<WindowPeer> createComboPeer(TControl& combo) {
    return std::make_unique<ComboPeer>(combo);
}

} // namespace vcl::win32
