/*
 * FakeMessages keeps windows in a map ordered by handle, each with a title and an optional
 * procedure. send logs each message that reaches a known window, then calls that window's
 * procedure. broadcast sends the message to every window. registerMessage numbers names from
 * 0xC000 upward. toString lists the windows, then the log, for failing assertions.
 */
#include "os/fake/FakeMessages.h"

#include <sstream>

namespace os::fake {

WindowHandle FakeMessages::addWindow(const std::string& title, WindowHandle handle) {
    // Zero takes next_, counting up from 0x1000. A handle given that already exists keeps its
    // entry but gets the new title and loses its procedure.
    if (handle == 0)
        handle = next_++;
    windows_[handle] = Window{title, {}};
    return handle;
}

void FakeMessages::removeWindow(WindowHandle window) { windows_.erase(window); }

void FakeMessages::setTitle(WindowHandle window, const std::string& title) { windows_.at(window).title = title; }

std::string FakeMessages::toString() const {
    std::ostringstream out;
    for (const auto& [handle, w] : windows_)
        out << "window 0x" << std::hex << handle << std::dec << " \"" << w.title << "\""
            << (w.proc ? " (own procedure)" : "") << "\n";
    for (const auto& m : sent_)
        out << "sent 0x" << std::hex << m.message << " to 0x" << m.window << " (" << m.wParam << ", " << m.lParam
            << ")" << std::dec << "\n";
    return out.str();
}

// Registered messages live in the range the system gives them.
std::uint32_t FakeMessages::registerMessage(const std::string& name) {
    // emplace keeps the first number for a repeated name. A new name gets 0xC000 plus the count
    // before it, so the third name gets 0xC002.
    auto [it, added] = registered_.emplace(name, 0xC000 + static_cast<std::uint32_t>(registered_.size()));
    return it->second;
}

void FakeMessages::broadcast(std::uint32_t message, MessageParam wParam, MessageLong lParam) {
    // Handles are copied first so a procedure that adds or removes windows does not break the
    // loop. A removed window just answers 0 and is not logged.
    std::vector<WindowHandle> handles;
    for (const auto& [handle, w] : windows_)
        handles.push_back(handle);
    for (WindowHandle handle : handles)
        send(handle, message, wParam, lParam);
}

MessageLong FakeMessages::send(WindowHandle window, std::uint32_t message, MessageParam wParam, MessageLong lParam) {
    auto it = windows_.find(window);
    if (it == windows_.end())
        return 0;
    sent_.push_back({window, message, wParam, lParam});
    WindowProc proc = it->second.proc; // the procedure may replace itself
    return proc ? proc(window, message, wParam, lParam) : 0;
}

WindowHandle FakeMessages::findWindow(const std::string& title) {
    for (const auto& [handle, w] : windows_)
        if (w.title == title)
            return handle;
    return 0;
}

bool FakeMessages::setForeground(WindowHandle window) {
    if (!windows_.count(window))
        return false;
    foreground_ = window;
    return true;
}

WindowProc FakeMessages::replaceWindowProc(WindowHandle window, WindowProc proc) {
    auto it = windows_.find(window);
    if (it == windows_.end())
        return {};
    WindowProc previous = it->second.proc;
    it->second.proc = std::move(proc);
    // An empty previous becomes one that answers 0, so a chaining procedure can always call what
    // it replaced.
    if (!previous)
        previous = [](WindowHandle, std::uint32_t, MessageParam, MessageLong) -> MessageLong { return 0; };
    return previous;
}

} // namespace os::fake
