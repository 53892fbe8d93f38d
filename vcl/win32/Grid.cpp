// The string grid: cells drawn by us, a vertical scroll bar, and an edit field laid over the
// selected cell for in-place editing. Every key goes to the model's key-down first, which may
// change or swallow it before the grid or its editor acts on it.
#include "vcl/win32/Win32.h"

#include <windowsx.h>

#include "vcl/Lists.h"

#include <cstring>

namespace vcl::win32 {
namespace {

// Window peer for a TStringGrid. topRow_ is the first scrollable row shown, below the fixed rows
// that always stay at the top. The in-place editor is a lazily made EDIT child whose window
// procedure is replaced by editorHook, so its keys reach keyDown before the edit control sees
// them.
class GridPeer : public WindowPeer {
  public:
    explicit GridPeer(TControl& grid) : WindowPeer(grid) {}
    ~GridPeer() override {
        // Puts the edit control's own procedure back, so messages the editor receives after this
        // peer is gone do not reach editorHook.
        if (editor_ && IsWindow(editor_))
            SetWindowLongPtrA(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorProc_));
    }

    void create() override {
        auto& g = grid();
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
        // Only a vertical scroll bar is ever made; the other scroll styles add nothing here.
        if (g.scrollBars() == TScrollStyle::ssVertical || g.scrollBars() == TScrollStyle::ssBoth)
            style |= WS_VSCROLL;
        wnd_ =
            CreateWindowExA(WS_EX_CLIENTEDGE, "VclGrid", "", style, g.left(), g.top(), g.width(), g.height(),
                            formWindow(), nullptr, GetModuleHandleA(nullptr), static_cast<WindowPeer*>(this));
        if (!wnd_) throw Exception("Error creating window for " + g.name());
        SetPropA(wnd_, "VclPeer", static_cast<WindowPeer*>(this));
        placeInZOrder();
        SetPropA(wnd_, "VclName", reinterpret_cast<HANDLE>(UINT_PTR(GlobalAddAtomA(g.name().c_str()))));
        changed(Property::All);
    }

