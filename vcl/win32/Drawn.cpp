// The controls we draw ourselves, each a window of a class of ours: labels, flat speed buttons,
// images, the check-box pack and the gauge. Their looks are in Paint.cpp; the press and hover
// of the mouse are every window's (Peers.cpp).
#include "vcl/win32/Win32.h"

#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"

namespace vcl::win32 {

// The class registered for each kind drawn here; any other kind gets null.
const char* ownClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return "VclLabel";
    case ControlKind::SpeedButton:
        return "VclSpeedButton";
    case ControlKind::Image:
        return "VclImage";
    case ControlKind::PCheck:
        return "VclPCheck";
    case ControlKind::Gauge:
        return "VclGauge";
    default:
        return nullptr;
    }
}

namespace {

// Transparent kinds are painted over a copy of their parent's background; a label is transparent
// only when its property says so.
bool drawnTransparently(const TControl& c) {
    switch (c.kind()) {
    case ControlKind::Label:
        return static_cast<const TLabel&>(c).transparent();
    case ControlKind::SpeedButton:
    case ControlKind::Image:
    case ControlKind::PCheck:
    case ControlKind::Gauge:
        return true;
    default:
        return false;
    }
}

// A window of one of our classes whose whole look comes from the paint functions, drawn through an
// off-screen bitmap; the check-box pack also takes the focus and the space key.
class DrawnPeer : public WindowPeer {
  public:
    using WindowPeer::WindowPeer;

  protected:
    bool isCheckBox() const { return control_.kind() == ControlKind::PCheck; }

    const char* windowClass(DWORD& style, DWORD&) override {
        if (isCheckBox()) style |= WS_TABSTOP;
        return ownClassOf(control_.kind());
    }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        handled = true;
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(wnd_, &ps);
            paint(dc);
            EndPaint(wnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Nonzero tells the system the background is already erased; paint covers the whole
            // client area, so skipping the erase avoids a flash.
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The pack draws a focus mark, so it is repainted whenever the focus comes or goes.
            if (isCheckBox()) InvalidateRect(wnd_, nullptr, FALSE);
            break;
        case WM_GETDLGCODE:
            // Asks for characters, so the space bar reaches WM_CHAR below.
            if (isCheckBox()) return DLGC_WANTCHARS | DLGC_BUTTON;
            break;
        case WM_CHAR:
            if (isCheckBox() && wp == ' ') {
                static_cast<TPCheck&>(control_).handleKeyToggle();
                return 0;
            }
            break;
        case BM_GETCHECK:
            // Answers from the model, so anyone asking the window for its check state gets the
            // control's value.
            if (isCheckBox()) return static_cast<TPCheck&>(control_).checked() ? BST_CHECKED : BST_UNCHECKED;
            break;
        }
        return WindowPeer::handle(msg, wp, lp, handled);
    }

  private:
    void paint(HDC screen) {
        RECT r;
        GetClientRect(wnd_, &r);
        // Drawn off screen first, so that the picture behind does not flash through.
        HDC dc = CreateCompatibleDC(screen);
        // At least 1 by 1, so a window of zero width or height still gets a valid bitmap.
        HBITMAP bmp = CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
        HGDIOBJ old = SelectObject(dc, bmp);
        if (drawnTransparently(control_))
            paintParentBackground(dc);
        else if (control_.kind() != ControlKind::Label) {
            HBRUSH b = CreateSolidBrush(colorRef(control_.color()));
            FillRect(dc, &r, b);
            DeleteObject(b);
        }
        switch (control_.kind()) {
        case ControlKind::Label:
            paintLabel(dc, r, control_, control_.caption());
            break;
        case ControlKind::SpeedButton:
            // The button looks pressed only while the mouse is down and still over it.
            paintSpeedButton(dc, r, control_, pressed_ && hot_, hot_);
            break;
        case ControlKind::Image:
            paintImage(dc, r, control_);
            break;
        case ControlKind::PCheck:
            paintPCheck(dc, r, control_, GetFocus() == wnd_);
            break;
        case ControlKind::Gauge:
            paintGauge(dc, r, control_);
            break;
        default:
            break;
        }
        BitBlt(screen, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
        // The old object is selected back before the bitmap is deleted, because GDI does not
        // delete a bitmap that is still selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

} // namespace

std::unique_ptr<WindowPeer> createDrawnPeer(TControl& control) {
    return std::make_unique<DrawnPeer>(control);
}

} // namespace vcl::win32
