// vdriver: drives a running program of ours from outside, for the end-to-end tests.
// One command per run; see README.md for the commands and the exit codes.
#include <windows.h>

#include "Find.h"
#include "Png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <io.h>
#include <map>
#include <string>
#include <vector>

using namespace vdriver;

namespace {

enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kNotFound = 3, kRefused = 4, kNoAnswer = 5 };

DWORD gTimeoutMs = 10000;
// How long an answer or a handler is waited for: -t, but never less than the default, so that a
// probe with -t 0 (is a box open now?) still gets the answer of a program that is slow to give it.
DWORD answerWaitMs() {
    return std::max<DWORD>(gTimeoutMs, 10000);
}

struct Failure {
    int code;
    std::string message;
};

[[noreturn]] void fail(int code, const std::string& message) {
    throw Failure{code, message};
}

void print(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

std::string waitText() {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", answerWaitMs() / 1000.0);
    return text;
}

[[noreturn]] void noAnswer(HWND wnd, const std::string& what) {
    if (!IsWindow(wnd)) fail(kNotFound, "the window went away before it answered " + what);
    fail(kNoAnswer, "the program did not answer " + what + " within " + waitText() + " (still busy)");
}

// Asks a window something and waits for the answer as long as the command waits. Wine counts
// the answer of a message that timed out as 0 and takes back a message not yet taken, so a
// read that gets no answer fails rather than read as 0 or as empty.
LRESULT ask(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, const char* what) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(wnd, msg, wp, lp, SMTO_NORMAL, answerWaitMs(), &result)) noAnswer(wnd, what);
    return LRESULT(result);
}

std::string textOf(HWND wnd) {
    std::string text;
    if (!askText(wnd, answerWaitMs(), &text)) noAnswer(wnd, "for its text");
    return text;
}

// An input message, sent without waiting for the handler: a handler may open a modal window
// and not return until it closes. The message stays queued however long the program is busy
// (a message sent with a timeout would be taken back when the timeout passes first).
void deliver(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!SendNotifyMessageA(wnd, msg, wp, lp)) fail(kFailed, "the message could not be sent to the control");
}

// Waits until the thread of `wnd` has handled what was delivered to it: messages sent to one
// thread are taken in order, so once a window of that thread answers a message sent now, the
// handlers before it have returned or run the loop of a modal window they opened (a message
// box, a dialog, a popup menu). A window that goes away meanwhile hands the wait on to another
// window of its thread; a thread without windows has ended.
void awaitHandled(DWORD thread, const std::string& what) {
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> windows;
        EnumThreadWindows(
            thread,
            [](HWND wnd, LPARAM param) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        if (windows.empty()) return;
        DWORD spent = GetTickCount() - start;
        if (spent >= answerWaitMs()) break;
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutA(windows[0], WM_NULL, 0, 0, SMTO_NORMAL, answerWaitMs() - spent, &ignored)) return;
        if (IsWindow(windows[0])) break;
    }
    fail(kNoAnswer, "the program was still handling the " + what + " after " + waitText());
}

DWORD threadOf(HWND wnd) {
    return GetWindowThreadProcessId(wnd, nullptr);
}

HWND control(const std::string& title, const std::string& name) {
    HWND found = waitFor(gTimeoutMs, [&] { return findControl(title, name); });
    if (!found) fail(kNotFound, "no control " + name + " in a window titled \"" + title + "\"");
    return found;
}

// What a person could do to a control: nothing while it or its form is hidden or disabled.
void requireUsable(HWND wnd, const std::string& name) {
    if (!IsWindowVisible(wnd)) fail(kRefused, name + " is not visible");
    // Up to the control's own top-level window: GetParent of an owned window gives its owner,
    // which a modal dialog has disabled.
    for (HWND w = wnd; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        if (!IsWindowEnabled(w)) fail(kRefused, name + " is disabled");
}

void clickAt(HWND wnd, int x, int y) {
    DWORD thread = threadOf(wnd);
    LPARAM at = MAKELPARAM(x, y);
    deliver(wnd, WM_MOUSEMOVE, 0, at);
    deliver(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    deliver(wnd, WM_LBUTTONUP, 0, at);
    awaitHandled(thread, "click");
}

void clickCentre(HWND wnd) {
    RECT r;
    GetClientRect(wnd, &r);
    clickAt(wnd, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

bool isList(HWND wnd) {
    return className(wnd) == "ListBox";
}
bool isCombo(HWND wnd) {
    return className(wnd) == "ComboBox";
}

std::vector<std::string> items(HWND wnd) {
    bool list = isList(wnd);
    if (!list && !isCombo(wnd)) fail(kFailed, "the control has no items");
    LRESULT count = ask(wnd, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0, "for its number of items");
    std::vector<std::string> result;
    for (LRESULT i = 0; i < count; ++i) {
        // Asked in UTF-16: Wine hands the A form of these across processes as wide text.
        LRESULT len = 0;
        if (!SendMessageTimeoutW(wnd, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0, SMTO_NORMAL, answerWaitMs(),
                                 reinterpret_cast<PDWORD_PTR>(&len)))
            noAnswer(wnd, "for the length of an item");
        std::wstring wide(size_t(len > 0 ? len : 0) + 1, L'\0');
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(wnd, list ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()),
                                 SMTO_NORMAL, answerWaitMs(), &ignored))
            noAnswer(wnd, "for an item");
        wide.resize(wcslen(wide.c_str()));
        std::string text(wide.size() * 2 + 1, '\0');
        int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), text.data(), int(text.size()),
                                    nullptr, nullptr);
        text.resize(size_t(n > 0 ? n : 0));
        result.push_back(text);
    }
    return result;
}

