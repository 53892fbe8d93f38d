// The notification area of the task bar: one icon of a program, its tip and the message its
// window receives for mouse events on it.
#pragma once

#include "os/Messages.h"

#include <cstdint>
#include <string>

namespace os {

// What the program says about its icon. The icon's picture is the program's main icon.
struct TrayIcon {
    WindowHandle window = 0; // receives callbackMessage, the mouse message in lParam
    std::uint32_t id = 0;    // the program's number for the icon
    std::uint32_t flags = 0; // which of message, icon and tip are valid (1, 2, 4)
    std::uint32_t callbackMessage = 0;
    std::string tip; // cut to 63 characters
};

class Tray {
  public:
    virtual ~Tray() = default;
    // Adds the icon to the notification area; false when the shell refuses.
    virtual bool add(const TrayIcon& icon) = 0;
    // Removes the icon of that window and id; false when the shell refuses.
    virtual bool remove(const TrayIcon& icon) = 0;
};

} // namespace os
