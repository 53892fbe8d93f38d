/*
 * Implements the test backend. Peers count property changes per control instead of drawing. Modal
 * runs, message boxes, file dialogs and popups are answered from queues the test fills, and any
 * case the test did not script is written to unexpected_. Timers keep their elapsed times in
 * TimerState records owned by HeadlessTimer peers, and advance steps simulated time from one due
 * tick to the next. processMessages waits only on a flag that wake sets. The free functions at the
 * end drive controls through their handle methods, as a user's mouse and keyboard would.
 */
#include "vcl/headless/Headless.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace vcl::headless {

namespace {
// The screen the headless forms are centred on.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

std::mutex wakeMutex;
std::condition_variable wakeSignal;
// Latches a wake that comes before processMessages waits, so that wake is not lost.
bool woken = false;

// Names the offered buttons for unexpected() texts, each followed by a space: {mbYes, mbNo} gives
// "Yes No ".
std::string buttonsText(TMsgDlgButtons buttons) {
    std::string s;
    if (buttons.contains(mbOK))
        s += "OK ";
    if (buttons.contains(mbYes))
        s += "Yes ";
    if (buttons.contains(mbNo))
        s += "No ";
    if (buttons.contains(mbCancel))
        s += "Cancel ";
    return s;
}
} // namespace

class HeadlessPeer : public ControlPeer {
  public:
    HeadlessPeer(HeadlessBackend& backend, TControl& control) : backend_(backend), control_(control) {
        control.prepareContent();
        // Only forms get a window handle, numbered upward from nextWindow_ (0x100, 0x101, ...);
        // other controls keep 0.
        if (control.kind() == ControlKind::Form) {
            window_ = backend_.nextWindow_++;
            if (backend_.onWindowCreated)
                backend_.onWindowCreated(window_, static_cast<TForm&>(control));
        }
    }
    // Drops this control's counts, so a later control built at the same address starts from zero.
    ~HeadlessPeer() override { backend_.changes_.erase(&control_); }

    void changed(Property what) override {
        ++backend_.changes_[&control_][what];
        if (control_.kind() != ControlKind::Form || (what != Property::Visible && what != Property::All))
            return;
        // True only when the form goes from hidden to visible; showing it again while it is on
        // screen neither re-centres nor re-activates it.
        const bool appears = control_.visible() && !onScreen_;
        onScreen_ = control_.visible();
        if (!appears)
            return;
        auto& form = static_cast<TForm&>(control_);
        centreOnFirstShow(form);
        // The system activates a window that it brings up, as ShowWindow does.
        form.handleActivate();
    }
    os::WindowHandle window() const override { return window_; }
    bool onScreen() const { return onScreen_; }

  private:
    void centreOnFirstShow(TForm& form) {
        // Centres only on the first showing: a 400 x 300 form on the 1024 x 768 screen moves to
        // (312, 234).
        if (centred_ || form.position() != poScreenCenter)
            return;
        centred_ = true;
        form.handleMoved((kScreenWidth - form.width()) / 2, (kScreenHeight - form.height()) / 2);
    }

    HeadlessBackend& backend_;
    TControl& control_;
    os::WindowHandle window_ = 0;
    bool centred_ = false;
    bool onScreen_ = false;
};

// elapsed is the simulated milliseconds since the last tick or change; order breaks ties between
// timers due at the same moment.
struct HeadlessBackend::TimerState {
    TTimer* timer;
    unsigned elapsed = 0;
    std::uint64_t order;
};

class HeadlessTimer : public TimerPeer {
  public:
    HeadlessTimer(HeadlessBackend& backend, TTimer& timer, std::uint64_t order) : backend_(backend) {
        // The peer owns the record and lists it in timers_; its destructor unlists it before
        // deleting it, so advance never reaches a freed record.
        state_ = new HeadlessBackend::TimerState{&timer, 0, order};
        backend_.timers_.push_back(state_);
    }
    ~HeadlessTimer() override {
        std::erase(backend_.timers_, state_);
        delete state_;
    }
    // Any change the timer reports restarts its count from zero.
    void changed() override { state_->elapsed = 0; }

  private:
    HeadlessBackend& backend_;
    HeadlessBackend::TimerState* state_;
};

// Backends stack: previous_ is reinstalled by the destructor, so sessions must end in reverse
// order.
HeadlessBackend::HeadlessBackend() : previous_(hasBackend() ? &backend() : nullptr) { installBackend(this); }

HeadlessBackend::~HeadlessBackend() { installBackend(previous_); }

void HeadlessBackend::answerMessages(std::initializer_list<int> answers) {
    messageAnswers_.insert(messageAnswers_.end(), answers.begin(), answers.end());
}

