// What every control's window shares: its making, its place among its siblings, the model's
// properties shown in it, mouse input, the cursor, colours and the window procedures. The
// families add their own in Edits.cpp, Combos.cpp, ListBoxes.cpp and Drawn.cpp; the progress
// bar needs nothing beyond its value and is the plain peer's.
#include "vcl/win32/Win32.h"
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/Gauges.h"
#include "vcl/Menus.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vcl::win32 {
namespace {

constexpr char kPeerProp[] = "VclPeer";
constexpr char kNameProp[] = "VclName";

// A report of an error that escaped a handler; it must not cross the window procedure.
void reportEscaped(const char* what) {
    std::fprintf(stderr, "vcl: error in a window procedure: %s\n", what);
}

} // namespace

std::string textOf(HWND wnd) {
    int n = GetWindowTextLengthA(wnd);
    std::string text(size_t(n) + 1, '\0');
    GetWindowTextA(wnd, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

std::unique_ptr<WindowPeer> createControlPeer(TControl& control) {
    switch (control.kind()) {
    case ControlKind::Edit:
    case ControlKind::LabeledEdit:
    case ControlKind::SpinEdit:
        return createEditPeer(control);
    case ControlKind::ComboBox:
    case ControlKind::DriveComboBox:
    case ControlKind::FilterComboBox:
        return createComboPeer(control);
    case ControlKind::CheckListBox:
    case ControlKind::DirectoryListBox:
    case ControlKind::DirectoryOutline:
        return createListBoxPeer(control);
    case ControlKind::StringGrid:
        return createGridPeer(control);
    default:
        if (ownClassOf(control.kind())) return createDrawnPeer(control);
        return std::make_unique<WindowPeer>(control);
    }
}

UINT selectCellMessage() {
    static const UINT id = RegisterWindowMessageA("VclSelectCell");
    return id;
}

UINT createControlMessage() {
    static const UINT id = RegisterWindowMessageA("VclCreateControl");
    return id;
}

TShiftState shiftOf(WPARAM keys) {
    TShiftState s;
    if (keys & MK_SHIFT) s.include(ssShift);
    if (keys & MK_CONTROL) s.include(ssCtrl);
    if (keys & MK_LBUTTON) s.include(ssLeft);
    if (keys & MK_RBUTTON) s.include(ssRight);
    if (keys & MK_MBUTTON) s.include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.include(ssAlt);
    return s;
}

WindowPeer* peerOf(HWND wnd) {
    if (!wnd) return nullptr;
    if (auto* p = static_cast<WindowPeer*>(GetPropA(wnd, kPeerProp))) return p;
    return nullptr;
}

WindowPeer::~WindowPeer() {
    if (brush_) DeleteObject(brush_);
    // The form may be half destroyed already (it destroys its window before its controls):
    // only window handles are used here.
    if (wnd_ && IsWindow(wnd_)) {
        if (tip_ && IsWindow(tip_)) {
            TOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = GetParent(wnd_);
            ti.uId = reinterpret_cast<UINT_PTR>(wnd_);
            SendMessageA(tip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
        for (HWND w : {buddy_, wnd_}) {
            if (!w) continue;
            RemovePropA(w, kPeerProp);
            if (ATOM a = ATOM(reinterpret_cast<UINT_PTR>(RemovePropA(w, kNameProp)))) GlobalDeleteAtom(a);
            SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        }
        if (systemProc_) SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        if (buddy_) DestroyWindow(buddy_);
        DestroyWindow(wnd_);
    }
}

HWND WindowPeer::formWindow() const {
    TForm* form = control_.form();
    if (!form || form == &control_ || !form->peer()) return nullptr;
    return reinterpret_cast<HWND>(form->peer()->window());
}

void WindowPeer::realize() {
    if (control_.kind() == ControlKind::Form || control_.visible())
        create();
    else
        waiting_ = true;
}

bool WindowPeer::ensureWindow() {
    if (!wnd_ && waiting_ && formWindow()) {
        waiting_ = false;
        create();
    }
    return wnd_ != nullptr;
}

void WindowPeer::create() {
    control_.prepareContent();
    HWND parent = formWindow();
    ControlKind kind = control_.kind();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    const char* cls = windowClass(style, ex);
    // Our own window is made with the control's visibility, enabled state, bounds and text, so
    // that the first full update has only the rest to give it. A system control is made hidden
    // and shown once it is ours, so that it draws nothing before.
    const bool whole = ownClassOf(kind) != nullptr;
    if (whole && control_.visible()) style |= WS_VISIBLE;
    if (whole && !control_.enabled()) style |= WS_DISABLED;
    wnd_ = CreateWindowExA(ex, cls, control_.caption().c_str(), style, control_.left(), control_.top(),
                           control_.width(), control_.height(), parent, nullptr, GetModuleHandleA(nullptr),
                           this);
    if (!wnd_) throw Exception("Error creating window for " + control_.name());
    SetPropA(wnd_, kPeerProp, this);
    placeInZOrder();
    if (!ownClassOf(kind))
        systemProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowPeer::subclassProc)));
    if (!control_.name().empty())
        SetPropA(wnd_, kNameProp,
                 reinterpret_cast<HANDLE>(UINT_PTR(GlobalAddAtomA(control_.name().c_str()))));

    madeWindow(parent);
    creating_ = whole;
    changed(Property::All);
    creating_ = false;
}

const char* WindowPeer::windowClass(DWORD&, DWORD&) {
    if (control_.kind() == ControlKind::ProgressBar) {
        loadCommonControls();
        return PROGRESS_CLASSA;
    }
    return "STATIC";
}

bool isGraphic(ControlKind kind) {
    return ownClassOf(kind) && kind != ControlKind::PCheck;
}

// As in the class library, the controls drawn on the form itself (labels, speed buttons, images,
// gauges) lie under every windowed control, and a later control lies over an earlier one. The
// order is the form's order of controls, not the order the windows were made in: a hidden
// control's window is made when it is first shown.
void WindowPeer::placeInZOrder() {
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
    const bool graphic = isGraphic(control_.kind());
    TForm* form = control_.form();
    std::vector<TControl*> none;
    const auto& all = form && form != &control_ ? form->controls() : none;
    const auto self = std::find(all.begin(), all.end(), &control_);
    auto windowOf = [&](TControl* c) -> HWND {
        auto* p = static_cast<WindowPeer*>(c->peer());
        return p && p != this && p->wnd_ && isGraphic(c->kind()) == graphic ? p->wnd_ : nullptr;
    };
    // Just under the nearest later control of the same layer that has a window...
    if (self != all.end())
        for (auto it = self + 1; it != all.end(); ++it)
            if (HWND later = windowOf(*it)) {
                SetWindowPos(wnd_, later, 0, 0, 0, 0, flags);
                return;
            }
    if (!graphic) { // ...else a windowed control goes on top of all,
        SetWindowPos(wnd_, HWND_TOP, 0, 0, 0, 0, flags);
        return;
    }
    // ...and a drawn one just over the nearest earlier drawn one, or under everything.
    for (auto it = self; it != all.begin();)
        if (HWND earlier = windowOf(*--it)) {
            HWND above = GetWindow(earlier, GW_HWNDPREV);
            if (above != wnd_) SetWindowPos(wnd_, above ? above : HWND_TOP, 0, 0, 0, 0, flags);
            return;
        }
    SetWindowPos(wnd_, HWND_BOTTOM, 0, 0, 0, 0, flags);
}

void WindowPeer::focus() {
    if (wnd_) SetFocus(wnd_);
}

void WindowPeer::applyBounds() {
    MoveWindow(wnd_, control_.left(), control_.top(), control_.width(), control_.height(), TRUE);
}

void WindowPeer::applyText(bool) {
    if (control_.kind() == ControlKind::StringGrid) return;
    // Setting the same text again would move the caret of an edit the user is typing in.
    if (textOf(wnd_) != control_.text()) {
        updating_ = true;
        SetWindowTextA(wnd_, control_.text().c_str());
        updating_ = false;
    }
    InvalidateRect(wnd_, nullptr, FALSE);
}

void WindowPeer::applyTip() {
    HWND form = formWindow();
    if (!form) return;
    HWND tip = static_cast<FormPeer*>(control_.form()->peer())->tooltip();
    if (!tip) return; // the tooltip takes every control's tool when it is made
    tip_ = tip;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = form;
    ti.uId = reinterpret_cast<UINT_PTR>(wnd_);
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void WindowPeer::changed(Property what) {
    if (!wnd_) {
        // The model keeps every property meanwhile; the window takes them all when it is made.
        if (what == Property::Visible && control_.visible()) ensureWindow();
        return;
    }
    ControlKind kind = control_.kind();
    bool all = what == Property::All;
    if (all || what == Property::Font) {
        SendMessageA(wnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(control_.font())), FALSE);
        if (all) applyTip();
    }
    if (all || what == Property::Items) applyItems();
    // Our own window just made has its bounds, text, state and first paint from its making.
    const bool made = all && creating_;
    if ((all && !made) || what == Property::Bounds || what == Property::Layout || what == Property::Font)
        applyBounds();
    if ((all && !made) || what == Property::Text || what == Property::ItemIndex) applyText(what != Property::Text);
    if ((all && !made) || what == Property::Enabled) {
        EnableWindow(wnd_, control_.enabled());
        if (buddy_) EnableWindow(buddy_, control_.enabled());
    }
    if (all || what == Property::Color) {
        if (brush_) DeleteObject(brush_);
        brush_ = CreateSolidBrush(colorRef(control_.color()));
    }
    applyState(what);
    if (made) return;
    if (all || what == Property::Visible) {
        ShowWindow(wnd_, control_.visible() ? SW_SHOWNA : SW_HIDE);
        if (buddy_) ShowWindow(buddy_, control_.visible() ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(wnd_, nullptr, !ownClassOf(kind));
    if (buddy_) InvalidateRect(buddy_, nullptr, FALSE);
}

void WindowPeer::applyState(Property what) {
    if (control_.kind() != ControlKind::ProgressBar) return;
    if (what != Property::All && what != Property::Value && what != Property::Color) return;
    auto& bar = static_cast<TProgressBar&>(control_);
    SendMessageA(wnd_, PBM_SETRANGE32, WPARAM(bar.minValue()), bar.maxValue());
    SendMessageA(wnd_, PBM_SETPOS, WPARAM(bar.position()), 0);
    SendMessageA(wnd_, PBM_SETBARCOLOR, 0, LPARAM(colorRef(bar.barColor())));
    SendMessageA(wnd_, PBM_SETBKCOLOR, 0, LPARAM(colorRef(bar.color())));
}

void WindowPeer::paintParentBackground(HDC dc) const {
    TForm* form = control_.form();
    auto* fp = form ? static_cast<FormPeer*>(form->peer()) : nullptr;
    RECT r;
    GetClientRect(wnd_, &r);
    if (!fp || !fp->background()) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    POINT origin{0, 0};
    MapWindowPoints(wnd_, fp->hwnd(), &origin, 1);
    BitBlt(dc, 0, 0, r.right, r.bottom, fp->background(), origin.x, origin.y, SRCCOPY);
}

HBRUSH WindowPeer::controlBrush(HDC dc) {
    SetTextColor(dc, colorRef(control_.font().color()));
    SetBkColor(dc, colorRef(control_.color()));
    if (!brush_) brush_ = CreateSolidBrush(colorRef(control_.color()));
    return brush_;
}

bool WindowPeer::mouse(UINT msg, WPARAM wp, LPARAM lp) {
    int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    TShiftState shift = shiftOf(wp);
    TControl& c = control_;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        TMouseButton b = msg == WM_RBUTTONDOWN ? mbRight : mbLeft;
        if (b == mbLeft && capturesMouse()) {
            SetCapture(wnd_);
            pressed_ = hot_ = true;
            InvalidateRect(wnd_, nullptr, FALSE);
        }
        if (c.kind() == ControlKind::PCheck && b == mbLeft) SetFocus(wnd_);
        return c.handleMouseDown(b, shift, x, y);
    }
    case WM_MOUSEMOVE: {
        if (ownClassOf(c.kind())) {
            RECT r;
            GetClientRect(wnd_, &r);
            bool inside = x >= 0 && y >= 0 && x < r.right && y < r.bottom;
            if (inside != hot_) {
                hot_ = inside;
                InvalidateRect(wnd_, nullptr, FALSE);
            }
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, wnd_, 0};
            TrackMouseEvent(&t);
        }
        return c.handleMouseMove(shift, x, y);
    }
    case WM_LBUTTONUP: {
        bool wasPressed = pressed_;
        pressed_ = false;
        if (GetCapture() == wnd_) ReleaseCapture();
        RECT r;
        GetClientRect(wnd_, &r);
        bool inside = x >= 0 && y >= 0 && x < r.right && y < r.bottom;
        // The hover look follows the real mouse, which need not be where the release was.
        POINT cursor;
        GetCursorPos(&cursor);
        hot_ = WindowFromPoint(cursor) == wnd_;
        InvalidateRect(wnd_, nullptr, FALSE);
        bool click = wasPressed && inside && capturesMouse();
        // A speed button reports the release before its click; other controls click first.
        if (c.kind() == ControlKind::SpeedButton) {
            if (!c.handleMouseUp(mbLeft, shift, x, y)) return false;
            return !click || c.handleClick();
        }
        if (click && !c.handleClick()) return false;
        return c.handleMouseUp(mbLeft, shift, x, y);
    }
    case WM_RBUTTONUP: {
        if (!c.handleMouseUp(mbRight, shift, x, y)) return false;
        if (TPopupMenu* menu = c.popupMenu()) {
            POINT p{x, y};
            ClientToScreen(wnd_, &p);
            menu->Popup(p.x, p.y);
            return false; // the menu's handlers may have changed anything
        }
        return true;
    }
    }
    return true;
}

