// vdriver: drives a running program of ours from outside, for the end-to-end tests.
// One command per run; see README.md for the commands and the exit codes.
#include <windows.h>

#include "Find.h"
#include "Png.h"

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

enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kNotFound = 3, kRefused = 4 };

DWORD gTimeoutMs = 10000;
// How long a click waits for its handler; a handler that opens a modal window is still
// running when this passes, and the click counts as done.
constexpr DWORD kHandlerWaitMs = 1500;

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

LRESULT send(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, DWORD timeoutMs = 5000) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(wnd, msg, wp, lp, SMTO_NORMAL, timeoutMs, &result);
    return LRESULT(result);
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
    LPARAM at = MAKELPARAM(x, y);
    send(wnd, WM_MOUSEMOVE, 0, at, kHandlerWaitMs);
    send(wnd, WM_LBUTTONDOWN, MK_LBUTTON, at, kHandlerWaitMs);
    send(wnd, WM_LBUTTONUP, 0, at, kHandlerWaitMs);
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
    LRESULT count = send(wnd, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    std::vector<std::string> result;
    for (LRESULT i = 0; i < count; ++i) {
        // Asked in UTF-16: Wine hands the A form of these across processes as wide text.
        LRESULT len = 0;
        SendMessageTimeoutW(wnd, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, i, 0, SMTO_NORMAL, 5000,
                            reinterpret_cast<PDWORD_PTR>(&len));
        std::wstring wide(size_t(len > 0 ? len : 0) + 1, L'\0');
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(wnd, list ? LB_GETTEXT : CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()),
                            SMTO_NORMAL, 5000, &ignored);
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
    if (index < 0 || index >= send(list, LB_GETCOUNT, 0, 0))
        fail(kFailed, "no line " + std::to_string(index));
    send(list, LB_SETTOPINDEX, index, 0);
    int height = int(send(list, LB_GETITEMHEIGHT, 0, 0));
    int top = int(send(list, LB_GETTOPINDEX, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    return RECT{0, (index - top) * height, client.right, (index - top + 1) * height};
}

// Checked state: a check box answers BM_GETCHECK; a line of a check list keeps it as item data.
bool checked(HWND wnd, int index) {
    if (index >= 0) return send(wnd, LB_GETITEMDATA, index, 0) == 1;
    return send(wnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void typeChar(HWND wnd, char c) {
    SHORT scan = VkKeyScanA(c);
    UINT vk = scan == -1 ? 0 : LOBYTE(scan);
    if (vk) send(wnd, WM_KEYDOWN, vk, 1);
    send(wnd, WM_CHAR, static_cast<unsigned char>(c), 1);
    if (vk) send(wnd, WM_KEYUP, vk, 0xC0000001);
}

// Replaces the whole text as a person would: select all, then type (or erase).
void typeText(HWND wnd, const std::string& text) {
    HWND target = wnd;
    if (isCombo(wnd))
        if (HWND edit = FindWindowExA(wnd, nullptr, "Edit", nullptr)) target = edit;
    if (className(target) == "Edit") send(target, EM_SETSEL, 0, -1);
    if (text.empty()) typeChar(target, '\b');
    for (char c : text)
        typeChar(target, c);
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
    send(wnd, WM_KEYDOWN, vk, 1, kHandlerWaitMs);
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK || vk == VK_SPACE)
        send(wnd, WM_CHAR, vk, 1, kHandlerWaitMs);
    send(wnd, WM_KEYUP, vk, 0xC0000001, kHandlerWaitMs);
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
                  if (LRESULT sel = send(wnd, LB_GETCURSEL, 0, 0); sel >= 0) {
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
              send(wnd, WM_MOUSEMOVE, 0, at, kHandlerWaitMs);
              send(wnd, WM_RBUTTONDOWN, MK_RBUTTON, at, kHandlerWaitMs);
              send(wnd, WM_RBUTTONUP, 0, at, kHandlerWaitMs);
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
              // The menu's own keys: the first Down selects the first item it can choose.
              for (int i = 0; i <= std::atoi(a[0].c_str()); ++i)
                  PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
              PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
              waitGone(menu, "the popup menu");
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
                  send(wnd, CB_SETCURSEL, index, 0);
                  send(GetParent(wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(wnd), kHandlerWaitMs);
              }
              return kOk;
          }}},
        {"cell",
         {4, 4, "cell TITLE NAME COL ROW",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              requireUsable(wnd, a[1]);
              static const UINT selectCell = RegisterWindowMessageA("VclSelectCell");
              if (!send(wnd, selectCell, std::atoi(a[2].c_str()), std::atoi(a[3].c_str()), kHandlerWaitMs))
                  fail(kFailed, "cell " + a[2] + "," + a[3] + " cannot be selected");
              print(windowText(wnd));
              return kOk;
          }}},
        {"caption",
         {2, 2, "caption TITLE NAME",
          [](const Args& a) {
              print(windowText(control(a[0], a[1])));
              return kOk;
          }}},
        {"text",
         {2, 2, "text TITLE NAME",
          [](const Args& a) {
              HWND wnd = control(a[0], a[1]);
              if (isList(wnd)) {
                  LRESULT sel = send(wnd, LB_GETCURSEL, 0, 0);
                  print(sel >= 0 ? items(wnd)[size_t(sel)] : "");
              } else {
                  print(windowText(wnd));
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
              print(std::to_string(send(wnd, isList(wnd) ? LB_GETCURSEL : CB_GETCURSEL, 0, 0)));
              return kOk;
          }}},
        {"boxtext",
         {0, 0, "boxtext",
          [](const Args&) {
              HWND box = messageBox();
              HWND text = dialogItem(box, 0xFFFF);
              print(text ? windowText(text) : "");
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
              pressDialogButton(box, it->second, a[0]);
              waitGone(box, "the message box");
              return kOk;
          }}},
        {"filetitle",
         {0, 0, "filetitle",
          [](const Args&) {
              HWND field = nullptr;
              HWND dialog = waitFor(gTimeoutMs, [&] { return findFileDialog(&field); });
              if (!dialog) fail(kNotFound, "no file dialog is open");
              print(windowText(dialog));
              return kOk;
          }}},
        {"file",
         {1, 1, "file PATH",
          [](const Args& a) {
              HWND field = nullptr;
              HWND dialog = waitFor(gTimeoutMs, [&] { return findFileDialog(&field); });
              if (!dialog) fail(kNotFound, "no file dialog is open");
              send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[0].c_str()));
              pressDialogButton(dialog, IDOK, "OK");
              // Done when the dialog closes, or when it asks something (overwrite, missing file).
              HWND done = waitFor(gTimeoutMs, [&]() -> HWND {
                  if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return dialog;
                  return findMessageBox();
              });
              if (!done) fail(kFailed, "the file dialog did not take " + a[0]);
              if (done != dialog) print("asked");
              return kOk;
          }}},
        {"shot", {1, 1, "shot FILE.png", [](const Args& a) { return screenshot(a[0]); }}},
    };
    return table;
}

int usage() {
    std::fprintf(stderr, "usage: vdriver [-t SECONDS] COMMAND ARGS...\ncommands:\n");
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
