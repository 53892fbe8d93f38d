// Controls as windows: our own classes for what we draw (labels, flat buttons, pictures, the
// check-box pack, the gauge) and the system's controls for edits, combos, lists and bars,
// subclassed so that their input reaches the model.
#include "vcl/win32/Win32.h"
#include <optional>

#include <commctrl.h>
#include <windowsx.h>

#include "vcl/Application.h"
#include "vcl/FileCtrls.h"
#include "vcl/Form.h"
#include "vcl/Gauges.h"
#include "vcl/Lists.h"
#include "vcl/Menus.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vcl::win32 {
namespace {

constexpr char kPeerProp[] = "VclPeer";
constexpr char kNameProp[] = "VclName";
constexpr int kDropListHeight = 200; // a combo's window includes its opened list
constexpr int kSpinArrowsWidth = 16;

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

bool isCombo(ControlKind k) {
    return k == ControlKind::ComboBox || k == ControlKind::DriveComboBox || k == ControlKind::FilterComboBox;
}
bool isList(ControlKind k) {
    return k == ControlKind::CheckListBox || k == ControlKind::DirectoryListBox ||
           k == ControlKind::DirectoryOutline;
}

std::string textOf(HWND wnd) {
    int n = GetWindowTextLengthA(wnd);
    std::string text(size_t(n) + 1, '\0');
    GetWindowTextA(wnd, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

// A report of an error that escaped a handler; it must not cross the window procedure.
void reportEscaped(const char* what) {
    std::fprintf(stderr, "vcl: error in a window procedure: %s\n", what);
}

} // namespace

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
    const char* cls = ownClassOf(kind);
    if (kind == ControlKind::PCheck) style |= WS_TABSTOP;
    if (!cls) {
        switch (kind) {
        case ControlKind::Edit:
        case ControlKind::LabeledEdit:
        case ControlKind::SpinEdit:
            cls = "EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            ex = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::ComboBox:
            cls = "COMBOBOX";
            style |= WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
                     (static_cast<TComboBox&>(control_).style() == csDropDownList ? CBS_DROPDOWNLIST
                                                                                  : CBS_DROPDOWN);
            break;
        case ControlKind::DriveComboBox:
        case ControlKind::FilterComboBox:
            cls = "COMBOBOX";
            style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
            break;
        case ControlKind::CheckListBox:
        case ControlKind::DirectoryListBox:
        case ControlKind::DirectoryOutline:
            cls = "LISTBOX";
            style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                     LBS_NOINTEGRALHEIGHT;
            ex = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::ProgressBar:
            loadCommonControls();
            cls = PROGRESS_CLASSA;
            break;
        default:
            cls = "STATIC";
            break;
        }
    }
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

    if (kind == ControlKind::LabeledEdit) {
        buddy_ = CreateWindowExA(0, "VclEditLabel", "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                 nullptr, GetModuleHandleA(nullptr), this);
        SetPropA(buddy_, kPeerProp, this);
    } else if (kind == ControlKind::SpinEdit) {
        loadCommonControls();
        buddy_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_CLIPSIBLINGS | UDS_ARROWKEYS, 0, 0, 0, 0,
                                 parent, nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(buddy_, UDM_SETRANGE32, 0, 100);
        SendMessageA(buddy_, UDM_SETPOS32, 0, 50);
        SetPropA(buddy_, kPeerProp, this);
    } else if (isList(kind)) {
        int h = kind == ControlKind::CheckListBox ? static_cast<TCheckListBox&>(control_).itemHeight() : 16;
        SendMessageA(wnd_, LB_SETITEMHEIGHT, 0, h);
    }
    creating_ = whole;
    changed(Property::All);
    creating_ = false;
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
    int l = control_.left(), t = control_.top(), w = control_.width(), h = control_.height();
    ControlKind kind = control_.kind();
    if (isCombo(kind)) {
        // The parent repaints what the box leaves behind: Wine does not redraw the strip where
        // the box's frame stood, and a moved box left its left edge on the page.
        RECT old;
        GetWindowRect(wnd_, &old);
        HWND parent = GetParent(wnd_);
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&old), 2);
        MoveWindow(wnd_, l, t, w, h + kDropListHeight, TRUE);
        if (parent) RedrawWindow(parent, &old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return;
    }
    if (kind == ControlKind::SpinEdit) {
        MoveWindow(wnd_, l, t, w - kSpinArrowsWidth, h, TRUE);
        MoveWindow(buddy_, l + w - kSpinArrowsWidth, t, kSpinArrowsWidth, h, TRUE);
        return;
    }
    MoveWindow(wnd_, l, t, w, h, TRUE);
    if (kind == ControlKind::LabeledEdit) {
        auto& e = static_cast<TLabeledEdit&>(control_);
        TFont font = e.font();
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
            y = t + (h - size.Y) / 2;
            break;
        case lpRight:
            x = l + w + gap;
            y = t + (h - size.Y) / 2;
            break;
        }
        MoveWindow(buddy_, x, y, size.X, size.Y, TRUE);
    }
}