// An item given as its text or as "#N" (counted from 0).
int itemIndex(HWND wnd, const std::string& item) {
    auto all = items(wnd);
    if (item.size() > 1 && item[0] == '#') {
        int n = std::atoi(item.c_str() + 1);
        if (n >= 0 && n < int(all.size())) return n;
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == item) return int(i);
    fail(kNotFound, "no item \"" + item + "\"");
}

// Lines of our lists are all of one height, so a line's place follows from the first line shown.
RECT listItemRect(HWND list, int index) {
    if (index < 0 || index >= ask(list, LB_GETCOUNT, 0, 0, "for its number of lines"))
        fail(kFailed, "no line " + std::to_string(index));
    ask(list, LB_SETTOPINDEX, index, 0, "the scroll to the line");
    int height = int(ask(list, LB_GETITEMHEIGHT, 0, 0, "for its line height"));
    int top = int(ask(list, LB_GETTOPINDEX, 0, 0, "for its first line shown"));
    RECT client;
    GetClientRect(list, &client);
    return RECT{0, (index - top) * height, client.right, (index - top + 1) * height};
}

// Checked state: a check box answers BM_GETCHECK; a line of a check list keeps it as item data.
bool checked(HWND wnd, int index) {
    if (index >= 0) return ask(wnd, LB_GETITEMDATA, index, 0, "for the line's state") == 1;
    return ask(wnd, BM_GETCHECK, 0, 0, "for its state") == BST_CHECKED;
}

void typeChar(HWND wnd, char c) {
    SHORT scan = VkKeyScanA(c);
    UINT vk = scan == -1 ? 0 : LOBYTE(scan);
    if (vk) deliver(wnd, WM_KEYDOWN, vk, 1);
    deliver(wnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    if (vk) deliver(wnd, WM_KEYUP, vk, 0xC0000001);
}

// Replaces the whole text as a person would: select all, then type (or erase).
void typeText(HWND wnd, const std::string& text) {
    HWND target = wnd;
    if (isCombo(wnd))
        if (HWND edit = FindWindowExA(wnd, nullptr, "Edit", nullptr)) target = edit;
    if (className(target) == "Edit") ask(target, EM_SETSEL, 0, -1, "the selection of its text");
    if (text.empty()) typeChar(target, '\b');
    for (char c : text)
        typeChar(target, c);
    awaitHandled(threadOf(target), "typing");
}

UINT keyCode(const std::string& key) {
    static const std::map<std::string, UINT> names = {
        {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},     {"DELETE", VK_DELETE},
        {"BACK", VK_BACK},     {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"UP", VK_UP},
        {"DOWN", VK_DOWN},     {"HOME", VK_HOME},     {"END", VK_END},     {"SPACE", VK_SPACE},
        {"F1", VK_F1}};
    auto it = names.find(key);
    if (it != names.end()) return it->second;
    if (key.size() == 1) return LOBYTE(VkKeyScanA(key[0]));
    fail(kUsage, "unknown key " + key);
}

void pressKey(HWND wnd, UINT vk) {
    DWORD thread = threadOf(wnd);
    deliver(wnd, WM_KEYDOWN, vk, 1);
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK || vk == VK_SPACE)
        deliver(wnd, WM_CHAR, vk, 1);
    deliver(wnd, WM_KEYUP, vk, 0xC0000001);
    awaitHandled(thread, "key");
}

HWND messageBox() {
    HWND box = waitFor(gTimeoutMs, findMessageBox);
    if (!box) fail(kNotFound, "no message box is open");
    return box;
}