bool WindowPeer::capturesMouse() const {
    return ownClassOf(control_.kind()) || control_.kind() == ControlKind::Form;
}

const char* tipTextOf(HWND tool) {
    static std::string text;
    WindowPeer* peer = peerOf(tool);
    text = peer && peer->control().showHint() ? peer->control().hint() : std::string();
    return text.c_str();
}

namespace {
// Whether the window has a non-client area: a frame, an edge, a scroll bar or a menu bar.
bool hasFrame(HWND wnd) {
    const LONG_PTR style = GetWindowLongPtrA(wnd, GWL_STYLE), ex = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
    return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL)) ||
           (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME)) ||
           (!(style & WS_CHILD) && GetMenu(wnd));
}
} // namespace

LRESULT WindowPeer::defaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (systemProc_) return CallWindowProcA(systemProc_, wnd_, msg, wp, lp);
    return DefWindowProcA(wnd_, msg, wp, lp);
}

LRESULT WindowPeer::handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    ControlKind kind = control_.kind();
    handled = true;
    switch (msg) {
    case WM_NCPAINT:
        // Our own window with no frame has no non-client area: the system's handling would
        // only fetch a device context to draw nothing, for every control when a form comes up.
        // A system control draws its own.
        if (systemProc_ || hasFrame(wnd_)) break;
        return 0;
    case WM_SETCURSOR:
        if (control_.kind() == ControlKind::Form)
            static_cast<FormPeer*>(this)->ensureTooltip();
        else if (TForm* form = control_.form(); form && form->peer())
            static_cast<FormPeer*>(form->peer())->ensureTooltip();
        // The program-wide cursor wins over every control's own.
        if (Application && Application->cursor() != crDefault) {
            TCursor c = Application->cursor();
            SetCursor(LoadCursorA(nullptr, c == crHandPoint   ? IDC_HAND
                                           : c == crHourGlass ? IDC_WAIT
                                                              : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_MOUSELEAVE:
        if (hot_) {
            hot_ = false;
            InvalidateRect(wnd_, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        bool own = ownClassOf(kind) != nullptr;
        if (!own) {
            // System controls get the message first, so that focus and caret follow the mouse.
            LRESULT r = defaultProc(msg, wp, lp);
            mouse(msg, wp, lp);
            return r;
        }
        mouse(msg, wp, lp);
        return 0;
    }
    case kReflected + WM_COMMAND:
        if (!updating_) command(HIWORD(wp));
        return 0;
    case kReflected + WM_NOTIFY:
        return notify(*reinterpret_cast<NMHDR*>(lp));
    case kReflected + WM_DRAWITEM:
        drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case kReflected + WM_CTLCOLOREDIT:
    case kReflected + WM_CTLCOLORLISTBOX:
    case kReflected + WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(controlBrush(reinterpret_cast<HDC>(wp)));
    }
    handled = false;
    return 0;
}

// Runs a call into C++ from a window procedure: no exception leaves it; one that escapes is
// reported and the message counts as answered with 0. Nothing means "pass the message on".
template <class Call> static std::optional<LRESULT> guarded(Call&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        reportEscaped(e.what());
    } catch (...) {
        reportEscaped("unknown error");
    }
    return 0;
}

static std::optional<LRESULT> answer(WindowPeer& peer, UINT msg, WPARAM wp, LPARAM lp) {
    bool handled = false;
    LRESULT r = peer.handle(msg, wp, lp, handled);
    if (handled) return r;
    return std::nullopt;
}

LRESULT CALLBACK WindowPeer::classProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        if (auto* p = static_cast<WindowPeer*>(cs->lpCreateParams); p && !p->wnd_) p->wnd_ = wnd;
    }
    auto* peer = reinterpret_cast<WindowPeer*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!peer) return DefWindowProcA(wnd, msg, wp, lp);
    if (wnd != peer->wnd_) {
        if (msg == WM_PAINT)
            return *guarded([&]() -> std::optional<LRESULT> { return paintEditLabel(wnd, *peer); });
        if (msg == WM_ERASEBKGND) return 1;
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    if (auto r = guarded([&] { return answer(*peer, msg, wp, lp); })) return *r;
    return DefWindowProcA(wnd, msg, wp, lp);
}

LRESULT CALLBACK WindowPeer::subclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* peer = peerOf(wnd);
    if (!peer || !peer->systemProc_) return DefWindowProcA(wnd, msg, wp, lp);
    if (auto r = guarded([&] { return answer(*peer, msg, wp, lp); })) return *r;
    return CallWindowProcA(peer->systemProc_, wnd, msg, wp, lp);
}

} // namespace vcl::win32