    void changed(Property what) override {
        WindowPeer::changed(what);
        // Runs after the base class; a change of items, size, selection or layout clamps topRow_,
        // rebuilds the scroll bar and moves an open editor with its cell. The text is reloaded
        // only when it differs, so the model echoing what the user typed does not reset the caret,
        // and updating_ keeps that reload from being reported as a user edit.
        if (!wnd_) return; // waits, hidden, for its window
        if (what == Property::All || what == Property::Items || what == Property::Bounds ||
            what == Property::ItemIndex || what == Property::Layout) {
            keepSelectionInView();
            updateScrollBar();
            if (editor_ && IsWindowVisible(editor_)) {
                placeEditor();
                std::string text = grid().cell(editCol_, editRow_);
                if (editorText() != text) {
                    updating_ = true;
                    SetWindowTextA(editor_, text.c_str());
                    updating_ = false;
                }
            }
        }
        // The editor follows the grid's font.
        if (editor_ && (what == Property::All || what == Property::Font))
            SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(grid().font())), TRUE);
    }

  protected:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

  private:
    TStringGrid& grid() const { return static_cast<TStringGrid&>(control_); }
    // The step from one cell to the next: the cell size plus one pixel when grid lines are drawn,
    // e.g. a row height of 24 gives 25.
    int pitchX() const { return grid().defaultColWidth() + (grid().gridLines() ? 1 : 0); }
    int pitchY() const { return grid().defaultRowHeight() + (grid().gridLines() ? 1 : 0); }
    int visibleRows() const {
        RECT r;
        GetClientRect(wnd_, &r);
        int fixed = grid().fixedRows() * pitchY();
        // Counts whole rows below the fixed ones, at least 1 so paging and scrolling always move:
        // a 200 pixel client with one fixed row and a 25 pixel pitch gives (200 - 25) / 25 = 7.
        int n = (r.bottom - fixed) / pitchY();
        return n > 1 ? n : 1;
    }
    // Top left corner of a cell in the window; rows above topRow_ (but for fixed ones) are out of view.
    POINT cellOrigin(int col, int row) const {
        int fixedRows = grid().fixedRows();
        // With one fixed row, topRow_ 5 and a pitch of 25, row 0 sits at y 0 and row 5 at y 25.
        int y = row < fixedRows ? row * pitchY() : (fixedRows + row - topRow_) * pitchY();
        return {col * pitchX(), y};
    }
    bool cellAt(int x, int y, int& col, int& row) const {
        if (x < 0 || y < 0) return false;
        col = x / pitchX();
        int line = y / pitchY();
        row = line < grid().fixedRows() ? line : topRow_ + line - grid().fixedRows();
        return col < grid().colCount() && row < grid().rowCount();
    }

    void keepSelectionInView() {
        auto& g = grid();
        int first = g.fixedRows();
        int maxTop = g.rowCount() - visibleRows();
        // The upper clamp comes first, so when all rows fit topRow_ ends at the first scrollable
        // row. The selected row is then brought into view: with 20 rows, 7 visible and row 15
        // selected while topRow_ is 1, topRow_ becomes 15 - 7 + 1 = 9.
        if (topRow_ > maxTop) topRow_ = maxTop;
        if (topRow_ < first) topRow_ = first;
        if (g.row() >= first && g.row() < topRow_) topRow_ = g.row();
        if (g.row() >= topRow_ + visibleRows()) topRow_ = g.row() - visibleRows() + 1;
    }

    void updateScrollBar() {
        // The range runs from the first scrollable row to the last row, with a page of the visible
        // rows, so the largest thumb position equals the largest topRow_. SIF_DISABLENOSCROLL
        // keeps the bar shown but disabled when everything fits.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
        si.nMin = grid().fixedRows();
        si.nMax = grid().rowCount() - 1;
        si.nPage = UINT(visibleRows());
        si.nPos = topRow_;
        SetScrollInfo(wnd_, SB_VERT, &si, TRUE);
        InvalidateRect(wnd_, nullptr, FALSE);
    }

    // Moves the view without moving the selection, unlike keepSelectionInView; nothing is redrawn
    // unless topRow_ actually changes.
    void scrollTo(int top) {
        int old = topRow_;
        topRow_ = top;
        keepScrollInRange();
        if (topRow_ != old) {
            updateScrollBar();
            if (editor_ && IsWindowVisible(editor_)) placeEditor();
        }
    }
    void keepScrollInRange() {
        int maxTop = grid().rowCount() - visibleRows();
        if (topRow_ > maxTop) topRow_ = maxTop;
        if (topRow_ < grid().fixedRows()) topRow_ = grid().fixedRows();
    }

    std::string editorText() const {
        int n = GetWindowTextLengthA(editor_);
        // One extra byte for the terminator GetWindowTextA writes, trimmed off afterwards.
        std::string t(size_t(n) + 1, '\0');
        GetWindowTextA(editor_, t.data(), n + 1);
        t.resize(size_t(n));
        return t;
    }

    void placeEditor() {
        POINT p = cellOrigin(editCol_, editRow_);
        // Covers one cell without its grid line, at the same place paintCells draws it.
        MoveWindow(editor_, p.x, p.y, grid().defaultColWidth(), grid().defaultRowHeight(), TRUE);
    }

    void openEditor() {
        auto& g = grid();
        if (!g.editing()) return;
        // Made on first use only; the property lets the static editorHook find this peer, and the
        // saved procedure is used for forwarding and for the destructor's restore.
        if (!editor_) {
            editor_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, wnd_, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
            SetPropA(editor_, "VclGridEditor", this);
            editorProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GridPeer::editorHook)));
            SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(g.font())), FALSE);
        }
        editCol_ = g.col();
        editRow_ = g.row();
        // updating_ hides this text change from the EN_CHANGE handler; the whole text is then
        // selected so typing replaces it.
        updating_ = true;
        SetWindowTextA(editor_, g.cell(editCol_, editRow_).c_str());
        updating_ = false;
        placeEditor();
        SendMessageA(editor_, EM_SETSEL, 0, -1);
        ShowWindow(editor_, SW_SHOW);
        SetFocus(editor_);
    }

    void closeEditor() {
        if (editor_ && IsWindowVisible(editor_)) {
            // Focus returns to the grid only when the editor had it, so closing never takes focus
            // from elsewhere. Nothing is committed here, because every change already reached the
            // model through EN_CHANGE.
            bool hadFocus = GetFocus() == editor_;
            ShowWindow(editor_, SW_HIDE);
            if (hadFocus) SetFocus(wnd_);
            InvalidateRect(wnd_, nullptr, FALSE);
        }
    }
    bool editorOpen() const { return editor_ && IsWindowVisible(editor_); }

    // Moves the selection as the user asks for it; false when the grid died.
    bool select(int col, int row) {
        auto& g = grid();
        // Fixed or out-of-range cells are ignored and report true, since the grid is still alive.
        // lifetime() is watched across the selection handler, which may destroy the grid; then
        // nothing more of it is touched.
        if (col < g.fixedCols() || row < g.fixedRows() || col >= g.colCount() || row >= g.rowCount())
            return true;
        closeEditor();
        auto alive = g.lifetime();
        g.handleSelectCell(col, row);
        if (alive.expired()) return false;
        keepSelectionInView();
        updateScrollBar();
        return true;
    }

    // The key-down of the grid or of its editor; true when the key was used up here.
    bool keyDown(WPARAM vk, bool& alive) {
        auto& g = grid();
        TShiftState shift;
        if (GetKeyState(VK_SHIFT) < 0) shift.include(ssShift);
        if (GetKeyState(VK_CONTROL) < 0) shift.include(ssCtrl);
        // The model's key-down may replace the key, or return 0 to swallow it. Page keys move the
        // selection by one screen of rows: from row 10 with 7 visible rows, PgDn selects row 17.
        std::uint16_t key = g.handleKeyDown(std::uint16_t(vk), shift, &alive);
        if (!alive) return true;
        if (key == 0) return true;
        int col = g.col(), row = g.row();
        switch (key) {
        case VK_UP:
            alive = select(col, row - 1);
            return true;
        case VK_DOWN:
            alive = select(col, row + 1);
            return true;
        case VK_PRIOR:
            alive = select(col, row - visibleRows());
            return true;
        case VK_NEXT:
            alive = select(col, row + visibleRows());
            return true;
        case VK_LEFT:
            // While the editor is open, left and right are left to it for moving the caret.
            if (editorOpen()) return false;
            alive = select(col - 1, row);
            return true;
        case VK_RIGHT:
            if (editorOpen()) return false;
            alive = select(col + 1, row);
            return true;
        case VK_F2:
            openEditor();
            return true;
        case VK_RETURN:
        case VK_ESCAPE:
            // Enter and Escape only close an open editor; otherwise they are not used here.
            if (editorOpen()) {
                closeEditor();
                return true;
            }
            return false;
        }
        return false;
    }

    // Exceptions must not cross the Windows procedure, so any of them ends the message with 0.
    // Keys that keyDown used, or that ended the grid, never reach the edit control; WM_GETDLGCODE
    // asks for every key so dialog navigation does not take arrows, Enter or Escape.
    static LRESULT CALLBACK editorHook(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = static_cast<GridPeer*>(GetPropA(wnd, "VclGridEditor"));
        if (!self) return DefWindowProcA(wnd, msg, wp, lp);
        WNDPROC proc = self->editorProc_;
        try {
            if (msg == WM_KEYDOWN) {
                bool alive = true;
                if (self->keyDown(wp, alive) || !alive) return 0;
            } else if (msg == WM_CHAR && (wp == '\r' || wp == 27)) {
                // The Enter and Escape characters that follow the key-downs above are dropped
                // rather than typed.
                return 0;
            } else if (msg == WM_GETDLGCODE) {
                return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
            }
        } catch (...) {
            return 0;
        }
        return CallWindowProcA(proc, wnd, msg, wp, lp);
    }

    void paintCells(HDC dc);

    int topRow_ = 0;
    HWND editor_ = nullptr;
    WNDPROC editorProc_ = nullptr;
    // The cell the editor was opened on; EN_CHANGE reports go to this cell.
    int editCol_ = 0, editRow_ = 0;
};

