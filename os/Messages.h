// Windows and messages between programs: registered messages, broadcast to every top-level
// window, finding a window by its title, replacing a window's procedure, bringing a window to
// the front. A window is named by an opaque handle (the HWND's value on Windows; 0 is none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace os {

using WindowHandle = std::uintptr_t;
using MessageParam = std::uintptr_t; // WPARAM
using MessageLong = std::intptr_t;   // LPARAM and LRESULT

// A window procedure: the window, the message and its two parameters; gives the result.
using WindowProc = std::function<MessageLong(WindowHandle, std::uint32_t, MessageParam, MessageLong)>;

// Message numbers and commands the system sends on its own behalf.
namespace msg {
constexpr std::uint32_t SysCommand = 0x0112; // WM_SYSCOMMAND
constexpr std::uint32_t User = 0x0400;       // WM_USER
constexpr MessageParam ScMinimize = 0xF020;  // SC_MINIMIZE
constexpr MessageParam ScRestore = 0xF120;   // SC_RESTORE
} // namespace msg

class Messages {
  public:
    virtual ~Messages() = default;
    // The identifier of the registered window message `name` (the same for every process of the
    // session); 0 when the system refuses.
    virtual std::uint32_t registerMessage(const std::string& name) = 0;
    // Sends the message to every top-level window and returns once all have answered.
    virtual void broadcast(std::uint32_t message, MessageParam wParam, MessageLong lParam) = 0;
    // Sends the message to one window and gives its answer; 0 when the window does not exist.
    virtual MessageLong send(WindowHandle window, std::uint32_t message, MessageParam wParam,
                             MessageLong lParam) = 0;
    // A top-level window whose title is exactly `title`; 0 when there is none.
    virtual WindowHandle findWindow(const std::string& title) = 0;
    // Makes `window` the foreground window; false when the system refuses.
    virtual bool setForeground(WindowHandle window) = 0;
    // Makes `proc` the window's procedure and gives the one it replaces, which stays callable
    // (messages it does not answer go there). An empty result when the window does not exist.
    virtual WindowProc replaceWindowProc(WindowHandle window, WindowProc proc) = 0;
};

} // namespace os
