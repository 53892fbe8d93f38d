// The notification area in memory: the icons in it and every call that added or removed one.
#pragma once

#include "os/Tray.h"

#include <string>
#include <vector>

namespace os::fake {

class FakeTray : public Tray {
  public:
    bool refuse = false;
    // Icons in the notification area now, and every add and remove in order ("add", "remove").
    std::vector<TrayIcon> icons;
    std::vector<std::string> calls;

    bool add(const TrayIcon& icon) override;
    bool remove(const TrayIcon& icon) override;
};

} // namespace os::fake
