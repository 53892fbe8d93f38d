// What a backend implements. The model tells a control's peer which property changed through one
// call, `changed(Property)`; the peer reads the new value from the model. The backend reports what
// the user did through the control's `handle...` methods (Control.h), never by firing events
// itself. Modal things (message boxes, file dialogs, popup menus), timers, shell calls and the
// help viewer are services of the backend, so the headless backend can answer them from a script.
#pragma once

#include "os/Messages.h"
#include "vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TComponent;
class TFont;
class TControl;
class TForm;
class TTimer;
class TPopupMenu;
class TOpenDialog;
class TDropFileTarget;
struct HelpDocument;

// What changed on a control. The peer reads the new value from its control.
enum class Property {
    All,       // the peer is new or must read everything again
    Bounds,    // left, top, width, height
    Text,      // caption or text
    Visible,
    Enabled,
    Font,
    Color,     // background colour, and the gauge's fore colour
    Hint,      // hint text or whether hints show
    Items,     // lines of a list or combo, cells of a grid, rows and columns
    ItemIndex, // the chosen item or selected line or cell
    Checked,   // a check box, or a line's box in a check list
    Value,     // progress, spin value, min and max
    Picture,   // an image's picture, a check box's picture type
    Layout,    // alignment, word wrap, auto size, transparency, label position, border, scroll bars
    Repaint,   // the control's own drawing must be done again (a form's OnPaint)
};

// The backend's half of one control or form.
class ControlPeer {
  public:
    virtual ~ControlPeer() = default;
    virtual void changed(Property what) = 0;
    // The window of a form (0 where the backend has none).
    virtual os::WindowHandle window() const { return 0; }
    // Sets the keyboard focus to the control.
    virtual void focus() {}
};

// The backend's half of a timer: it calls TTimer::handleTick every Interval while Enabled.
class TimerPeer {
  public:
    virtual ~TimerPeer() = default;
    virtual void changed() = 0; // interval or enabled changed
};

// Message box types and buttons, as MessageDlg takes them.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = Set<TMsgDlgBtn>;
using enum TMsgDlgBtn;

class Backend {
  public:
    virtual ~Backend() = default;

    // A peer for a control or form; the model calls this once the control is fully built and its
    // form is realised (TForm::realize). Never null.
    virtual std::unique_ptr<ControlPeer> createPeer(TControl& control) = 0;
    virtual std::unique_ptr<TimerPeer> createTimer(TTimer& timer) = 0;

    // The run of the program: waits for and dispatches the next input, running posted calls
    // (Threads.h) as they arrive; returns after one batch. `wait` false: only what is there now.
    virtual void processMessages(bool wait) = 0;
    // A worker has posted a call for the main thread: wake processMessages. Any thread.
    virtual void wake() = 0;
    // Runs a form modally: returns when its ModalResult becomes non-zero or it is closed.
    virtual void runModal(TForm& form) = 0;

    // The application's own window (the one restore and foreground act on); 0 where none.
    virtual os::WindowHandle applicationWindow() = 0;
    // Application-wide changes: title, cursor, task-bar button.
    virtual void applicationChanged() = 0;
    // Minimises or restores the whole application.
    virtual void minimize() = 0;
    virtual void restore() = 0;

    // A message box: text with lines separated by a carriage return alone; gives mrOk, mrYes,
    // mrNo or mrCancel.
    virtual int messageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // An open or save dialog: true with FileName and FilterIndex set on OK; fires the dialog's
    // OnTypeChange when the user picks another filter entry.
    virtual bool runFileDialog(TOpenDialog& dialog, bool save) = 0;
    // Shows a popup menu at a screen point; a chosen item gets TMenuItem::handleClick.
    virtual void popup(TPopupMenu& menu, int x, int y) = 0;
    // The window starts or stops accepting dropped files (TDropFileTarget).
    virtual void dropTargetChanged(TDropFileTarget& target) = 0;
    // Opens a file with the shell's default action (no verb); `owner` may be null. The result
    // is the shell's (above 32 is success).
    virtual int shellOpen(TForm* owner, const std::string& file, const std::string& parameters,
                          const std::string& directory, int showCommand) = 0;
    // Shows the help viewer with a parsed document at one of its topics.
    virtual void showHelp(const HelpDocument& document, std::size_t topic) = 0;
    // The mouse cursor's position on the screen.
    virtual TPoint cursorPos() = 0;
    // A left press and release at the cursor's position through the system's mouse input, as
    // if the user clicked there (the line under a right-click is selected this way).
    virtual void clickAtCursor() = 0;
    // The size in pixels of a one-line text in a font (labels size themselves with it).
    virtual TPoint textExtent(const TFont& font, const std::string& text) = 0;
};

// The installed backend; the program installs the Win32 backend, a test the headless one.
Backend& backend();
bool hasBackend();
void installBackend(Backend* backend);
// Wakes the installed backend's message loop; any thread.
void wakeBackend();

} // namespace vcl
