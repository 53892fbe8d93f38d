// The headless backend of the native tests: forms and controls without windows. Every modal
// thing is answered from a script the test sets up, every message box, dialog, popup, shell
// call and help view is recorded, timers tick when the test says, posted calls run when the
// test pumps. Something modal that the script did not foresee is answered as cancelled and
// listed in unexpected(), which a test checks.
#pragma once

#include "vcl/Vcl.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vcl::headless {

struct ShownMessage {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    std::string text;
    int answer;
};

struct ShownDialog {
    bool save;
    std::string title, filter, fileName;
    int filterIndex;
    TOpenOptions options;
};

// How a file dialog is answered: a path (nothing: cancel), optionally after the user picked the
// filter entry `filterIndex` (fires OnTypeChange).
struct DialogAnswer {
    std::optional<std::string> path;
    std::optional<int> filterIndex;
};

struct ShownPopup {
    std::string menu;
    int x, y;
    std::vector<std::string> captions;
};

struct ShellCall {
    std::string owner; // the owner form's name, empty for none
    std::string file, parameters, directory;
    int showCommand;
};

struct ShownHelp {
    std::string path, context, title;
};

class HeadlessBackend : public Backend {
  public:
    // Installs itself as the backend; the destructor puts the previous one back.
    HeadlessBackend();
    ~HeadlessBackend() override;

    // --- the script ---------------------------------------------------------------------
    // Answers for the next message boxes, in order (mrOk, mrYes, mrNo). Without a scripted
    // answer an OK box is answered mrOk and any other is listed as unexpected and answered mrNo.
    void answerMessages(std::initializer_list<int> answers);
    void answerMessages(const std::vector<int>& answers);
    void answerDialog(DialogAnswer answer);
    // The next popup chooses the item of this name or caption; nothing: closed without a choice.
    void answerPopup(std::optional<std::string> item);
    // Runs while the form is shown modally; it may click the form's controls, set ModalResult
    // or close it. Returning leaves the modal run (as cancelled when nothing ended it).
    void onModal(const std::string& formName, std::function<void(TForm&)> script);
    void setShellResult(int result) { shellResult_ = result; }
    void setCursorPos(TPoint p) { cursor_ = p; }

    // --- what happened ------------------------------------------------------------------
    const std::vector<ShownMessage>& messages() const { return messages_; }
    const std::vector<ShownDialog>& dialogs() const { return dialogs_; }
    const std::vector<ShownPopup>& popups() const { return popups_; }
    const std::vector<ShellCall>& shellCalls() const { return shellCalls_; }
    const std::vector<ShownHelp>& helpShown() const { return help_; }
    const std::vector<std::string>& unexpected() const { return unexpected_; }
    void clearRecords();
    // How often the control's peer was told that `what` changed.
    int changes(const TControl& control, Property what) const;
    // Whether the form's window is on the screen: what its peer was last told of its visibility
    // (a form's model counts as visible while its OnShow runs, its window comes up after).
    bool onScreen(const TForm& form) const;
    int clicksAtCursor() const { return clicksAtCursor_; }

    // --- time and the queue -------------------------------------------------------------
    // Ticks one timer (when enabled).
    void tick(TTimer& timer);
    // Lets `ms` pass: every enabled timer ticks as often as its interval fits, in time order,
    // timers due at the same moment in creation order.
    void advance(unsigned ms);
    // Runs the posted calls and realises new controls; gives how many calls ran.
    std::size_t pump();

    // --- Backend ------------------------------------------------------------------------
    std::unique_ptr<ControlPeer> createPeer(TControl& control) override;
    std::unique_ptr<TimerPeer> createTimer(TTimer& timer) override;
    void processMessages(bool wait) override;
    void wake() override;
    void runModal(TForm& form) override;
    os::WindowHandle applicationWindow() override { return appWindow_; }
    void applicationChanged() override {}
    void minimize() override {}
    void restore() override {}
    int messageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    bool runFileDialog(TOpenDialog& dialog, bool save) override;
    void popup(TPopupMenu& menu, int x, int y) override;
    void dropTargetChanged(TDropFileTarget&) override {}
    int shellOpen(TForm* owner, const std::string& file, const std::string& parameters,
                  const std::string& directory, int showCommand) override;
    void showHelp(const HelpDocument& document, std::size_t topic) override;
    TPoint cursorPos() override { return cursor_; }
    void clickAtCursor() override;
    TPoint textExtent(const TFont& font, const std::string& text) override;

    // Called when a form gets its window handle, so a test can enter it into a fake
    // os::Messages (titles for findWindow).
    std::function<void(os::WindowHandle, TForm&)> onWindowCreated;
    // Called as a message box opens, before it is answered.
    std::function<void(const std::string& text)> onMessageBox;

  private:
    friend class HeadlessPeer;
    friend class HeadlessTimer;
    struct TimerState;

    Backend* previous_;
    std::deque<int> messageAnswers_;
    std::deque<DialogAnswer> dialogAnswers_;
    std::deque<std::optional<std::string>> popupAnswers_;
    std::map<std::string, std::function<void(TForm&)>> modalScripts_;
    std::vector<ShownMessage> messages_;
    std::vector<ShownDialog> dialogs_;
    std::vector<ShownPopup> popups_;
    std::vector<ShellCall> shellCalls_;
    std::vector<ShownHelp> help_;
    std::vector<std::string> unexpected_;
    std::map<const TControl*, std::map<Property, int>> changes_;
    std::vector<TimerState*> timers_;
    int shellResult_ = 42;
    int clicksAtCursor_ = 0;
    TPoint cursor_;
    os::WindowHandle appWindow_ = 0x10;
    os::WindowHandle nextWindow_ = 0x100;
};

// A backend and an application for one test.
class Session {
  public:
    Session();
    ~Session();
    HeadlessBackend backend;
    TApplication application;
};

// --- input as a user gives it ----------------------------------------------------------------
// Each returns false when the control did not take the input (disabled, hidden) or was
// destroyed by a handler.

// Mouse down, up and click at the control's centre (a TPCheck flips on the press).
bool click(TControl& control, TMouseButton button = mbLeft);
// Types the text at the end of an edit, combo or spin edit, one change per character.
bool type(TControl& control, const std::string& text);
// Selects all and types the text (one change for clearing, then one per character).
bool retype(TControl& control, const std::string& text);
// Chooses an item of a combo (drive and filter combos included) or a line of a list.
bool choose(TControl& control, int index);
// Types into the grid's selected cell: per character, key down (which may swallow it), then
// the editor's change: the first character replaces the cell's text, later ones append.
bool typeIntoCell(TStringGrid& grid, const std::string& text);

} // namespace vcl::headless