void WindowPeer::applyText(bool indexChanged) {
    ControlKind kind = control_.kind();
    if (kind == ControlKind::StringGrid) return;
    // Only a change of the index moves the list's selection: while the user types, the model's
    // index trails the text for a moment, and selecting would overwrite what was typed.
    if (indexChanged && isCombo(kind) && static_cast<TComboBox&>(control_).itemIndex() >= 0 &&
        SendMessageA(wnd_, CB_GETCURSEL, 0, 0) != static_cast<TComboBox&>(control_).itemIndex()) {
        updating_ = true;
        SendMessageA(wnd_, CB_SETCURSEL, WPARAM(static_cast<TComboBox&>(control_).itemIndex()), 0);
        updating_ = false;
    }
    // Setting the same text again would move the caret of an edit the user is typing in.
    if (textOf(wnd_) != control_.text()) {
        updating_ = true;
        SetWindowTextA(wnd_, control_.text().c_str());
        updating_ = false;
    }
    InvalidateRect(wnd_, nullptr, FALSE);
}

void WindowPeer::applyItems() {
    ControlKind kind = control_.kind();
    updating_ = true;
    if (isCombo(kind)) {
        auto& combo = static_cast<TComboBox&>(control_);
        SendMessageA(wnd_, CB_RESETCONTENT, 0, 0);
        for (const auto& item : combo.items())
            SendMessageA(wnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageA(wnd_, CB_SETCURSEL, WPARAM(combo.itemIndex()), 0);
        if (combo.style() == csDropDown || kind != ControlKind::ComboBox)
            if (textOf(wnd_) != combo.text()) SetWindowTextA(wnd_, combo.text().c_str());
    } else if (isList(kind)) {
        std::vector<std::string> lines;
        int index = -1;
        if (kind == ControlKind::CheckListBox) {
            lines = static_cast<TCheckListBox&>(control_).items();
            index = static_cast<TCheckListBox&>(control_).itemIndex();
        } else if (kind == ControlKind::DirectoryListBox) {
            lines = static_cast<TDirectoryListBox&>(control_).items();
            index = static_cast<TDirectoryListBox&>(control_).itemIndex();
        } else {
            lines = {static_cast<TDirectoryOutline&>(control_).directory()};
            index = 0;
        }
        SendMessageA(wnd_, WM_SETREDRAW, FALSE, 0);
        SendMessageA(wnd_, LB_RESETCONTENT, 0, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            SendMessageA(wnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i].c_str()));
            // The check state rides on the line, where the outside test driver reads it.
            if (kind == ControlKind::CheckListBox)
                SendMessageA(wnd_, LB_SETITEMDATA, i, static_cast<TCheckListBox&>(control_).checked(int(i)));
        }
        SendMessageA(wnd_, LB_SETCURSEL, WPARAM(index), 0);
        if (kind == ControlKind::CheckListBox)
            SendMessageA(wnd_, LB_SETTOPINDEX, WPARAM(static_cast<TCheckListBox&>(control_).topIndex()), 0);
        SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(wnd_, nullptr, TRUE);
    }
    updating_ = false;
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
    if (what == Property::ItemIndex && isList(kind)) {
        int index = kind == ControlKind::CheckListBox ? static_cast<TCheckListBox&>(control_).itemIndex()
                    : kind == ControlKind::DirectoryListBox
                        ? static_cast<TDirectoryListBox&>(control_).itemIndex()
                        : 0;
        SendMessageA(wnd_, LB_SETCURSEL, WPARAM(index), 0);
        if (kind == ControlKind::CheckListBox) {
            updating_ = true;
            SendMessageA(wnd_, LB_SETTOPINDEX, WPARAM(static_cast<TCheckListBox&>(control_).topIndex()), 0);
            updating_ = false;
        }
    }
    if (what == Property::Checked && kind == ControlKind::CheckListBox) {
        auto& list = static_cast<TCheckListBox&>(control_);
        for (int i = 0; i < list.count(); ++i)
            SendMessageA(wnd_, LB_SETITEMDATA, WPARAM(i), list.checked(i));
    }
    if (kind == ControlKind::ProgressBar && (all || what == Property::Value || what == Property::Color)) {
        auto& bar = static_cast<TProgressBar&>(control_);
        SendMessageA(wnd_, PBM_SETRANGE32, WPARAM(bar.minValue()), bar.maxValue());
        SendMessageA(wnd_, PBM_SETPOS, WPARAM(bar.position()), 0);
        SendMessageA(wnd_, PBM_SETBARCOLOR, 0, LPARAM(colorRef(bar.barColor())));
        SendMessageA(wnd_, PBM_SETBKCOLOR, 0, LPARAM(colorRef(bar.color())));
    }
    if (made) return;
    if (all || what == Property::Visible) {
        ShowWindow(wnd_, control_.visible() ? SW_SHOWNA : SW_HIDE);
        if (buddy_) ShowWindow(buddy_, control_.visible() ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(wnd_, nullptr, !ownClassOf(kind));
    if (buddy_) InvalidateRect(buddy_, nullptr, FALSE);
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

void WindowPeer::paint(HDC screen) {
    RECT r;
    GetClientRect(wnd_, &r);
    // Drawn off screen first, so that the picture behind does not flash through.
    HDC dc = CreateCompatibleDC(screen);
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
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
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
    case WM_PAINT:
        if (!ownClassOf(kind)) break;
        {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(wnd_, &ps);
            paint(dc);
            EndPaint(wnd_, &ps);
        }
        return 0;
    case WM_ERASEBKGND:
        if (!ownClassOf(kind)) break;
        return 1;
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
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (kind == ControlKind::PCheck) InvalidateRect(wnd_, nullptr, FALSE);
        break;
    case WM_GETDLGCODE:
        if (kind == ControlKind::PCheck) return DLGC_WANTCHARS | DLGC_BUTTON;
        break;
    case WM_CHAR:
        if (kind == ControlKind::PCheck && wp == ' ') {
            static_cast<TPCheck&>(control_).handleKeyToggle();
            return 0;
        }
        if (kind == ControlKind::CheckListBox && wp == ' ') {
            int line = int(SendMessageA(wnd_, LB_GETCURSEL, 0, 0));
            if (line >= 0) static_cast<TCheckListBox&>(control_).handleToggle(line);
            return 0;
        }
        if (kind == ControlKind::DirectoryListBox && wp == '\r') {
            int line = int(SendMessageA(wnd_, LB_GETCURSEL, 0, 0));
            if (line >= 0) static_cast<TDirectoryListBox&>(control_).handleOpenLine(line);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (kind == ControlKind::SpinEdit && (wp == VK_UP || wp == VK_DOWN)) {
            static_cast<TSpinEdit&>(control_).handleStep(wp == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case BM_GETCHECK:
        if (kind == ControlKind::PCheck)
            return static_cast<TPCheck&>(control_).checked() ? BST_CHECKED : BST_UNCHECKED;
        break;
    case WM_MOUSELEAVE:
        if (hot_) {
            hot_ = false;
            InvalidateRect(wnd_, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (kind == ControlKind::CheckListBox) {
            // The model selects the line and flips its box; the list only shows the result.
            SetFocus(wnd_);
            mouse(WM_LBUTTONDOWN, wp, lp);
            return 0;
        }
        [[fallthrough]];
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (isCombo(kind)) // the combo's own clicks open its list
            break;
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
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case LB_SETTOPINDEX:
        // The model finds the line under the mouse from its own first line shown.
        if (kind == ControlKind::CheckListBox && !updating_) {
            LRESULT r = defaultProc(msg, wp, lp);
            auto& list = static_cast<TCheckListBox&>(control_);
            int top = int(SendMessageA(wnd_, LB_GETTOPINDEX, 0, 0));
            if (top != list.topIndex()) list.setTopIndex(top);
            return r;
        }
        break;
    case kReflected + WM_COMMAND: {
        if (updating_) return 0;
        WORD code = HIWORD(wp);
        if ((kind == ControlKind::Edit || kind == ControlKind::LabeledEdit) && code == EN_CHANGE)
            static_cast<TEdit&>(control_).handleTextChanged(textOf(wnd_));
        else if (kind == ControlKind::SpinEdit && code == EN_CHANGE)
            static_cast<TSpinEdit&>(control_).handleTextChanged(textOf(wnd_));
        else if (kind == ControlKind::ComboBox && code == CBN_EDITCHANGE)
            static_cast<TComboBox&>(control_).handleTextChanged(textOf(wnd_));
        else if (isCombo(kind) && code == CBN_SELCHANGE) {
            int index = int(SendMessageA(wnd_, CB_GETCURSEL, 0, 0));
            if (index < 0) return 0;
            if (kind == ControlKind::DriveComboBox)
                static_cast<TDriveComboBox&>(control_).handleItemChosen(index);
            else if (kind == ControlKind::FilterComboBox)
                static_cast<TFilterComboBox&>(control_).handleItemChosen(index);
            else
                static_cast<TComboBox&>(control_).handleItemChosen(index);
        } else if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            int line = int(SendMessageA(wnd_, LB_GETCURSEL, 0, 0));
            if (line < 0) return 0;
            if (kind == ControlKind::CheckListBox && code == LBN_SELCHANGE)
                static_cast<TCheckListBox&>(control_).handleSelect(line);
            else if (kind == ControlKind::DirectoryListBox && code == LBN_SELCHANGE)
                static_cast<TDirectoryListBox&>(control_).handleSelect(line);
            else if (kind == ControlKind::DirectoryListBox)
                static_cast<TDirectoryListBox&>(control_).handleOpenLine(line);
        }
        return 0;
    }
    case kReflected + WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (kind == ControlKind::SpinEdit && hdr->code == UDN_DELTAPOS) {
            auto* ud = reinterpret_cast<NMUPDOWN*>(lp);
            static_cast<TSpinEdit&>(control_).handleStep(ud->iDelta > 0 ? 1 : -1);
            return TRUE; // the arrows keep no number of their own
        }
        return 0;
    }
    case kReflected + WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (kind == ControlKind::CheckListBox)
            paintCheckListItem(*item, control_);
        else
            paintDirectoryItem(*item, control_);
        return TRUE;
    }
    case kReflected + WM_CTLCOLOREDIT:
    case kReflected + WM_CTLCOLORLISTBOX:
    case kReflected + WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(controlBrush(reinterpret_cast<HDC>(wp)));
    }
    handled = false;
    return 0;
}

// The label beside a labelled edit.
static LRESULT paintEditLabel(HWND wnd, WindowPeer& peer) {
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
