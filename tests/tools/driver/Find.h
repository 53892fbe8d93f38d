// Finding windows of the program under test: top-level windows by title, controls by the
// "VclName" property that our form library puts on every control's window, and the system's
// message boxes and file dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vdriver {

// A top-level window's title as the system keeps it: asks nothing of the window's program, so a
// program busy in a handler still has its title.
std::string titleOf(HWND wnd);
// Asks the window for its text (WM_GETTEXT) and waits up to `timeoutMs` for the answer; false
// when the program did not answer in that time (busy, or the window went away).
bool askText(HWND wnd, DWORD timeoutMs, std::string* text);
std::string className(HWND wnd);

// The control's name from its "VclName" property (a global atom), empty when it has none.
std::string vclName(HWND wnd);

// Top-level windows whose title is exactly `title`, visible ones first.
std::vector<HWND> topLevelByTitle(const std::string& title);

// The window named `name` (compared without regard to case, as the atom table does) among
// the top-level windows titled `title` and all their descendants; nullptr when there is none.
HWND findControl(const std::string& title, const std::string& name);

// The visible item of a dialog with this id (compared in its low 16 bits, as dialogs store it).
HWND dialogItem(HWND dialog, int id);

// A visible message box (a dialog with the system's message text item) of any process.
HWND findMessageBox();

// A visible open or save dialog (a dialog with a file-name field); its file-name field goes
// to `nameField`.
HWND findFileDialog(HWND* nameField);

// A visible popup menu (the system's menu window class) of any process.
HWND findPopupMenu();

// Calls `probe` every 50 ms until it returns a window or `timeoutMs` has passed.
template <class Probe> HWND waitFor(DWORD timeoutMs, Probe probe) {
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = probe()) return found;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

} // namespace vdriver