// Draws into a memory bitmap and copies it out in one blit, which with WM_ERASEBKGND returning 1
// avoids flicker. Rows run up to topRow_ plus the visible count inclusive, so a partly visible row
// at the bottom is drawn too.
void GridPeer::paintCells(HDC screen) {
    auto& g = grid();
    RECT client;
    GetClientRect(wnd_, &client);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.right > 0 ? client.right : 1,
                                         client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HBRUSH back = CreateSolidBrush(colorRef(g.color()));
    FillRect(dc, &client, back);
    HBRUSH lines = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, fontFor(g.font()));
    SetBkMode(dc, TRANSPARENT);
    bool focused = GetFocus() == wnd_ || (editor_ && GetFocus() == editor_);
    int lastRow = topRow_ + visibleRows();
    for (int row = 0; row < g.rowCount() && row <= lastRow; ++row) {
        if (row >= g.fixedRows() && row < topRow_) continue;
        for (int col = 0; col < g.colCount(); ++col) {
            POINT p = cellOrigin(col, row);
            RECT cell{p.x, p.y, p.x + g.defaultColWidth(), p.y + g.defaultRowHeight()};
            if (cell.left >= client.right || cell.top >= client.bottom) continue;
            if (g.gridLines()) {
                // The cell is first filled one pixel wider and taller in the line colour, then
                // overdrawn by its own fill, leaving a one-pixel line on its right and bottom.
                RECT withLines{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
                FillRect(dc, &withLines, lines);
            }
            bool fixed = col < g.fixedCols() || row < g.fixedRows();
            bool selected = col == g.col() && row == g.row() && !fixed;
            if (fixed) {
                FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
                RECT edge = cell;
                DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
            } else {
                FillRect(dc, &cell, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : back);
            }
            SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colorRef(g.font().color()));
            std::string text = g.cell(col, row);
            RECT inner{cell.left + 2, cell.top, cell.right - 1, cell.bottom};
            DrawTextA(dc, text.c_str(), int(text.size()), &inner,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The focus rectangle shows only while the grid or its editor has focus; WM_SETFOCUS
            // and WM_KILLFOCUS repaint for that.
            if (selected && focused) DrawFocusRect(dc, &cell);
        }
    }
    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteObject(back);
    DeleteObject(lines);
    DeleteDC(dc);
}

