// Shared pieces of the Win32 backend: the window peer, colours, fonts and pictures in GDI terms.
#pragma once

#include <windows.h>

#include "vcl/Control.h"
#include "vcl/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl::win32 {

// Messages of ours between our windows, and the ones the outside test driver sends.
constexpr UINT kWakeMessage = WM_APP + 1; // posted calls are waiting (application window)
UINT selectCellMessage();                 // "VclSelectCell": wParam column, lParam row
UINT createControlMessage();              // "VclCreateControl": wParam the atom of a control's name

// Loads the common controls library (tooltips, progress bars, up-down arrows) on first use:
// linked, loading it would be a good part of the time before the program's first window. False
// when it cannot be loaded.
bool loadCommonControls();

COLORREF colorRef(TColor color);
// A GDI font of the model's font; cached, never to be deleted by the caller.
HFONT fontFor(const TFont& font);
// Draws a model picture with its top left corner at (x, y) at its own size.
void drawPicture(HDC dc, int x, int y, const TBitmap& picture, bool transparent = false);

class WindowPeer;
// The peer of one of our windows, or of a system control we subclassed; null for others.
WindowPeer* peerOf(HWND wnd);

// A control or form realised as a window. The window procedure finds the peer through the
// pointer stored on WM_NCCREATE (our classes) or through a property (subclassed system
// controls), and no exception leaves it.
class WindowPeer : public ControlPeer {
  public:
    explicit WindowPeer(TControl& control) : control_(control) {}
    ~WindowPeer() override;

    // Creates the window of a form or a visible control now; a hidden control's window waits
    // until the control is first shown or its window is asked for (ensureWindow), and takes the
    // model's state as it is then. Most of the main window's controls wait for their page.
    void realize();
    // Creates the window of a control that waited; true when the control has a window.
    bool ensureWindow();
    // Creates the window and shows the control's state in it.
    virtual void create();
    void changed(Property what) override;
    os::WindowHandle window() const override {
        const_cast<WindowPeer*>(this)->ensureWindow();
        return reinterpret_cast<os::WindowHandle>(wnd_);
    }
    void focus() override;

    TControl& control() const { return control_; }
    HWND hwnd() const { return wnd_; }
    // The form's picture behind this control, for the controls drawn transparently over it.
    void paintParentBackground(HDC dc) const;
    // Colours of a system control (WM_CTLCOLOR...).
    HBRUSH controlBrush(HDC dc);

    // Our window classes' procedure and the subclass procedure of system controls.
    static LRESULT CALLBACK classProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK subclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

    // The message procedure of the peer; `handled` false passes the message on.
    virtual LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    LRESULT defaultProc(UINT msg, WPARAM wp, LPARAM lp);

  protected:
    // What a family of controls adds to the window every control has (Edits.cpp, Combos.cpp,
    // ListBoxes.cpp, Drawn.cpp); the defaults do what a control needs that has none of it.
    // The class of the window to make, with what it adds to the style and extended style.
    virtual const char* windowClass(DWORD& style, DWORD& ex);
    // What goes with the window once it is made: a companion window, the height of lines.
    virtual void madeWindow(HWND /*parent*/) {}
    virtual void applyBounds();
    // `indexChanged`: the item index changed, not only the text.
    virtual void applyText(bool indexChanged);
    virtual void applyItems() {}
    // The state that only some kinds show (the selected line, the checks, a bar's value).
    virtual void applyState(Property what);
    // A notification the form handed back: a command's code (never while the program sets the
    // window's state), a WM_NOTIFY (its answer) and an owner-drawn line.
    virtual void command(WORD /*code*/) {}
    virtual LRESULT notify(const NMHDR& /*hdr*/) { return 0; }
    virtual void drawItem(const DRAWITEMSTRUCT& /*item*/) {}
    void placeInZOrder();
    void applyTip();
    // Mouse input reported to the model; false when the control is gone.
    bool mouse(UINT msg, WPARAM wp, LPARAM lp);
    HWND formWindow() const;
    bool capturesMouse() const;

