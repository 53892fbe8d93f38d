// Edits as the system's edit control: the plain edit, the labelled edit with the label window
// of ours beside it, and the spin edit with the system's up-down arrows at its right end.
#include "vcl/win32/Win32.h"

#include <commctrl.h>

#include "vcl/Form.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

namespace vcl::win32 {
namespace {

// The up-down arrows take this many pixels of the control's width: with width 80 at left 10, the
// edit spans 10 to 74 and the arrows 74 to 90.
constexpr int kSpinArrowsWidth = 16;

class EditPeer : public WindowPeer {
  public:
    using WindowPeer::WindowPeer;

  protected:
    const char* windowClass(DWORD& style, DWORD& ex) override {
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        // Replaces any extended style given by the caller with the sunken client edge.
        ex = WS_EX_CLIENTEDGE;
        return "EDIT";
    }

    void madeWindow(HWND parent) override {
        if (control_.kind() == ControlKind::LabeledEdit) {
            // The label is a sibling in the same parent, and the property marks it with this peer,
            // so its messages find the edit's peer.
            buddy_ = CreateWindowExA(0, "VclEditLabel", "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                     nullptr, GetModuleHandleA(nullptr), static_cast<WindowPeer*>(this));
            SetPropA(buddy_, "VclPeer", static_cast<WindowPeer*>(this));
        } else if (control_.kind() == ControlKind::SpinEdit) {
            // The up-down class comes from the common controls, which must be initialised before
            // the window is created.
            loadCommonControls();
            buddy_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_CLIPSIBLINGS | UDS_ARROWKEYS, 0, 0,
                                     0, 0, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
            // A range of 0 to 100 with the position at 50 leaves both arrows room to move; notify
            // cancels every change, so the position stays at 50.
            SendMessageA(buddy_, UDM_SETRANGE32, 0, 100);
            SendMessageA(buddy_, UDM_SETPOS32, 0, 50);
            SetPropA(buddy_, "VclPeer", static_cast<WindowPeer*>(this));
        }
    }

    void applyBounds() override {
        int l = control_.left(), t = control_.top(), w = control_.width(), h = control_.height();
        if (control_.kind() == ControlKind::SpinEdit) {
            MoveWindow(wnd_, l, t, w - kSpinArrowsWidth, h, TRUE);
            MoveWindow(buddy_, l + w - kSpinArrowsWidth, t, kSpinArrowsWidth, h, TRUE);
            return;
        }
        WindowPeer::applyBounds();
        // The label is moved only after the edit, relative to the same bounds.
        if (control_.kind() == ControlKind::LabeledEdit) placeLabel(l, t, w, h);
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        // Up and Down in a spin edit step the value by one, as the arrows do, and never reach the
        // edit control itself.
        if (msg == WM_KEYDOWN && control_.kind() == ControlKind::SpinEdit && (wp == VK_UP || wp == VK_DOWN)) {
            handled = true;
            static_cast<TSpinEdit&>(control_).handleStep(wp == VK_UP ? 1 : -1);
            return 0;
        }
        return WindowPeer::handle(msg, wp, lp, handled);
    }

    void command(WORD code) override {
        // Only text changes are reported, and the model gets the whole current text each time.
        if (code != EN_CHANGE) return;
        if (control_.kind() == ControlKind::SpinEdit)
            static_cast<TSpinEdit&>(control_).handleTextChanged(textOf(wnd_));
        else
            static_cast<TEdit&>(control_).handleTextChanged(textOf(wnd_));
    }

    LRESULT notify(const NMHDR& hdr) override {
        // Only an arrow click on a spin edit counts; the size of iDelta is ignored, and each click
        // steps by exactly one.
        if (control_.kind() != ControlKind::SpinEdit || hdr.code != UDN_DELTAPOS) return 0;
        auto& ud = reinterpret_cast<const NMUPDOWN&>(hdr);
        static_cast<TSpinEdit&>(control_).handleStep(ud.iDelta > 0 ? 1 : -1);
        return TRUE; // the arrows keep no number of their own
    }

  private:
    // The label window of a labelled edit of bounds (l, t, w, h), sized to its caption.
    void placeLabel(int l, int t, int w, int h) {
        auto& e = static_cast<TLabeledEdit&>(control_);
        TFont font = e.font();
        // An empty caption is measured as one space, so the label keeps the height of a line.
        TPoint size = backend().textExtent(font, e.labelCaption().empty() ? " " : e.labelCaption());
        int gap = e.labelSpacing();
        int x = l, y = t;
        switch (e.labelPosition()) {
        case lpAbove:
            y = t - size.Y - gap;
            break;
        case lpBelow:
            y = t + h + gap;
            break;
        case lpLeft:
            x = l - size.X - gap;
            // Left and right labels are centred on the edit: with t = 20, h = 21 and a label 13
            // high, y is 20 + 4 = 24.
            y = t + (h - size.Y) / 2;
            break;
        case lpRight:
            x = l + w + gap;
            y = t + (h - size.Y) / 2;
            break;
        }
        // The label is sized to its text at the place chosen by its position and spacing.
        MoveWindow(buddy_, x, y, size.X, size.Y, TRUE);
    }
};

} // namespace

std::unique_ptr<WindowPeer> createEditPeer(TControl& edit) {
    return std::make_unique<EditPeer>(edit);
}

// Paints the label window of a labelled edit. It copies the form's background picture from the
// label's own offset in the form, so the label matches what lies behind it, then draws the
// caption. When the form has no background picture, nothing is copied first.
LRESULT paintEditLabel(HWND wnd, WindowPeer& peer) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT r;
    GetClientRect(wnd, &r);
    TForm* form = peer.control().form();
    auto* fp = form ? static_cast<FormPeer*>(form->peer()) : nullptr;
    if (fp && fp->background()) {
        POINT origin{0, 0};
        MapWindowPoints(wnd, fp->hwnd(), &origin, 1);
        BitBlt(dc, 0, 0, r.right, r.bottom, fp->background(), origin.x, origin.y, SRCCOPY);
    }
    auto& edit = static_cast<TLabeledEdit&>(peer.control());
    paintLabel(dc, r, edit, edit.labelCaption());
    EndPaint(wnd, &ps);
    return 0;
}

} // namespace vcl::win32