void HeadlessBackend::answerMessages(const std::vector<int>& answers) {
    messageAnswers_.insert(messageAnswers_.end(), answers.begin(), answers.end());
}

void HeadlessBackend::answerDialog(DialogAnswer answer) { dialogAnswers_.push_back(std::move(answer)); }

void HeadlessBackend::answerPopup(std::optional<std::string> item) { popupAnswers_.push_back(std::move(item)); }

void HeadlessBackend::onModal(const std::string& formName, std::function<void(TForm&)> script) {
    modalScripts_[formName] = std::move(script);
}

void HeadlessBackend::clearRecords() {
    messages_.clear();
    dialogs_.clear();
    popups_.clear();
    shellCalls_.clear();
    help_.clear();
    unexpected_.clear();
}

int HeadlessBackend::changes(const TControl& control, Property what) const {
    auto it = changes_.find(&control);
    if (it == changes_.end())
        return 0;
    auto p = it->second.find(what);
    return p == it->second.end() ? 0 : p->second;
}

bool HeadlessBackend::onScreen(const TForm& form) const {
    // False for a form with no peer or with a peer of another backend.
    auto* peer = dynamic_cast<const HeadlessPeer*>(form.peer());
    return peer && peer->onScreen();
}

// Ignores the simulated clock and leaves elapsed counts unchanged.
void HeadlessBackend::tick(TTimer& timer) {
    if (timer.enabled() && timer.interval() > 0)
        timer.handleTick();
}

void HeadlessBackend::advance(unsigned ms) {
    static_assert(sizeof(unsigned) >= 4);
    unsigned left = ms;
    for (;;) {
        // The next timer due, the earliest created first among equals.
        TimerState* next = nullptr;
        unsigned wait = 0;
        for (TimerState* t : timers_) {
            if (!t->timer->enabled() || t->timer->interval() == 0)
                continue;
            // Clamped at zero when elapsed already reaches the interval, so such a timer is due at
            // once.
            unsigned remaining = t->timer->interval() > t->elapsed ? t->timer->interval() - t->elapsed : 0;
            // With A every 100 ms and B every 250 ms, advance(300) ticks A at 100 and 200, B at
            // 250, and A at 300.
            if (!next || remaining < wait || (remaining == wait && t->order < next->order)) {
                next = t;
                wait = remaining;
            }
        }
        // Nothing is due within what is left: the rest is added to every enabled timer, so the
        // next advance continues from there; disabled timers accumulate nothing.
        if (!next || wait > left) {
            for (TimerState* t : timers_)
                if (t->timer->enabled())
                    t->elapsed += left;
            return;
        }
        for (TimerState* t : timers_)
            if (t->timer->enabled())
                t->elapsed += wait;
        left -= wait;
        next->elapsed = 0;
        next->timer->handleTick(); // may delete timers: the list is read afresh
    }
}

std::size_t HeadlessBackend::pump() {
    // Posted calls run first, then the application realises its forms, so forms a call creates get
    // peers in the same pump.
    std::size_t ran = runPostedCalls();
    if (Application)
        Application->realizeForms();
    return ran;
}

std::unique_ptr<ControlPeer> HeadlessBackend::createPeer(TControl& control) {
    return std::make_unique<HeadlessPeer>(*this, control);
}

std::unique_ptr<TimerPeer> HeadlessBackend::createTimer(TTimer& timer) {
    // One counter for the whole process, so creation order holds across backends.
    static std::uint64_t order = 0;
    return std::make_unique<HeadlessTimer>(*this, timer, ++order);
}

void HeadlessBackend::processMessages(bool wait) {
    if (!wait)
        return;
    // Nothing comes from a user here: wait only for a worker's call or a Terminate.
    std::unique_lock lock(wakeMutex);
    // Waits at most 10 ms; resetting woken makes the next wait block again.
    wakeSignal.wait_for(lock, std::chrono::milliseconds(10), [] { return woken; });
    woken = false;
}

void HeadlessBackend::wake() {
    {
        std::lock_guard lock(wakeMutex);
        woken = true;
    }
    wakeSignal.notify_all();
}

void HeadlessBackend::runModal(TForm& form) {
    auto script = modalScripts_.find(form.name());
    if (script == modalScripts_.end()) {
        // With no script the run ends at once with mrCancel, and is recorded.
        unexpected_.push_back("modal form " + form.name());
        form.setModalResult(mrCancel);
        return;
    }
    // Copied because the script may call onModal for its own form, replacing the map entry while
    // it runs.
    auto run = script->second; // the script may replace itself
    run(form);
}

