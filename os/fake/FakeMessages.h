// Windows and messages in memory: windows by title, each with a chain of procedures, and a log
// of every message sent, so a test can check that a restore message reached the right window.
#pragma once

#include "os/Messages.h"

#include <map>
#include <string>
#include <vector>

namespace os::fake {

struct SentMessage {
    WindowHandle window;
    std::uint32_t message;
    MessageParam wParam;
    MessageLong lParam;
    bool operator==(const SentMessage&) const = default;
};

class FakeMessages : public Messages {
  public:
    // Adds a top-level window; a handle of 0 takes the next free one. Gives the handle.
    WindowHandle addWindow(const std::string& title, WindowHandle handle = 0);
    void removeWindow(WindowHandle window);
    void setTitle(WindowHandle window, const std::string& title);

    // Every message that reached a window's procedure, in order (broadcasts once per window).
    const std::vector<SentMessage>& sent() const { return sent_; }
    WindowHandle foreground() const { return foreground_; }
    std::string toString() const;

    std::uint32_t registerMessage(const std::string& name) override;
    void broadcast(std::uint32_t message, MessageParam wParam, MessageLong lParam) override;
    MessageLong send(WindowHandle window, std::uint32_t message, MessageParam wParam, MessageLong lParam) override;
    WindowHandle findWindow(const std::string& title) override;
    bool setForeground(WindowHandle window) override;
    WindowProc replaceWindowProc(WindowHandle window, WindowProc proc) override;

  private:
    struct Window {
        std::string title;
        WindowProc proc; // empty: the default procedure, which answers 0
    };
    std::map<std::string, std::uint32_t> registered_;
    std::map<WindowHandle, Window> windows_;
    std::vector<SentMessage> sent_;
    WindowHandle foreground_ = 0;
    WindowHandle next_ = 0x1000;
};

} // namespace os::fake
