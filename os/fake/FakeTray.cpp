/*
 * Each add and remove is recorded before refuse is checked, so a refused call still shows in
 * calls.
 */
#include "os/fake/FakeTray.h"

#include <algorithm>

namespace os::fake {

bool FakeTray::add(const TrayIcon& icon) {
    calls.push_back("add");
    if (refuse) return false;
    icons.push_back(icon);
    return true;
}

bool FakeTray::remove(const TrayIcon& icon) {
    calls.push_back("remove");
    // An icon matches by window and id alone, and its other fields are ignored.
    auto it = std::find_if(icons.begin(), icons.end(),
                           [&](const TrayIcon& i) { return i.window == icon.window && i.id == icon.id; });
    if (refuse || it == icons.end()) return false;
    icons.erase(it);
    return true;
}

} // namespace os::fake
