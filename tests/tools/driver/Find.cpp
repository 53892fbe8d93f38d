#include "Find.h"

#include <algorithm>
#include <cctype>

namespace vdriver {
namespace {

// The system's message box keeps its text in a static item of this id.
constexpr int kMessageTextId = 0xFFFF;
// File-name field of the system's file dialogs: the combo box of the explorer-style dialog,
// the edit field of the older one.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> all;
    EnumWindows(
        [](HWND wnd, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

std::vector<HWND> descendants(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND wnd, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

bool isDialog(HWND wnd) {
    return IsWindowVisible(wnd) && className(wnd) == "#32770";
}

} // namespace

HWND dialogItem(HWND dialog, int id) {
    for (HWND child : descendants(dialog))
        if ((GetDlgCtrlID(child) & 0xFFFF) == id && IsWindowVisible(child)) return child;
    return nullptr;
}

std::string titleOf(HWND wnd) {
    char text[512] = {};
    int n = GetWindowTextA(wnd, text, sizeof text);
    return std::string(text, size_t(n > 0 ? n : 0));
}

bool askText(HWND wnd, DWORD timeoutMs, std::string* text) {
    // WM_GETTEXT rather than GetWindowText: the latter does not ask a control of another process.
    // No SMTO_ABORTIFHUNG: the system counts a thread that has not looked at its queue for 5 s as
    // hung and fails at once, and a handler of a loaded machine can take longer than that.
    DWORD start = GetTickCount();
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, timeoutMs, &length)) return false;
    DWORD spent = GetTickCount() - start;
    std::string buffer(size_t(length) + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(wnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                             spent < timeoutMs ? timeoutMs - spent : 1, &copied))
        return false;
    buffer.resize(std::min<size_t>(copied, size_t(length)));
    *text = buffer;
    return true;
}

std::string className(HWND wnd) {
    char name[256] = {};
    GetClassNameA(wnd, name, sizeof name);
    return name;
}

std::string vclName(HWND wnd) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(wnd, "VclName")));
    if (!atom) return {};
    char name[256] = {};
    UINT n = GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, n);
}

std::vector<HWND> topLevelByTitle(const std::string& title) {
    std::vector<HWND> visible, hidden;
    for (HWND wnd : topLevelWindows())
        if (titleOf(wnd) == title) (IsWindowVisible(wnd) ? visible : hidden).push_back(wnd);
    visible.insert(visible.end(), hidden.begin(), hidden.end());
    return visible;
}

HWND findControl(const std::string& title, const std::string& name) {
    const std::vector<HWND> tops = topLevelByTitle(title);
    auto search = [&]() -> HWND {
        for (HWND top : tops) {
            if (sameName(vclName(top), name)) return top;
            for (HWND child : descendants(top))
                if (sameName(vclName(child), name)) return child;
        }
        return nullptr;
    };
    if (HWND found = search()) return found;
    // A hidden control gets its window only when it is first shown: ask the forms to make it.
    static const UINT createControl = RegisterWindowMessageA("VclCreateControl");
    ATOM atom = GlobalAddAtomA(name.c_str());
    bool made = false;
    for (HWND top : tops) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(top, createControl, atom, 0, SMTO_NORMAL, 5000, &result) && result)
            made = true;
    }
    if (atom) GlobalDeleteAtom(atom);
    return made ? search() : nullptr;
}

HWND findMessageBox() {
    for (HWND wnd : topLevelWindows())
        if (isDialog(wnd) && dialogItem(wnd, kMessageTextId)) return wnd;
    return nullptr;
}

HWND findPopupMenu() {
    for (HWND wnd : topLevelWindows())
        if (IsWindowVisible(wnd) && className(wnd) == "#32768") return wnd;
    return nullptr;
}

HWND findFileDialog(HWND* nameField) {
    for (HWND wnd : topLevelWindows()) {
        if (!isDialog(wnd)) continue;
        HWND field = dialogItem(wnd, kFileNameCombo);
        if (!field) field = dialogItem(wnd, kFileNameEdit);
        if (field) {
            *nameField = field;
            return wnd;
        }
    }
    return nullptr;
}

} // namespace vdriver
