// A form as a top-level window. Its background lives in a picture of the form's size: the
// colour, then whatever OnPaint and later canvas steps draw; the window and the controls drawn
// transparently over it copy from there.
#include "vcl/win32/Win32.h"

#include <commctrl.h>

#include "vcl/Application.h"
#include "vcl/DropTarget.h"
#include "vcl/Form.h"

#include <shellapi.h>

#include "os/win32/SystemEntry.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vcl::win32 {

FormPeer::FormPeer(TControl& form) : WindowPeer(form) {}

// Clears the canvas hook first because the lambda set in create captures this peer, so later
// canvas drawing must not reach drawOp. The old bitmap goes back into the background DC before the
// bitmap is deleted, since GDI cannot delete a bitmap still selected into a DC. The properties and
// user data are removed before DestroyWindow, so lookups through them stop finding this peer.
FormPeer::~FormPeer() {
    static_cast<TForm&>(control_).canvas().onDraw = nullptr;
    if (backDC_) {
        SelectObject(backDC_, oldBitmap_);
        DeleteObject(backBitmap_);
        DeleteDC(backDC_);
    }
    if (tooltip_) DestroyWindow(tooltip_);
    if (wnd_) {
        RemovePropA(wnd_, "VclPeer");
        // The name atom exists only for named forms (see create); RemovePropA gives zero when it
        // was never set, and then nothing is deleted.
        if (ATOM a = ATOM(reinterpret_cast<UINT_PTR>(RemovePropA(wnd_, "VclName")))) GlobalDeleteAtom(a);
        SetWindowLongPtrA(wnd_, GWLP_USERDATA, 0);
        DestroyWindow(wnd_);
        wnd_ = nullptr; // the base destructor has nothing left to do
    }
}

namespace {

// Maps the model's border style to window styles; bsSizeable gets the full overlapped frame,
// bsNone a bare popup, and any value not listed falls back to WS_POPUP.
DWORD styleOf(TFormBorderStyle border) {
    switch (border) {
    case bsNone:
        return WS_POPUP;
    case bsSingle:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER;
    case bsDialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
    case bsSizeable:
        return WS_OVERLAPPEDWINDOW;
    }
    return WS_POPUP;
}

} // namespace

void FormPeer::create() {
    auto& form = static_cast<TForm&>(control_);
    // A form counts as main when there is no Application, no main form yet, or it is the main form
    // itself; every other form is owned by the main form's window, and Windows keeps owned windows
    // above their owner.
    bool main = !Application || !Application->mainForm() || Application->mainForm() == &form;
    HWND owner = nullptr;
    if (!main && Application->mainForm()->peer())
        owner = reinterpret_cast<HWND>(Application->mainForm()->peer()->window());
    // Without a taskbar button every form is a tool window, which gets no taskbar entry; otherwise
    // only the main form is forced onto the taskbar, while owned forms keep the default of having
    // no button.
    DWORD ex = Application && !Application->taskbarButton() ? WS_EX_TOOLWINDOW : main ? WS_EX_APPWINDOW : 0;
    wnd_ =
        CreateWindowExA(ex, "VclForm", form.caption().c_str(),
                        styleOf(form.borderStyle()) | WS_CLIPCHILDREN | (form.enabled() ? 0 : WS_DISABLED),
                        form.left(), form.top(), form.width(), form.height(), owner, nullptr,
                        GetModuleHandleA(nullptr), static_cast<WindowPeer*>(this));
    if (!wnd_) throw Exception("Error creating window for " + form.name());
    SetPropA(wnd_, "VclPeer", static_cast<WindowPeer*>(this));
    if (!form.name().empty())
        SetPropA(wnd_, "VclName", reinterpret_cast<HANDLE>(UINT_PTR(GlobalAddAtomA(form.name().c_str()))));

    form.canvas().onDraw = [this](const CanvasOp& op) { drawOp(op); };
    // creating_ stays set only across this call, so changed skips style, bounds, caption and
    // enabled state, which CreateWindowExA already applied; background size, the repaint flag and
    // visibility still run.
    creating_ = true;
    changed(Property::All);
    creating_ = false;
}