int HeadlessBackend::messageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    if (onMessageBox)
        onMessageBox(text);
    int answer;
    if (!messageAnswers_.empty()) {
        answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        // A scripted answer is returned even when the box does not offer it; mrYes to an OK box is
        // recorded as "answer 6 to a box with OK : text".
        bool offered = (answer == mrOk && buttons.contains(mbOK)) || (answer == mrYes && buttons.contains(mbYes)) ||
                       (answer == mrNo && buttons.contains(mbNo)) ||
                       (answer == mrCancel && buttons.contains(mbCancel));
        if (!offered)
            unexpected_.push_back("answer " + std::to_string(answer) + " to a box with " + buttonsText(buttons) +
                                  ": " + text);
    } else if (buttons == TMsgDlgButtons{mbOK}) {
        answer = mrOk;
    } else {
        unexpected_.push_back("unanswered question: " + text);
        // Unscripted questions get mrNo when No is offered, else mrCancel.
        answer = buttons.contains(mbNo) ? mrNo : mrCancel;
    }
    messages_.push_back({type, buttons, text, answer});
    return answer;
}

bool HeadlessBackend::runFileDialog(TOpenDialog& dialog, bool save) {
    // Recorded before it is answered, so the record holds the dialog's settings as they were
    // shown.
    dialogs_.push_back({save, dialog.title(), dialog.filter(), dialog.fileName(), dialog.filterIndex(),
                        dialog.options()});
    if (dialogAnswers_.empty()) {
        unexpected_.push_back(std::string(save ? "save" : "open") + " dialog " + dialog.title());
        return false;
    }
    DialogAnswer answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    // If handleTypeChange refuses the filter, the dialog ends as cancelled and the file name stays
    // unchanged.
    if (answer.filterIndex && !dialog.handleTypeChange(*answer.filterIndex))
        return false;
    if (!answer.path)
        return false;
    dialog.setFileName(*answer.path);
    return true;
}

void HeadlessBackend::popup(TPopupMenu& menu, int x, int y) {
    ShownPopup shown{menu.name(), x, y, {}};
    for (const TMenuItem* item : menu.items())
        shown.captions.push_back(item->caption());
    popups_.push_back(shown);
    if (popupAnswers_.empty()) {
        unexpected_.push_back("popup " + menu.name());
        return;
    }
    std::optional<std::string> choice = popupAnswers_.front();
    popupAnswers_.pop_front();
    if (!choice)
        return;
    // The first item whose name or caption matches is clicked; a choice matching no item is
    // recorded.
    for (TMenuItem* item : menu.items())
        if (item->name() == *choice || item->caption() == *choice) {
            item->handleClick();
            return;
        }
    unexpected_.push_back("popup " + menu.name() + " has no item " + *choice);
}

int HeadlessBackend::shellOpen(TForm* owner, const std::string& file, const std::string& parameters,
                               const std::string& directory, int showCommand) {
    // A null owner is recorded as an empty name.
    shellCalls_.push_back({owner ? owner->name() : std::string(), file, parameters, directory, showCommand});
    return shellResult_;
}

void HeadlessBackend::showHelp(const HelpDocument& document, std::size_t topic) {
    // at() throws std::out_of_range for a topic past the end, and then nothing is recorded.
    const HelpTopic& t = document.topics.at(topic);
    help_.push_back({document.path, t.context, t.title});
}

void HeadlessBackend::clickAtCursor() {
    // Counted even when there is no application to receive the click.
    ++clicksAtCursor_;
    if (!Application)
        return;
    auto forms = Application->forms();
    // The form shown last lies on top; so does the control created last.
    for (auto f = forms.rbegin(); f != forms.rend(); ++f) {
        TForm& form = **f;
        if (!form.visible())
            continue;
        int fx = cursor_.X - form.left(), fy = cursor_.Y - form.top();
        if (fx < 0 || fy < 0 || fx >= form.width() || fy >= form.height())
            continue;
        TControl* target = &form;
        const auto& controls = form.controls();
        for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
            TControl& control = **c;
            if (control.visible() && fx >= control.left() && fy >= control.top() &&
                fx < control.left() + control.width() && fy < control.top() + control.height()) {
                target = &control;
                break;
            }
        }
        // Cursor (150, 120), form at (100, 100) and control at (20, 10) give fx 50, fy 20 and
        // control-relative (30, 10).
        int x = target == &form ? fx : fx - target->left();
        int y = target == &form ? fy : fy - target->top();
        // The click fires only if both the down and up handlers report true.
        if (target->handleMouseDown(mbLeft, {ssLeft}, x, y) && target->handleMouseUp(mbLeft, {}, x, y))
            target->handleClick();
        return;
    }
}