void waitGone(HWND wnd, const std::string& what) {
    DWORD start = GetTickCount();
    while (IsWindow(wnd) && IsWindowVisible(wnd)) {
        if (GetTickCount() - start >= gTimeoutMs) fail(kFailed, what + " did not close");
        Sleep(50);
    }
}

// After a box or dialog that a handler opened has closed: waits until the window is destroyed
// (its modal loop has ended) and the handler has gone on to its end or to its next modal window.
void awaitClosed(HWND wnd, DWORD thread, const std::string& what) {
    DWORD start = GetTickCount();
    while (IsWindow(wnd)) {
        if (GetTickCount() - start >= answerWaitMs()) fail(kFailed, what + " was hidden but never destroyed");
        Sleep(20);
    }
    awaitHandled(thread, "answer to " + what);
}

void pressDialogButton(HWND dialog, int id, const std::string& label) {
    HWND button = dialogItem(dialog, id);
    if (!button) fail(kNotFound, "the dialog has no " + label + " button");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

const std::map<std::string, int> kButtons = {
    {"OK", IDOK}, {"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};

int screenshot(const std::string& path) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    auto* px = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        rgb[i * 3] = px[i * 4 + 2];
        rgb[i * 3 + 1] = px[i * 4 + 1];
        rgb[i * 3 + 2] = px[i * 4];
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    if (!writePng(path, w, h, rgb)) fail(kFailed, "cannot write " + path);
    return kOk;
}

using Args = std::vector<std::string>;

struct Command {
    size_t minArgs, maxArgs;
    const char* usage;
    std::function<int(const Args&)> run;
};

int printFlag(bool value) {
    print(value ? "1" : "0");
    return kOk;
}

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"wait",
         {1, 1, "wait TITLE",
          [](const Args& a) {
              auto visible = [&]() -> HWND {
                  auto all = topLevelByTitle(a[0]);
                  return !all.empty() && IsWindowVisible(all[0]) ? all[0] : nullptr;
              };
              if (!waitFor(gTimeoutMs, visible)) fail(kNotFound, "no window titled \"" + a[0] + "\"");
              return kOk;
          }}},
        {"settle",
         {1, 1, "settle TITLE",
          [](const Args& a) {
              // A handler still running answers no sent message; one that opened a message box
              // runs the box's loop, which answers, and the box has disabled its owner. So the
              // program has done what it was sent when a box is open, or when the window answers,
              // is shown and enabled, and no box is open.
              HWND window = nullptr;
              std::string seen = "there was no window with this title";
              HWND found = waitFor(gTimeoutMs, [&]() -> HWND {
                  if (HWND box = findMessageBox()) return box;
                  auto all = topLevelByTitle(a[0]);
                  if (all.empty()) return seen = "there was no window with this title", nullptr;
                  DWORD_PTR ignored = 0;
                  if (!SendMessageTimeoutA(all[0], WM_NULL, 0, 0, SMTO_NORMAL, 500, &ignored))
                      return seen = "the window did not answer within 0.5 s", nullptr;
                  if (HWND box = findMessageBox()) return box;
                  if (!IsWindowVisible(all[0])) return seen = "the window was hidden", nullptr;
                  if (!IsWindowEnabled(all[0]))
                      return seen = "the window was disabled with no message box open", nullptr;
                  return window = all[0];
              });
              if (!found)
                  fail(kNotFound, "the window titled \"" + a[0] +
                                      "\" neither became usable nor showed a message box; at the end " + seen);
              print(found == window ? "idle" : "box");
              return kOk;
          }}},
        {"gone",
         {1, 1, "gone TITLE",
          [](const Args& a) {
              auto gone = [&]() -> HWND {
                  auto all = topLevelByTitle(a[0]);
                  return all.empty() || !IsWindowVisible(all[0]) ? GetDesktopWindow() : nullptr;
              };
              if (!waitFor(gTimeoutMs, gone))
                  fail(kFailed, "a window titled \"" + a[0] + "\" is still shown");
              return kOk;
          }}},
        {"iconic",
         {1, 1, "iconic TITLE",
          [](const Args& a) {
              HWND found = waitFor(gTimeoutMs, [&]() -> HWND {
                  auto all = topLevelByTitle(a[0]);
                  return all.empty() ? nullptr : all[0];
              });
              if (!found) fail(kNotFound, "no window titled \"" + a[0] + "\"");
              return printFlag(IsIconic(found));
          }}},
        {"click",
         {2, 2, "click TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              clickCentre(wnd);
              return kOk;
          }}},
        {"rclick",
         {2, 2, "rclick TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              RECT r;
              GetClientRect(wnd, &r);
              POINT p{r.right / 2, r.bottom / 2};
              if (isList(wnd)) {
                  if (LRESULT sel = ask(wnd, LB_GETCURSEL, 0, 0, "for its selected line"); sel >= 0) {
                      RECT line = listItemRect(wnd, int(sel));
                      p = POINT{line.left + 24, (line.top + line.bottom) / 2};
                  }
              }
              // The cursor stands where a person's right press would be: a program that acts at
              // the cursor (a list selects the line under it) acts there, whether it handles that
              // before or after the popup menu opens at the same point.
              POINT onScreen = p;
              ClientToScreen(wnd, &onScreen);
              SetCursorPos(onScreen.x, onScreen.y);
              LPARAM at = MAKELPARAM(p.x, p.y);
              DWORD thread = threadOf(wnd);
              deliver(wnd, WM_MOUSEMOVE, 0, at);
              deliver(wnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
              deliver(wnd, WM_RBUTTONUP, 0, at);
              awaitHandled(thread, "right click");
              return kOk;
          }}},
        {"popup",
         {0, 0, "popup",
          [](const Args&) {
              if (!waitFor(gTimeoutMs, [] { return findPopupMenu(); })) fail(kNotFound, "no popup menu is open");
              return kOk;
          }}},
        {"menu",
         {1, 1, "menu N",
          [](const Args& a) {
              HWND menu = waitFor(gTimeoutMs, [] { return findPopupMenu(); });
              if (!menu) fail(kNotFound, "no popup menu is open");
              DWORD thread = threadOf(menu);
              // The menu's own keys: the first Down selects the first item it can choose.
              for (int i = 0; i <= std::atoi(a[0].c_str()); ++i)
                  PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
              PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
              waitGone(menu, "the popup menu");
              awaitHandled(thread, "chosen menu item");
              return kOk;
          }}},
        {"type",
         {3, 3, "type TITLE NAME TEXT",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              typeText(wnd, a[2]);
              return kOk;
          }}},
        {"key",
         {3, 3, "key TITLE NAME KEY",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              pressKey(wnd, keyCode(a[2]));
              return kOk;
          }}},
        {"tick",
         {3, 4, "tick TITLE NAME 0|1 [LINE]",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              bool want = a[2] == "1";
              int line = a.size() > 3 ? std::atoi(a[3].c_str()) : -1;
              if (checked(wnd, line) == want) return kOk;
              if (line >= 0) {
                  RECT r = listItemRect(wnd, line);
                  clickAt(wnd, r.left + 8, (r.top + r.bottom) / 2);
              } else {
                  clickCentre(wnd);
              }
              if (checked(wnd, line) != want) fail(kFailed, a[1] + " did not change its state");
              return kOk;
          }}},
        {"choose",
         {3, 3, "choose TITLE NAME ITEM",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              int index = itemIndex(wnd, a[2]);
              if (isList(wnd)) {
                  RECT r = listItemRect(wnd, index);
                  clickAt(wnd, r.left + 24, (r.top + r.bottom) / 2);
              } else {
                  ask(wnd, CB_SETCURSEL, index, 0, "the choice of the item");
                  deliver(GetParent(wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(wnd));
                  awaitHandled(threadOf(wnd), "choice");
              }
              return kOk;
          }}},
        {"cell",
         {4, 4, "cell TITLE NAME COL ROW",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              static const UINT selectCell = RegisterWindowMessageA("VclSelectCell");
              if (!ask(wnd, selectCell, std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), "the cell's selection"))
                  fail(kFailed, "cell " + a[2] + "," + a[3] + " cannot be selected");
              print(textOf(wnd));
              return kOk;
          }}},
        {"caption",
         {2, 2, "caption TITLE NAME",
          [](const Args& a) {
              print(textOf(control(a[0], a[1])));
              return kOk;
          }}},
        {"text",
         {2, 2, "text TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              if (isList(wnd)) {
                  LRESULT sel = ask(wnd, LB_GETCURSEL, 0, 0, "for its selected line");
                  print(sel >= 0 ? items(wnd)[size_t(sel)] : "");
              } else {
                  print(textOf(wnd));
              }
              return kOk;
          }}},
        {"enabled",
         {2, 2, "enabled TITLE NAME",
          [](const Args& a) { return printFlag(IsWindowEnabled(control(a[0], a[1]))); }}},
        {"visible",
         {2, 2, "visible TITLE NAME",
          [](const Args& a) { return printFlag(IsWindowVisible(control(a[0], a[1]))); }}},
        {"checked",
         {2, 3, "checked TITLE NAME [LINE]",
          [](const Args& a) {
              return printFlag(checked(control(a[0], a[1]), a.size() > 2 ? std::atoi(a[2].c_str()) : -1));
          }}},
        {"place",
         {2, 2, "place TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              RECT r;
              GetWindowRect(wnd, &r);
              if (HWND parent = GetParent(wnd); parent && (GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD))
                  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
              print(std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
              return kOk;
          }}},
        {"items",
         {2, 2, "items TITLE NAME",
          [](const Args& a) {
              for (const auto& item : items(control(a[0], a[1])))
                  print(item);
              return kOk;
          }}},
        {"index",
         {2, 2, "index TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              print(std::to_string(ask(wnd, isList(wnd) ? LB_GETCURSEL : CB_GETCURSEL, 0, 0, "for its choice")));
              return kOk;
          }}},
        {"boxtext",
         {0, 0, "boxtext",
          [](const Args&) {
              HWND box = messageBox();
              HWND text = dialogItem(box, 0xFFFF);
              print(text ? textOf(text) : "");
              return kOk;
          }}},
        {"boxtype",
         {0, 0, "boxtype",
          [](const Args&) {
              static const char* const names[] = {"unknown", "information", "error", "warning",
                                                  "confirmation"};
              auto type = reinterpret_cast<UINT_PTR>(GetPropA(messageBox(), "VclBoxType"));
              print(names[type < 5 ? type : 0]);
              return kOk;
          }}},
        {"boxbuttons",
         {0, 0, "boxbuttons",
          [](const Args&) {
              HWND box = messageBox();
              std::string line;
              for (const char* b : {"OK", "Yes", "No", "Cancel"})
                  if (dialogItem(box, kButtons.at(b))) {
                      if (!line.empty()) line += ' ';
                      line += b;
                  }
              print(line);
              return kOk;
          }}},
        {"press",
         {1, 1, "press OK|Yes|No|Cancel",
          [](const Args& a) {
              auto it = kButtons.find(a[0]);
              if (it == kButtons.end()) fail(kUsage, "unknown button " + a[0]);
              HWND box = messageBox();
              DWORD thread = threadOf(box);
              pressDialogButton(box, it->second, a[0]);
              waitGone(box, "the message box");
              awaitClosed(box, thread, "the message box");
              return kOk;
          }}},
        {"filetitle",
         {0, 0, "filetitle",
          [](const Args&) {
              HWND field = nullptr;
              HWND dialog = waitFor(gTimeoutMs, [&] { return findFileDialog(&field); });
              if (!dialog) fail(kNotFound, "no file dialog is open");
              print(titleOf(dialog));
              return kOk;
          }}},
        {"file",
         {1, 1, "file PATH",
          [](const Args& a) {
              HWND field = nullptr;
              HWND dialog = waitFor(gTimeoutMs, [&] { return findFileDialog(&field); });
              if (!dialog) fail(kNotFound, "no file dialog is open");
              DWORD thread = threadOf(dialog);
              ask(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[0].c_str()), "the file name");
              pressDialogButton(dialog, IDOK, "OK");
              // Done when the dialog closes, or when it asks something (overwrite, missing file).
              HWND done = waitFor(gTimeoutMs, [&]() -> HWND {
                  if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return dialog;
                  return findMessageBox();
              });
              if (!done) fail(kFailed, "the file dialog did not take " + a[0]);
              if (done != dialog) {
                  print("asked");
              } else {
                  awaitClosed(dialog, thread, "the file dialog");
              }
              return kOk;
          }}},
        {"shot", {1, 1, "shot FILE.png", [](const Args& a) { return screenshot(a[0]); }}},
    };
    return table;
}

int usage() {
    // "vdriver: " as every failure of the driver's own begins, so that a script tells it from
    // a driver that never ran.
    std::fprintf(stderr, "vdriver: usage: vdriver [-t SECONDS] COMMAND ARGS...\ncommands:\n");
    for (const auto& [name, cmd] : commands())
        std::fprintf(stderr, "  %s\n", cmd.usage);
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY); // lines end in LF alone, for the shell scripts
    Args args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "-t") {
        gTimeoutMs = DWORD(std::atof(args[1].c_str()) * 1000);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    auto it = commands().find(args[0]);
    if (it == commands().end()) return usage();
    Args rest(args.begin() + 1, args.end());
    if (rest.size() < it->second.minArgs || rest.size() > it->second.maxArgs) return usage();
    try {
        int code = it->second.run(rest);
        std::fflush(stdout);
        return code;
    } catch (const Failure& f) {
        std::fflush(stdout);
        std::fprintf(stderr, "vdriver: %s\n", f.message.c_str());
        return f.code;
    }
}