// The tooltip that shows the hints is made when the mouse first comes over the form or one of
// its controls: it needs the common controls library, which is loaded only then.
void FormPeer::ensureTooltip() {
    // Returns early when the tooltip already exists, there is no window, or the library fails to
    // load; a failure is retried on the next call.
    if (tooltip_ || !wnd_ || !loadCommonControls()) return;
    tooltip_ =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                        0, 0, 0, wnd_, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tooltip_) return;
    SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // With TTF_IDISHWND and uId set to the form's window, the whole form is one tool; TTF_SUBCLASS
    // lets the tooltip watch the mouse messages itself, and LPSTR_TEXTCALLBACKA makes it ask for
    // the text through TTN_GETDISPINFOA, answered in handle.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = wnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(wnd_);
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    // Controls whose windows were made before the tooltip existed register their tips now.
    for (TControl* c : static_cast<TForm&>(control_).controls())
        if (auto* p = static_cast<WindowPeer*>(c->peer()); p && p != this && p->hwnd()) p->applyTip();
}

void FormPeer::ensureBackground() {
    RECT r;
    GetClientRect(wnd_, &r);
    // A minimized window has an empty client area, so sizes are raised to 1 to keep the bitmap
    // valid. The same size keeps the existing picture; a new size builds the new bitmap before the
    // old one is freed and marks the picture stale, e.g. 300x200 resized to 320x200 forces OnPaint
    // to run again.
    int w = r.right > 0 ? r.right : 1, h = r.bottom > 0 ? r.bottom : 1;
    if (backDC_ && w == backW_ && h == backH_) return;
    // The bitmap is made compatible with the screen, not with the new memory DC, because a fresh
    // memory DC holds a 1x1 monochrome bitmap.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    if (backDC_) {
        SelectObject(backDC_, oldBitmap_);
        DeleteObject(backBitmap_);
        DeleteDC(backDC_);
    }
    backDC_ = dc;
    backBitmap_ = bmp;
    oldBitmap_ = old;
    backW_ = w;
    backH_ = h;
    needsOnPaint_ = true;
}