TPoint HeadlessBackend::textExtent(const TFont& font, const std::string& text) {
    // Fixed metrics, so that tests can tell sizes: 8 points give 6 x 13 pixels per character.
    return {static_cast<int>(text.size()) * font.size() * 3 / 4, std::abs(font.height()) + 2};
}

Session::Session() = default;
Session::~Session() = default;

// --- input ------------------------------------------------------------------------------------

bool click(TControl& control, TMouseButton button) {
    if (!control.acceptsInput())
        return false;
    // A width of 75 gives x 37, by integer division.
    int x = control.width() / 2, y = control.height() / 2;
    TShiftState pressed = button == mbLeft ? TShiftState{ssLeft} : button == mbRight ? TShiftState{ssRight}
                                                                                      : TShiftState{ssMiddle};
    if (!control.handleMouseDown(button, pressed, x, y))
        return false;
    if (!control.handleMouseUp(button, {}, x, y))
        return false;
    // Only the left button adds a click; right and middle end after the release.
    return button != mbLeft || control.handleClick();
}

namespace {

// Applies one edit of the text as the user's typing gives it.
bool edit(TControl& control, const std::string& text) {
    switch (control.kind()) {
    case ControlKind::Edit:
    case ControlKind::LabeledEdit:
        return static_cast<TEdit&>(control).handleTextChanged(text);
    case ControlKind::ComboBox:
        return static_cast<TComboBox&>(control).handleTextChanged(text);
    case ControlKind::SpinEdit:
        return static_cast<TSpinEdit&>(control).handleTextChanged(text);
    default:
        return false;
    }
}

bool typeable(TControl& control) {
    if (!control.acceptsInput())
        return false;
    switch (control.kind()) {
    case ControlKind::Edit:
    case ControlKind::LabeledEdit:
        return !static_cast<TEdit&>(control).readOnly();
    case ControlKind::ComboBox:
        // Only the csDropDown style has an editable text; other styles refuse typing.
        return static_cast<TComboBox&>(control).style() == csDropDown;
    case ControlKind::SpinEdit:
        return true;
    default:
        return false;
    }
}

} // namespace

bool type(TControl& control, const std::string& text) {
    if (!typeable(control))
        return false;
    // Each character sends the whole text so far: "ab" onto "x" sends "xa", then "xab".
    std::string now = control.text();
    for (char c : text) {
        now += c;
        if (!edit(control, now))
            return false;
    }
    return true;
}

bool retype(TControl& control, const std::string& text) {
    if (!typeable(control))
        return false;
    // Empty text is one change to "". Otherwise the first change already holds only the first
    // character: "ab" sends "a", then "ab".
    if (text.empty())
        return edit(control, "");
    std::string now;
    for (char c : text) {
        now += c;
        if (!edit(control, now))
            return false;
    }
    return true;
}

bool choose(TControl& control, int index) {
    if (!control.acceptsInput())
        return false;
    switch (control.kind()) {
    case ControlKind::ComboBox:
    // A filter combo is driven through TComboBox's handler.
    case ControlKind::FilterComboBox:
        return static_cast<TComboBox&>(control).handleItemChosen(index);
    case ControlKind::DriveComboBox:
        return static_cast<TDriveComboBox&>(control).handleItemChosen(index);
    case ControlKind::CheckListBox:
        return static_cast<TCheckListBox&>(control).handleSelect(index);
    case ControlKind::DirectoryListBox:
        return static_cast<TDirectoryListBox&>(control).handleOpenLine(index);
    default:
        return false;
    }
}

bool typeIntoCell(TStringGrid& grid, const std::string& text) {
    if (!grid.acceptsInput() || !grid.editing())
        return false;
    bool first = true;
    for (char c : text) {
        // The key code is the character upper-cased, so 'a' and 'A' give the same code.
        auto key = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(c)));
        bool alive = true;
        // alive reports whether the grid survived the handlers; a returned 0 means the key was
        // swallowed, and first stays set for the next character.
        std::uint16_t left = grid.handleKeyDown(key, {}, &alive);
        if (!alive)
            return false;
        if (left == 0)
            continue;
        // The first accepted character replaces the cell and later ones append: "ab" into a cell
        // holding "x" gives "a", then "ab".
        std::string now = first ? std::string(1, c) : grid.cell(grid.col(), grid.row()) + c;
        first = false;
        if (!grid.handleCellEdited(grid.col(), grid.row(), now))
            return false;
    }
    return true;
}

} // namespace vcl::headless
