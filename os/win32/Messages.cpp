// Registered messages, broadcast and window-procedure replacement over the Win32 window calls.
#include <windows.h>

#include "os/Messages.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <map>

namespace os::win32 {

namespace {

// Windows whose procedure we replaced: the procedure they had and the one installed now. Window
// procedures run on the thread that owns the window, so this is touched by the main thread only.
struct Replaced {
    WNDPROC original;
    WindowProc proc;
};
std::map<HWND, Replaced>& replaced() {
    static std::map<HWND, Replaced> windows;
    return windows;
}

LRESULT CALLBACK replacedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = replaced().find(window);
    if (it == replaced().end())
        return DefWindowProcA(window, message, wParam, lParam);
    WNDPROC original = it->second.original;
    if (message == WM_NCDESTROY) {
        replaced().erase(it);
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
    WindowProc proc = it->second.proc; // the procedure may replace itself
    // No exception crosses the system's callback.
    try {
        return proc(reinterpret_cast<WindowHandle>(window), message, wParam, lParam);
    } catch (...) {
        return CallWindowProcA(original, window, message, wParam, lParam);
    }
}

class Win32Messages : public Messages {
  public:
    std::uint32_t registerMessage(const std::string& name) override { return RegisterWindowMessageA(name.c_str()); }

    void broadcast(std::uint32_t message, MessageParam wParam, MessageLong lParam) override {
        SendMessageA(HWND_BROADCAST, message, wParam, lParam);
    }

    MessageLong send(WindowHandle window, std::uint32_t message, MessageParam wParam, MessageLong lParam) override {
        return SendMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam);
    }

    WindowHandle findWindow(const std::string& title) override {
        return reinterpret_cast<WindowHandle>(FindWindowA(nullptr, title.c_str()));
    }

    bool setForeground(WindowHandle window) override {
        return SetForegroundWindow(reinterpret_cast<HWND>(window)) != 0;
    }

    WindowProc replaceWindowProc(WindowHandle handle, WindowProc proc) override {
        HWND window = reinterpret_cast<HWND>(handle);
        if (!IsWindow(window))
            return {};
        auto it = replaced().find(window);
        if (it != replaced().end()) {
            WindowProc previous = std::move(it->second.proc);
            it->second.proc = std::move(proc);
            return previous;
        }
        auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        replaced()[window] = Replaced{original, std::move(proc)};
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&replacedProc));
        return [original](WindowHandle w, std::uint32_t m, MessageParam wp, MessageLong lp) -> MessageLong {
            return CallWindowProcA(original, reinterpret_cast<HWND>(w), m, wp, lp);
        };
    }
};

} // namespace

void installMessages() {
    static Win32Messages messages;
    install<Messages>(&messages);
}

} // namespace os::win32
