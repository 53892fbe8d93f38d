// The Win32 backend: window classes, the message loop, timers, the application's own window,
// and the system's message boxes, file dialogs and popup menus.
#include "vcl/win32/Install.h"
#include "vcl/win32/Win32.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/DropTarget.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Form.h"
#include "vcl/Help.h"
#include "vcl/Menus.h"
#include "vcl/Threads.h"

#include "os/win32/SystemEntry.h"

#include <map>
#include <vector>

namespace vcl::win32 {

void showHelpViewer(const HelpDocument& document, std::size_t topic); // HelpViewer.cpp

// Returns whether the common controls were initialised. The lambda runs once, on the first call,
// and its result is kept for all later calls. The result is false when comctl32.dll cannot be
// loaded, when it lacks InitCommonControlsEx, or when that call fails.
bool loadCommonControls() {
    static const bool loaded = [] {
        HMODULE library = LoadLibraryA("comctl32.dll");
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        auto init = library ? reinterpret_cast<Init>(
                                  reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")))
                            : nullptr;
        // Asks for the standard classes plus progress bars, up-down arrows and bars; cbSize holds
        // the structure's own size, as the function requires.
        INITCOMMONCONTROLSEX icc{sizeof icc,
                                 ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
        return init && init(&icc);
    }();
    return loaded;
}

namespace {

// The form each drop target is attached to, keyed by form; dropTargetChanged keeps at most one
// entry per target, and dropTargetOf answers from this map.
std::map<const TForm*, TDropFileTarget*> gDropTargets;

// What the shell's DragAcceptFiles does, without binding the shell library before the first
// window: the mark makes the system send the window its dropped files.
void acceptFiles(HWND wnd, bool accept) {
    const LONG_PTR style = GetWindowLongPtrA(wnd, GWL_EXSTYLE);
    SetWindowLongPtrA(wnd, GWL_EXSTYLE,
                      accept ? style | WS_EX_ACCEPTFILES : style & ~LONG_PTR{WS_EX_ACCEPTFILES});
}

class Win32Backend;
// Set by install; the timer's destructor and the application window's procedure reach the backend
// through it, and both check it for null first.
Win32Backend* gBackend = nullptr;

// Ties a TTimer to a system timer on the application window, named by an id that appProc maps back
// to the TTimer.
class Win32Timer : public TimerPeer {
  public:
    Win32Timer(TTimer& timer, HWND owner, UINT_PTR id) : timer_(timer), owner_(owner), id_(id) {}
    ~Win32Timer() override;
    // Called on creation and after the model changes. The old system timer is always stopped, and
    // a new one is started only when the timer is enabled with a positive interval, so disabling
    // it or setting an interval of 0 leaves none running.
    void changed() override {
        KillTimer(owner_, id_);
        if (timer_.enabled() && timer_.interval() > 0) SetTimer(owner_, id_, timer_.interval(), nullptr);
    }
    TTimer& timer() { return timer_; }

  private:
    TTimer& timer_;
    HWND owner_;
    UINT_PTR id_;
};

// Marks the message box being opened with its type, for the outside test driver.
HHOOK gBoxHook = nullptr;
UINT_PTR gBoxType = 0;
// Installed around each message box on this thread. When a window of the system's dialog class,
// which message boxes use, is about to be activated, it gets the property if it has none yet, so
// the type from the first activation sticks. The event is always passed on.
LRESULT CALLBACK boxHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE) {
        auto wnd = reinterpret_cast<HWND>(wp);
        char cls[16] = {};
        GetClassNameA(wnd, cls, sizeof cls);
        if (std::string(cls) == "#32770" && !GetPropA(wnd, "VclBoxType"))
            SetPropA(wnd, "VclBoxType", reinterpret_cast<HANDLE>(gBoxType));
    }
    return CallNextHookEx(gBoxHook, code, wp, lp);
}

// The filter "Text|mask|Text|mask" as the system's dialog takes it: pairs ended by NULs.
std::string systemFilter(const std::string& filter) {
    // With no filter the result is a single NUL; runFileDialog then passes no filter at all.
    if (filter.empty()) return std::string("\0", 1);
    std::string out = filter;
    for (char& c : out)
        if (c == '|') c = '\0';
    // Two NULs are added: "Text|*.txt" becomes Text, NUL, *.txt, NUL, NUL, which ends both the
    // last pair and the list.
    out.append(2, '\0');
    return out;
}

// The system's open or save dialog. Its library is loaded on the first dialog, not with the
// program: linked, it (and what it loads) would be a good part of the time before the first window.
bool runSystemFileDialog(OPENFILENAMEA& ofn, bool save) {
    using Dialog = BOOL(WINAPI*)(OPENFILENAMEA*);
    // Loaded on the first call and kept for the program's life; a failed load is kept too, so
    // every later dialog throws.
    static HMODULE library = LoadLibraryA("comdlg32.dll");
    if (!library) throw Exception("Cannot load comdlg32.dll");
    auto call = reinterpret_cast<Dialog>(
        reinterpret_cast<void*>(GetProcAddress(library, save ? "GetSaveFileNameA" : "GetOpenFileNameA")));
    if (!call) throw Exception("Cannot load comdlg32.dll");
    // True only when the user confirmed a file; cancelling and a failure both give false.
    return call(&ofn) != FALSE;
}

// Hook of the Explorer-style dialog: its window is a child of the dialog proper, which is why the
// selected path is asked of the parent.
UINT_PTR CALLBACK fileDialogHook(HWND wnd, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        // The TOpenDialog passed in lCustData is stored on the window, because later notifications
        // carry no pointer to it.
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<OPENFILENAMEA*>(lp)->lCustData);
        return 0;
    }
    if (msg != WM_NOTIFY) return 0;
    auto* dialog = reinterpret_cast<TOpenDialog*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    auto* note = reinterpret_cast<OFNOTIFYA*>(lp);
    if (!dialog) return 0;
    // Nothing may unwind through the system dialog's callback, so any exception from the handlers
    // is dropped here.
    try {
        if (note->hdr.code == CDN_TYPECHANGE)
            dialog->handleTypeChange(int(note->lpOFN->nFilterIndex));
        else if (note->hdr.code == CDN_SELCHANGE) {
            char path[MAX_PATH] = {};
            if (SendMessageA(GetParent(wnd), CDM_GETFILEPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)) > 0)
                dialog->handleSelectionChange(path);
        }
    } catch (...) {
    }
    return 0;
}

