// List boxes as the system's owner-drawn list box: the check list, whose boxes the model flips,
// and the directory list and outline of the file controls. The lines are drawn in Paint.cpp.
#include "vcl/win32/Win32.h"

#include "vcl/FileCtrls.h"
#include "vcl/Lists.h"

namespace vcl::win32 {
namespace {

// Wraps the system's owner-drawn LISTBOX for three models: the check list, the directory list box,
// and the directory outline, which shows a single line holding its directory. The model owns the
// lines, selection, top line and check marks. applyItems and applyState copy them into the window,
// and clicks, keys, scrolls and notifications are turned into calls on the model instead of being
// left to the list box. The inherited updating_ flag marks changes the peer makes itself, so that
// the messages they cause are not fed back to the model. Lines are painted by paintCheckListItem
// and paintDirectoryItem.
class ListBoxPeer : public WindowPeer {
  public:
    using WindowPeer::WindowPeer;

  protected:
    bool isCheckList() const { return control_.kind() == ControlKind::CheckListBox; }
    // Only valid after isCheckList() returned true.
    TCheckListBox& checkList() const { return static_cast<TCheckListBox&>(control_); }

    // LBS_OWNERDRAWFIXED gives every line the height set in madeWindow. LBS_NOINTEGRALHEIGHT keeps
    // the model's exact height even if that cuts the last line.
    const char* windowClass(DWORD& style, DWORD& ex) override {
        style |=
            WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
        ex = WS_EX_CLIENTEDGE;
        return "LISTBOX";
    }

    void madeWindow(HWND) override {
        // A check list takes the model's line height so the model's own hit testing, from its top
        // index and line height, matches the drawn lines; the other lists use 16 pixels.
        SendMessageA(wnd_, LB_SETITEMHEIGHT, 0, isCheckList() ? checkList().itemHeight() : 16);
    }

    // The line the model has selected.
    int modelIndex() const {
        if (isCheckList()) return checkList().itemIndex();
        if (control_.kind() == ControlKind::DirectoryListBox)
            return static_cast<TDirectoryListBox&>(control_).itemIndex();
        return 0;
    }

    void applyItems() override {
        // Held for the whole rebuild so the LB_SETTOPINDEX below, which passes through handle, is
        // not reported to the model as a user scroll, and reflected commands are ignored
        // meanwhile.
        updating_ = true;
        std::vector<std::string> lines;
        if (isCheckList())
            lines = checkList().items();
        else if (control_.kind() == ControlKind::DirectoryListBox)
            lines = static_cast<TDirectoryListBox&>(control_).items();
        else
            lines = {static_cast<TDirectoryOutline&>(control_).directory()};
        // Redraw is off while the lines are replaced, so there is one repaint at the end instead
        // of one per added line.
        SendMessageA(wnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageA(wnd_, LB_RESETCONTENT, 0, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            SendMessageA(wnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i].c_str()));
            // The check state rides on the line, where the outside test driver reads it.
            if (isCheckList()) SendMessageA(wnd_, LB_SETITEMDATA, i, checkList().checked(int(i)));
        }
        // A model index of -1 clears the list box's selection.
        SendMessageA(wnd_, LB_SETCURSEL, WPARAM(modelIndex()), 0);
        if (isCheckList()) SendMessageA(wnd_, LB_SETTOPINDEX, WPARAM(checkList().topIndex()), 0);
        SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(wnd_, nullptr, TRUE);
        updating_ = false;
    }

    void applyState(Property what) override {
        if (what == Property::ItemIndex) {
            SendMessageA(wnd_, LB_SETCURSEL, WPARAM(modelIndex()), 0);
            if (isCheckList()) {
                // The peer's own scroll is flagged so that handle lets the list box process it
                // without echoing it back to setTopIndex.
                updating_ = true;
                SendMessageA(wnd_, LB_SETTOPINDEX, WPARAM(checkList().topIndex()), 0);
                updating_ = false;
            }
        }
        // The property does not say which line changed, so every line's item data is rewritten.
        if (what == Property::Checked && isCheckList())
            for (int i = 0; i < checkList().count(); ++i)
                SendMessageA(wnd_, LB_SETITEMDATA, WPARAM(i), checkList().checked(i));
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        switch (msg) {
        case WM_CHAR:
            // Space on a check list toggles the selected line and Enter on a directory list opens
            // it. Both keys go to the model only; a negative selection means no line is selected.
            if ((isCheckList() && wp == ' ') ||
                (control_.kind() == ControlKind::DirectoryListBox && wp == '\r')) {
                handled = true;
                int line = int(SendMessageA(wnd_, LB_GETCURSEL, 0, 0));
                if (line < 0) return 0;
                if (isCheckList())
                    checkList().handleToggle(line);
                else
                    static_cast<TDirectoryListBox&>(control_).handleOpenLine(line);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Clicks never reach the list box, so focus is set here and the model picks and flips
            // the line. A double click is passed on as a press, so a fast second click flips the
            // box again.
            if (isCheckList()) {
                // The model selects the line and flips its box; the list only shows the result.
                handled = true;
                SetFocus(wnd_);
                mouse(WM_LBUTTONDOWN, wp, lp);
                return 0;
            }
            break;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
        case LB_SETTOPINDEX:
            // The model finds the line under the mouse from its own first line shown.
            if (isCheckList() && !updating_) {
                handled = true;
                LRESULT r = defaultProc(msg, wp, lp);
                int top = int(SendMessageA(wnd_, LB_GETTOPINDEX, 0, 0));
                if (top != checkList().topIndex()) checkList().setTopIndex(top);
                return r;
            }
            break;
        }
        return WindowPeer::handle(msg, wp, lp, handled);
    }

    void command(WORD code) override {
        // Other notifications, such as focus changes, are ignored.
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
        int line = int(SendMessageA(wnd_, LB_GETCURSEL, 0, 0));
        if (line < 0) return;
        // For a check list a selection change only comes from keyboard moves, since clicks bypass
        // the list box, and a double click does nothing here. A directory list selects on a change
        // and opens on a double click, and the outline does neither.
        if (isCheckList() && code == LBN_SELCHANGE)
            checkList().handleSelect(line);
        else if (control_.kind() == ControlKind::DirectoryListBox && code == LBN_SELCHANGE)
            static_cast<TDirectoryListBox&>(control_).handleSelect(line);
        else if (control_.kind() == ControlKind::DirectoryListBox)
            static_cast<TDirectoryListBox&>(control_).handleOpenLine(line);
    }

    // Reached through the reflected WM_DRAWITEM in WindowPeer::handle.
    void drawItem(const DRAWITEMSTRUCT& item) override {
        if (isCheckList())
            paintCheckListItem(item, control_);
        else
            paintDirectoryItem(item, control_);
    }
};

} // namespace

// Factory used by createControlPeer for all three list kinds.
std::unique_ptr<WindowPeer> createListBoxPeer(TControl& list) {
    return std::make_unique<ListBoxPeer>(list);
}

} // namespace vcl::win32