// Canvas steps draw into the background picture, not onto the window, so what they draw survives
// and WM_PAINT copies it out. A bsClear brush draws text without filling behind it; the previous
// font is selected back afterwards.
void FormPeer::drawOp(const CanvasOp& op) {
    if (!wnd_) return;
    ensureBackground();
    if (op.kind == CanvasOp::Picture && op.picture) {
        drawPicture(backDC_, op.x, op.y, *op.picture);
    } else if (op.kind == CanvasOp::Text) {
        HGDIOBJ old = SelectObject(backDC_, fontFor(op.font));
        SetTextColor(backDC_, colorRef(op.font.color()));
        SetBkColor(backDC_, colorRef(op.brush.color));
        SetBkMode(backDC_, op.brush.style == bsClear ? TRANSPARENT : OPAQUE);
        TextOutA(backDC_, op.x, op.y, op.text.c_str(), int(op.text.size()));
        SelectObject(backDC_, old);
    }
    if (!inPaint_) // drawn outside OnPaint: show it, and the controls over it, at once
        RedrawWindow(wnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Centres only on the first showing of a poScreenCenter form, so later showings keep wherever the
// user moved it. The work area leaves out the taskbar: for a work area of 1920x1040 at the origin
// and a 400x300 form, l = 760 and t = 370.
void FormPeer::centreOnce() {
    auto& form = static_cast<TForm&>(control_);
    if (centred_ || form.position() != poScreenCenter) return;
    centred_ = true;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int l = work.left + (work.right - work.left - form.width()) / 2;
    int t = work.top + (work.bottom - work.top - form.height()) / 2;
    SetWindowPos(wnd_, nullptr, l, t, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    form.handleMoved(l, t);
}

void FormPeer::changed(Property what) {
    if (!wnd_) return;
    auto& form = static_cast<TForm&>(control_);
    bool all = what == Property::All;
    // The window just made has its style, bounds, caption and state from its making.
    const bool made = all && creating_;
    // SetWindowLongA replaces the whole style, so the current visible bit is carried over to keep
    // a border change from hiding the form.
    if ((all && !made) || what == Property::Layout) {
        SetWindowLongA(
            wnd_, GWL_STYLE,
            LONG(styleOf(form.borderStyle()) | WS_CLIPCHILDREN | (IsWindowVisible(wnd_) ? WS_VISIBLE : 0)));
    }
    if (all || what == Property::Bounds || what == Property::Layout) {
        // SWP_FRAMECHANGED makes Windows apply the style just written; the background then follows
        // the new client size.
        if (!made)
            SetWindowPos(wnd_, nullptr, form.left(), form.top(), form.width(), form.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ensureBackground();
    }
    if ((all && !made) || what == Property::Text) SetWindowTextA(wnd_, form.caption().c_str());
    if ((all && !made) || what == Property::Enabled) EnableWindow(wnd_, form.enabled());
    if (what == Property::Hint && tooltip_) {
        // The hint switch of the form flips while the mouse rests on it (the logo zone): the
        // tooltip asks for its text again on the next move.
        SendMessageA(tooltip_, TTM_ACTIVATE, FALSE, 0);
        SendMessageA(tooltip_, TTM_ACTIVATE, TRUE, 0);
    }
    // Colour, font and explicit repaints make the background stale; the children are invalidated
    // too, because the transparent controls copy from that background.
    if (all || what == Property::Color || what == Property::Repaint || what == Property::Font) {
        needsOnPaint_ = true;
        if (!made) RedrawWindow(wnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    if (all || what == Property::Visible) {
        if (form.visible()) {
            centreOnce();
            // A form shown again starts from a fresh background: what the last showing drew
            // outside OnPaint (a dialog's status text) is not part of this one.
            if (!IsWindowVisible(wnd_)) needsOnPaint_ = true;
            // A minimized form is restored rather than merely shown; UpdateWindow then paints it
            // at once, so OnPaint runs before this returns.
            ShowWindow(wnd_, IsIconic(wnd_) ? SW_RESTORE : SW_SHOW);
            UpdateWindow(wnd_);
        } else {
            ShowWindow(wnd_, SW_HIDE);
        }
    }
}

LRESULT FormPeer::handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    auto& form = static_cast<TForm&>(control_);
    handled = true;
    if (msg == createControlMessage()) // the outside test driver looks for a control by name
        return createNamedControl(ATOM(wp));
    switch (msg) {
    // OnPaint runs only when the background is stale: fill with the form colour, then the handler
    // draws through the canvas while inPaint_ stops drawOp from invalidating again. The whole
    // picture is copied out, and after a repaint each child window is invalidated without erasing
    // so it copies the new background.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd_, &ps);
        ensureBackground();
        bool repainted = needsOnPaint_;
        if (needsOnPaint_) {
            needsOnPaint_ = false;
            RECT all{0, 0, backW_, backH_};
            HBRUSH b = CreateSolidBrush(colorRef(form.color()));
            FillRect(backDC_, &all, b);
            DeleteObject(b);
            inPaint_ = true;
            bool alive = form.handlePaint();
            if (!alive) return 0; // the handler destroyed the form and its window
            inPaint_ = false;
        }
        BitBlt(dc, 0, 0, backW_, backH_, backDC_, 0, 0, SRCCOPY);
        EndPaint(wnd_, &ps);
        if (repainted)
            for (HWND child = GetWindow(wnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                InvalidateRect(child, nullptr, FALSE);
        return 0;
    }
    case WM_ERASEBKGND:
        // Returning 1 skips erasing, since WM_PAINT covers the whole client area from the
        // background and an erase would only flicker.
        return 1;
    case WM_SIZE:
        ensureBackground();
        // Breaks rather than returns, so the default procedure also sees the resize.
        break;
    case WM_MOVE:
        // Uses the outer window rectangle, which is what the model's left and top describe;
        // minimized windows are skipped because Windows parks them far off screen. Only a real
        // difference is reported, so the moves made by changed and centreOnce do not echo back.
        if (!IsIconic(wnd_)) {
            RECT r;
            GetWindowRect(wnd_, &r);
            if (r.left != form.left() || r.top != form.top()) form.handleMoved(r.left, r.top);
        }
        return 0;
    case WM_CLOSE:
        // Returning 0 keeps the default procedure from destroying the window; the model decides
        // whether the form closes.
        form.handleCloseRequest();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            // The default procedure runs first so Windows restores focus before the model's
            // activate handler; deactivation goes to the default handling alone.
            defaultProc(msg, wp, lp);
            form.handleActivate();
            return 0;
        }
        break;
    case WM_DROPFILES: {
        // The shell library is bound at the first drop, not with the program.
        static auto* queryFile =
            os::win32::systemEntry<decltype(DragQueryFileA)>("shell32.dll", "DragQueryFileA");
        static auto* queryPoint =
            os::win32::systemEntry<decltype(DragQueryPoint)>("shell32.dll", "DragQueryPoint");
        static auto* finish = os::win32::systemEntry<decltype(DragFinish)>("shell32.dll", "DragFinish");
        // If any shell entry is missing, the drop falls to the default procedure.
        if (!queryFile || !queryPoint || !finish) break;
        auto drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::string> files;
        // The index 0xFFFFFFFF asks for the number of files. The names and the client-area point
        // are copied out and the drop handle is released before the target runs.
        UINT n = queryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            char name[MAX_PATH] = {};
            queryFile(drop, i, name, MAX_PATH);
            files.push_back(name);
        }
        POINT p{};
        queryPoint(drop, &p);
        finish(drop);
        if (TDropFileTarget* target = dropTargetOf(&form))
            target->handleDrop(files, TPoint{p.x, p.y}, shiftOf(0));
        return 0;
    }
    case WM_COMMAND:
        // Only controls put their window in lp; menu and accelerator commands have lp zero and
        // take the default path. A control's notification goes back to its own peer, offset by
        // kReflected, and the child's result is returned.
        if (lp)
            if (WindowPeer* child = peerOf(reinterpret_cast<HWND>(lp)); child && child != this) {
                bool h = false;
                return child->handle(kReflected + msg, wp, lp, h);
            }
        break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
            // Because the tool was added with TTF_IDISHWND, idFrom holds the window the tip is
            // for.
            info->lpszText = const_cast<char*>(tipTextOf(reinterpret_cast<HWND>(hdr->idFrom)));
            return 0;
        }
        if (WindowPeer* child = peerOf(hdr->hwndFrom); child && child != this) {
            bool h = false;
            return child->handle(kReflected + msg, wp, lp, h);
        }
        break;
    }
    case WM_DRAWITEM:
        if (WindowPeer* child = peerOf(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem);
            child && child != this) {
            bool h = false;
            return child->handle(kReflected + msg, wp, lp, h);
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        auto child = reinterpret_cast<HWND>(lp);
        WindowPeer* peer = peerOf(child);
        if (!peer) // the edit or list inside a combo box
            peer = peerOf(GetParent(child));
        // The child's answer, typically a brush, is returned as the colour message's result.
        if (peer && peer != this) {
            bool h = false;
            return peer->handle(kReflected + msg, wp, lp, h);
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        mouse(msg, wp, lp);
        return 0;
    default:
        return WindowPeer::handle(msg, wp, lp, handled);
    }
    // Every case that breaks arrives here, and handled false tells the caller to run the default
    // procedure.
    handled = false;
    return 0;
}

// Reads the atom's name and compares it case-insensitively with each control's name, so "OkButton"
// matches a control named "okbutton". TRUE comes from the first match whose peer ensures a window;
// a zero or unreadable atom, no match, or a failed ensureWindow gives FALSE.
BOOL FormPeer::createNamedControl(ATOM name) {
    char text[256] = {};
    const UINT n = name ? GlobalGetAtomNameA(name, text, sizeof text) : 0;
    if (!n) return FALSE;
    const std::string wanted(text, n);
    auto same = [&](const std::string& s) {
        return s.size() == wanted.size() &&
               std::equal(s.begin(), s.end(), wanted.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (TControl* c : static_cast<TForm&>(control_).controls())
        if (auto* p = static_cast<WindowPeer*>(c->peer()); p && same(c->name()) && p->ensureWindow())
            return TRUE;
    return FALSE;
}

} // namespace vcl::win32