// Captions indexed by the message type's value; mtCustom is never looked up here, because it takes
// the application's title instead.
const char* kBoxCaptions[] = {"Warning", "Error", "Information", "Confirm"};

class Win32Backend : public Backend {
  public:
    // Registers the classes of the drawn controls, grids, forms and edit labels with one shared
    // procedure, then the application's window class with its own procedure.
    Win32Backend() {
        HINSTANCE inst = GetModuleHandleA(nullptr);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowPeer::classProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        for (const char* name : {"VclForm", "VclLabel", "VclSpeedButton", "VclImage", "VclPCheck", "VclGauge",
                                 "VclGrid", "VclEditLabel"}) {
            wc.lpszClassName = name;
            // Only grids and forms get double-click messages; the other classes see a second quick
            // click as a plain button press.
            wc.style = std::string(name) == "VclGrid" || std::string(name) == "VclForm" ? CS_DBLCLKS : 0;
            RegisterClassExA(&wc);
        }
        WNDCLASSEXA app{};
        app.cbSize = sizeof app;
        app.lpfnWndProc = &Win32Backend::appProc;
        app.hInstance = inst;
        app.lpszClassName = "VclApplication";
        RegisterClassExA(&app);
        // A popup of zero size that is never shown here; it receives the timers, wake-ups and
        // system commands that appProc handles.
        appWindow_ =
            CreateWindowExA(0, "VclApplication", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
    }

    // Forms get a FormPeer and any other kind gets whatever createControlPeer picks; the peer's
    // window is realized before the peer is returned.
    std::unique_ptr<ControlPeer> createPeer(TControl& control) override {
        std::unique_ptr<WindowPeer> peer;
        if (control.kind() == ControlKind::Form)
            peer = std::make_unique<FormPeer>(control);
        else
            peer = createControlPeer(control);
        peer->realize();
        return peer;
    }

    std::unique_ptr<TimerPeer> createTimer(TTimer& timer) override {
        // Ids start at 1 and only grow, so a destroyed timer's id is not handed out again.
        UINT_PTR id = nextTimer_++;
        auto peer = std::make_unique<Win32Timer>(timer, appWindow_, id);
        // The map holds a plain pointer; the timer's destructor removes it through forgetTimer.
        timers_[id] = peer.get();
        peer->changed();
        return peer;
    }
    void forgetTimer(UINT_PTR id) { timers_.erase(id); }

    // With wait set, it first blocks for one message. It then drains what is queued without
    // blocking, and finally runs the posted calls.
    void processMessages(bool wait) override {
        MSG m;
        if (wait) {
            // GetMessageA returns 0 for WM_QUIT and -1 on failure; either one ends the
            // application's run.
            if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
                if (Application) Application->Terminate();
                return;
            }
            dispatch(m);
        }
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                if (Application) Application->Terminate();
                return;
            }
            dispatch(m);
        }
        runPostedCalls();
    }

    // Posts to the application window, so a loop blocked in GetMessageA wakes up and appProc runs
    // the posted calls.
    void wake() override { PostMessageA(appWindow_, kWakeMessage, 0, 0); }

    // Does not show the form itself. It disables the other visible, enabled forms, then pumps
    // messages until the form is gone or hidden, has a modal result, or the application
    // terminates.
    void runModal(TForm& form) override {
        // The form may be destroyed while its messages run, so the loop checks this lifetime
        // before touching the form again.
        auto alive = form.lifetime();
        HWND self = reinterpret_cast<HWND>(form.handle());
        // The other windows of the program wait while the form is shown modally.
        std::vector<HWND> disabled;
        for (HWND w : forms())
            if (w != self && IsWindowVisible(w) && IsWindowEnabled(w)) {
                disabled.push_back(w);
                EnableWindow(w, FALSE);
            }
        while (!alive.expired() && form.visible() && form.modalResult() == mrNone &&
               !(Application && Application->terminated())) {
            processMessages(true);
            runPostedCalls();
        }
        // Only the windows disabled here are enabled again, and only those that still exist.
        for (HWND w : disabled)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }

    os::WindowHandle applicationWindow() override { return reinterpret_cast<os::WindowHandle>(appWindow_); }

    void applicationChanged() override {
        if (Application) {
            SetWindowTextA(appWindow_, Application->title().c_str());
            // Without a task-bar button the program's windows are tool windows.
            for (HWND w : forms()) {
                LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
                bool main = w == mainWindow();
                // With a task-bar button, the tool-window style is cleared and the main form also
                // gets the app-window style. Without one, every form loses the app-window style
                // and becomes a tool window.
                LONG want = Application->taskbarButton()
                                ? ((ex & ~WS_EX_TOOLWINDOW) | (main ? WS_EX_APPWINDOW : 0))
                                : ((ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
                if (want != ex) {
                    SetWindowLongA(w, GWL_EXSTYLE, want);
                    // The system caches frame styles, so the new style takes effect only with
                    // SWP_FRAMECHANGED; position, size and order stay as they are.
                    SetWindowPos(w, nullptr, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
                }
            }
        }
        POINT p;
        GetCursorPos(&p);
        SetCursorPos(p.x, p.y); // lets the window under the mouse set the new cursor
    }

    // Minimises each visible form; the application window is left alone.
    void minimize() override {
        for (HWND w : forms())
            if (IsWindowVisible(w)) ShowWindow(w, SW_MINIMIZE);
    }

    // Restores every minimised form, then brings the main form to the front when it has a window.
    void restore() override {
        for (HWND w : forms())
            if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
        if (Application && Application->mainForm() && Application->mainForm()->peer())
            SetForegroundWindow(reinterpret_cast<HWND>(Application->mainForm()->peer()->window()));
    }

    int messageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
        UINT icon = MB_ICONINFORMATION;
        switch (type) {
        case mtWarning:
            icon = MB_ICONWARNING;
            break;
        case mtError:
            icon = MB_ICONERROR;
            break;
        case mtInformation:
            icon = MB_ICONINFORMATION;
            break;
        case mtConfirmation:
            icon = MB_ICONQUESTION;
            break;
        case mtCustom:
            icon = 0;
            break;
        }
        // The test driver's number is looked up with int(type) as the index, so the order of the
        // types in the enum must match this list.
        static const UINT_PTR driverType[] = {3, 2, 1, 4, 0}; // warning, error, information, confirmation
        gBoxType = driverType[int(type)];
        // The buttons pick the box: mbYes with mbCancel gives Yes/No/Cancel, mbYes alone gives
        // Yes/No, mbCancel alone gives OK/Cancel, and anything else gives OK alone.
        UINT kind = buttons.contains(mbYes)      ? (buttons.contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO)
                    : buttons.contains(mbCancel) ? MB_OKCANCEL
                                                 : MB_OK;
        std::string caption =
            type == mtCustom ? (Application ? Application->title() : std::string()) : kBoxCaptions[int(type)];
        HWND owner = GetActiveWindow();
        // The box is owned by the active window only when that window is one of ours; otherwise by
        // the main form, or by nothing when there is no main form.
        if (!owner || !peerOf(owner)) owner = mainWindow();
        // The hook is set for this one call only, on this thread, so that boxHook marks this box.
        gBoxHook = SetWindowsHookExA(WH_CBT, boxHook, nullptr, GetCurrentThreadId());
        int result = MessageBoxA(owner, text.c_str(), caption.c_str(), kind | icon);
        UnhookWindowsHookEx(gBoxHook);
        gBoxHook = nullptr;
        // IDCANCEL, a box closed without a button, and a failed call all end as mrCancel.
        switch (result) {
        case IDOK:
            return mrOk;
        case IDYES:
            return mrYes;
        case IDNO:
            return mrNo;
        default:
            return mrCancel;
        }
    }

    bool runFileDialog(TOpenDialog& dialog, bool save) override {
        // Kept in a local variable, because ofn points into it until the dialog returns.
        std::string filter = systemFilter(dialog.filter());
        // Room for four paths; the name is cut to the buffer's size less one byte, so the zeroed
        // buffer stays NUL-terminated.
        char file[MAX_PATH * 4] = {};
        dialog.fileName().copy(file, sizeof file - 1);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetActiveWindow() && peerOf(GetActiveWindow()) ? GetActiveWindow() : mainWindow();
        ofn.lpstrFilter = dialog.filter().empty() ? nullptr : filter.c_str();
        // Passed through unchanged and read back afterwards, so the model keeps the system's
        // numbering, in which 1 is the first pair.
        ofn.nFilterIndex = DWORD(dialog.filterIndex());
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = dialog.title().empty() ? nullptr : dialog.title().c_str();
        ofn.lpstrInitialDir = dialog.initialDir().empty() ? nullptr : dialog.initialDir().c_str();
        // OFN_ENABLEHOOK routes the dialog's notifications to fileDialogHook; OFN_NOCHANGEDIR
        // keeps the process's current directory where it was.
        ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
        TOpenOptions o = dialog.options();
        if (o.contains(ofEnableSizing)) ofn.Flags |= OFN_ENABLESIZING;
        if (o.contains(ofOverwritePrompt)) ofn.Flags |= OFN_OVERWRITEPROMPT;
        if (o.contains(ofFileMustExist)) ofn.Flags |= OFN_FILEMUSTEXIST;
        if (o.contains(ofHideReadOnly)) ofn.Flags |= OFN_HIDEREADONLY;
        ofn.lpfnHook = fileDialogHook;
        ofn.lCustData = reinterpret_cast<LPARAM>(&dialog);
        bool ok = runSystemFileDialog(ofn, save);
        if (!ok) return false;
        // The name and filter index are written back only on success; on cancel the model stays as
        // it was.
        dialog.setFileName(file);
        dialog.setFilterIndex(int(ofn.nFilterIndex));
        return true;
    }

    void popup(TPopupMenu& menu, int x, int y) override {
        HMENU m = CreatePopupMenu();
        const auto& items = menu.items();
        // Item i gets command id i + 1, because with TPM_RETURNCMD a return of 0 means nothing was
        // chosen. With three items, choosing the second returns 2 and clicks items[1].
        for (size_t i = 0; i < items.size(); ++i)
            AppendMenuA(m, MF_STRING | (items[i]->enabled() ? 0 : MF_GRAYED), i + 1,
                        items[i]->caption().c_str());
        HWND owner = mainWindow() ? mainWindow() : appWindow_;
        // The owner must be the foreground window, or the menu would not close when the user
        // clicks elsewhere.
        SetForegroundWindow(owner);
        int chosen =
            TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
        DestroyMenu(m);
        // The click runs after the menu is destroyed; ids outside 1 to size are ignored.
        if (chosen > 0 && size_t(chosen) <= items.size()) items[size_t(chosen) - 1]->handleClick();
    }

    void dropTargetChanged(TDropFileTarget& target) override {
        // First, every form this target was attached to stops accepting files and loses its entry,
        // so a target ends up attached to at most one form.
        for (auto it = gDropTargets.begin(); it != gDropTargets.end();) {
            if (it->second == &target) {
                if (it->first->peer())
                    acceptFiles(reinterpret_cast<HWND>(it->first->peer()->window()), false);
                it = gDropTargets.erase(it);
            } else {
                ++it;
            }
        }
        // A target with no form stays detached. Otherwise its form is recorded and marked to
        // accept dropped files, which replaces any other target of that form in the map.
        if (TForm* form = target.target()) {
            gDropTargets[form] = &target;
            acceptFiles(reinterpret_cast<HWND>(form->handle()), true);
        }
    }

    int shellOpen(TForm* owner, const std::string& file, const std::string& parameters,
                  const std::string& directory, int showCommand) override {
        HWND wnd = owner ? reinterpret_cast<HWND>(owner->handle()) : nullptr;
        // Resolved once, on first use. When shell32.dll or the function cannot be found, every
        // call returns SE_ERR_DLLNOTFOUND without opening anything.
        static auto* execute =
            os::win32::systemEntry<decltype(ShellExecuteA)>("shell32.dll", "ShellExecuteA");
        if (!execute) return SE_ERR_DLLNOTFOUND;
        auto r = execute(wnd, nullptr, file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                         directory.empty() ? nullptr : directory.c_str(), showCommand);
        // The HINSTANCE-typed result is a code: as ShellExecute documents, values above 32 mean
        // success and smaller ones are error codes.
        return int(reinterpret_cast<INT_PTR>(r));
    }

    void showHelp(const HelpDocument& document, std::size_t topic) override {
        showHelpViewer(document, topic);
    }

    TPoint cursorPos() override {
        POINT p{};
        GetCursorPos(&p);
        return {p.x, p.y};
    }

    void clickAtCursor() override {
        // A left press, then a release, both at the current cursor position, since the events
        // carry no move flag.
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, in, sizeof(INPUT));
    }

    TPoint textExtent(const TFont& font, const std::string& text) override { return labelExtent(font, text); }

  private:
    // Procedure of the application window: it handles wake messages, timer ticks and restore or
    // minimise commands, and leaves all else to DefWindowProcA.
    static LRESULT CALLBACK appProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        try {
            if (msg == kWakeMessage) {
                runPostedCalls();
                return 0;
            }
            // wParam is the id given in createTimer; an id that is no longer in the map is
            // ignored.
            if (msg == WM_TIMER && gBackend) {
                auto it = gBackend->timers_.find(wp);
                if (it != gBackend->timers_.end()) it->second->timer().handleTick();
                return 0;
            }
            if (msg == WM_SYSCOMMAND && Application) {
                // The system uses the low four bits of a system command, so they are masked off
                // before comparing.
                if ((wp & 0xFFF0) == SC_RESTORE) {
                    Application->Restore();
                    return 0;
                }
                if ((wp & 0xFFF0) == SC_MINIMIZE) {
                    Application->Minimize();
                    return 0;
                }
            }
        } catch (const std::exception& e) {
            // Exceptions must not unwind into the system's dispatch: standard ones are shown to
            // the user, and any other is dropped.
            if (Application) Application->ShowException(e);
            return 0;
        } catch (...) {
            return 0;
        }
        return DefWindowProcA(wnd, msg, wp, lp);
    }

    // The control after (or before) the focused one, in the form's creation order, that takes
    // the focus now; null when there is none.
    static HWND nextTabStop(WindowPeer& formPeer, HWND focused, bool back) {
        std::vector<HWND> stops;
        int current = -1;
        for (TControl* c : static_cast<TForm&>(formPeer.control()).controls()) {
            auto* p = static_cast<WindowPeer*>(c->peer());
            if (!p || !p->hwnd()) continue;
            HWND w = p->hwnd();
            // The focused control's place is the index it is about to take in stops; a control
            // that contains the focus counts as focused.
            if (w == focused || IsChild(w, focused)) current = int(stops.size());
            if ((GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w))
                stops.push_back(w);
            else if (w == focused || IsChild(w, focused))
                stops.push_back(w); // keeps the place of a focused control that is no tab stop
        }
        if (stops.empty()) return nullptr;
        int n = int(stops.size());
        for (int step = 1; step <= n; ++step) {
            // Tries each index once, wrapping around. With stops A, B, C and B focused, forward
            // gives C and back gives A. Going back from A, (0 - 1) % 3 is -1, and adding 3 before
            // the second % gives 2, so C. With no focused entry, forward starts at the first stop
            // and back at the last.
            int i =
                current < 0 ? (back ? n - step : step - 1) : ((current + (back ? -step : step)) % n + n) % n;
            // Skips the focused control and any entry kept only to hold the focus's place, so one
            // pass over n entries finds a different tab stop or none.
            if (stops[size_t(i)] != focused && (GetWindowLongA(stops[size_t(i)], GWL_STYLE) & WS_TABSTOP))
                return stops[size_t(i)];
        }
        return nullptr;
    }

    // Tab and Shift+Tab move the focus through the form's controls in creation order.
    void dispatch(MSG& m) {
        // A Tab in any window whose top-level window is one of our forms is taken here, even when
        // there is no next stop, so the control never sees it.
        if (m.message == WM_KEYDOWN && m.wParam == VK_TAB) {
            HWND top = GetAncestor(m.hwnd, GA_ROOT);
            if (WindowPeer* form = peerOf(top)) {
                if (HWND next = nextTabStop(*form, GetFocus(), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
                return;
            }
        }
        // A Tab character aimed at one of our forms is dropped as well.
        if (m.message == WM_CHAR && m.wParam == '\t' && peerOf(GetAncestor(m.hwnd, GA_ROOT))) return;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }

    // EnumThreadWindows visits only this thread's top-level windows, so the list holds those that
    // have a peer, which the callers treat as the program's forms.
    std::vector<HWND> forms() {
        std::vector<HWND> all;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND wnd, LPARAM param) -> BOOL {
                if (peerOf(wnd)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&all));
        return all;
    }

    // Null until the main form exists and has a peer; the callers then fall back on another window
    // or on no owner.
    HWND mainWindow() {
        if (Application && Application->mainForm() && Application->mainForm()->peer())
            return reinterpret_cast<HWND>(Application->mainForm()->peer()->window());
        return nullptr;
    }

    HWND appWindow_ = nullptr;
    std::map<UINT_PTR, Win32Timer*> timers_;
    UINT_PTR nextTimer_ = 1;
};

// Stops the system timer and drops its id from the backend's map, so a late WM_TIMER finds
// nothing.
Win32Timer::~Win32Timer() {
    KillTimer(owner_, id_);
    if (gBackend) gBackend->forgetTimer(id_);
}

} // namespace

// Null when no drop target is attached to the form.
TDropFileTarget* dropTargetOf(const TForm* form) {
    auto it = gDropTargets.find(form);
    return it == gDropTargets.end() ? nullptr : it->second;
}

void install() {
    // Built once, on the first call, and kept until the program ends; later calls install the same
    // backend again.
    static Win32Backend backend;
    gBackend = &backend;
    vcl::installBackend(&backend);
}

} // namespace vcl::win32