LRESULT GridPeer::handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    auto& g = grid();
    handled = true;
    if (msg == selectCellMessage()) {
        if (!select(int(wp), int(lp))) return 0;
        // Returns 1 when the selection ended on the asked cell, 0 when it was refused or the grid
        // was destroyed.
        return g.col() == int(wp) && g.row() == int(lp);
    }
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd_, &ps);
        paintCells(dc);
        EndPaint(wnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        keepSelectionInView();
        updateScrollBar();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(wnd_, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // What the outside test driver reads: the selected cell's text.
    case WM_GETTEXTLENGTH:
        return LRESULT(g.cell(g.col(), g.row()).size());
    case WM_GETTEXT: {
        std::string text = g.cell(g.col(), g.row());
        if (wp == 0) return 0;
        // wp is the buffer size including the terminator: "Total" with wp 4 copies "Tot" and
        // returns 3.
        size_t n = text.size() < wp - 1 ? text.size() : wp - 1;
        memcpy(reinterpret_cast<char*>(lp), text.data(), n);
        reinterpret_cast<char*>(lp)[n] = 0;
        return LRESULT(n);
    }
    case WM_VSCROLL: {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(wnd_, SB_VERT, &si);
        int top = topRow_;
        switch (LOWORD(wp)) {
        case SB_LINEUP:
            --top;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            top -= visibleRows();
            break;
        case SB_PAGEDOWN:
            top += visibleRows();
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The track position is read through GetScrollInfo, which gives the full value rather
            // than the message's 16-bit one.
            top = si.nTrackPos;
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            // scrollTo clamps both ends: SB_TOP lands on the first scrollable row, and SB_BOTTOM
            // with 20 rows and 7 visible lands on 13.
            top = g.rowCount();
            break;
        }
        scrollTo(top);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Each wheel notch of 120 moves three rows, upward for a positive delta: a delta of -240
        // moves topRow_ down by 6.
        scrollTo(topRow_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        SetFocus(wnd_);
        int col = 0, row = 0;
        // Only a left click selects the cell under the pointer; if that selection destroyed the
        // grid, the mouse handler is skipped.
        if (msg == WM_LBUTTONDOWN && cellAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), col, row) &&
            !select(col, row))
            return 0;
        mouse(msg, wp, lp);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The preceding button-down has already selected the cell this opens the editor on.
        openEditor();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        mouse(msg, wp, lp);
        return 0;
    case WM_KEYDOWN: {
        bool alive = true;
        if (keyDown(wp, alive) || !alive) return 0;
        if (editorOpen()) // keys the driver sends to the grid while its editor is open
            return SendMessageA(editor_, msg, wp, lp);
        return 0;
    }
    case WM_CHAR:
        if (editorOpen()) return SendMessageA(editor_, msg, wp, lp);
        // A printable character starts editing on the selected cell and is then passed on,
        // replacing the text openEditor selected.
        if (wp >= 32 && g.editing()) {
            openEditor();
            return SendMessageA(editor_, msg, wp, lp);
        }
        return 0;
    case WM_COMMAND:
        // Each user change in the editor sends its whole text to the model.
        if (reinterpret_cast<HWND>(lp) == editor_ && HIWORD(wp) == EN_CHANGE && !updating_)
            g.handleCellEdited(editCol_, editRow_, editorText());
        return 0;
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(controlBrush(reinterpret_cast<HDC>(wp)));
    }
    return WindowPeer::handle(msg, wp, lp, handled);
}

} // namespace

// The grid peer type stays inside this file; other code obtains it only through this factory.
std::unique_ptr<WindowPeer> createGridPeer(TControl& grid) {
    return std::make_unique<GridPeer>(grid);
}

} // namespace vcl::win32