    TControl& control_;
    HWND wnd_ = nullptr;
    HWND tip_ = nullptr;   // the form's tooltip window that shows the hint
    HWND buddy_ = nullptr; // the label of a labelled edit, the arrows of a spin edit
    WNDPROC systemProc_ = nullptr;
    HBRUSH brush_ = nullptr; // background of a system control
    bool updating_ = false;  // the program is setting the window's state: no input reported
    bool pressed_ = false, hot_ = false;
    bool waiting_ = false; // hidden, its window not made yet
    bool creating_ = false; // the first changed(All): the window was made with these states
    friend class FormPeer;
};

// A form: a top-level window whose background (colour, then what OnPaint draws) is kept in a
// picture of its own, so that labels and flat buttons can show it behind them.
class FormPeer : public WindowPeer {
  public:
    explicit FormPeer(TControl& form);
    ~FormPeer() override;
    void create() override;
    void changed(Property what) override;
    HDC background() const { return backDC_; }
    HWND tooltip() const { return tooltip_; }
    void ensureTooltip();

  protected:
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

  private:
    void ensureBackground();
    void drawOp(const CanvasOp& op);
    void centreOnce();
    // Makes the window of the form's control of that name (any case) if it waited for one.
    BOOL createNamedControl(ATOM name);
    HDC backDC_ = nullptr;
    HBITMAP backBitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    int backW_ = 0, backH_ = 0;
    HWND tooltip_ = nullptr;
    bool needsOnPaint_ = true;
    bool inPaint_ = false;
    bool centred_ = false;
};

// The drop target registered on a form, or null (Backend.cpp).
class TDropFileTarget* dropTargetOf(const TForm* form);
// The text a tooltip asks for; kept until the next ask.
const char* tipTextOf(HWND tool);

// The peer of a control that is no form: the family's own for edits, combo boxes, list boxes,
// the controls we draw and the grid, the plain one for the rest (Peers.cpp).
std::unique_ptr<WindowPeer> createControlPeer(TControl& control);
// The peers of each family.
std::unique_ptr<WindowPeer> createEditPeer(TControl& edit);     // Edits.cpp
std::unique_ptr<WindowPeer> createComboPeer(TControl& combo);   // Combos.cpp
std::unique_ptr<WindowPeer> createListBoxPeer(TControl& list);  // ListBoxes.cpp
std::unique_ptr<WindowPeer> createDrawnPeer(TControl& control); // Drawn.cpp
// The string grid with its in-place editor (Grid.cpp).
std::unique_ptr<WindowPeer> createGridPeer(TControl& grid);

// The window class of ours for a control we draw ourselves; null for a system control (Drawn.cpp).
const char* ownClassOf(ControlKind kind);
// The text a window holds.
std::string textOf(HWND wnd);
// Paints the label window beside a labelled edit (Edits.cpp).
LRESULT paintEditLabel(HWND wnd, WindowPeer& peer);

// Messages that a form hands back to the child control they concern (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_CTLCOLOR...) arrive at the child's peer as kReflected + the message.
constexpr UINT kReflected = WM_APP + 0x1000;

// Shift state of a mouse or key message.
TShiftState shiftOf(WPARAM mouseKeys);

// What each kind draws (Paint.cpp).
void paintLabel(HDC dc, const RECT& r, TControl& label, const std::string& text);
// The room a one-line label's text needs as paintLabel draws it: at least the measured extent,
// and as wide as the drawn letters reach.
TPoint labelExtent(const TFont& font, const std::string& text);
void paintSpeedButton(HDC dc, const RECT& r, TControl& button, bool pressed, bool hot);
void paintPCheck(HDC dc, const RECT& r, TControl& box, bool focused);
void paintGauge(HDC dc, const RECT& r, TControl& gauge);
void paintImage(HDC dc, const RECT& r, TControl& image);
void paintCheckListItem(const DRAWITEMSTRUCT& item, TControl& list);
void paintDirectoryItem(const DRAWITEMSTRUCT& item, TControl& list);
// A check mark picture of the check-box pack in a 13 x 13 box at (x, y).
void paintCheckMark(HDC dc, int x, int y, int imageType, bool checked, bool enabled);

} // namespace vcl::win32
