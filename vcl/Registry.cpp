/*
 * Wraps one open key of the os registry layer: OpenKey closes any previous key, opens a new one
 * under root_ and keeps its handle in current_, where 0 means no key is open. Every value call
 * goes to that handle.
 */
#include "vcl/Registry.h"

#include "os/Seam.h"

namespace vcl {

namespace {
// Strips all leading backslashes, so a key of only backslashes gives an empty path.
std::string fromRoot(const std::string& key) {
    size_t begin = key.find_first_not_of('\\');
    return begin == std::string::npos ? std::string() : key.substr(begin);
}
} // namespace

// Closing first keeps an open handle from outliving the change of root.
void TRegistry::setRootKey(os::RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    CloseKey();
    auto& registry = os::get<os::Registry>();
    std::string path = fromRoot(key);
    // A failed create throws before any open; without canCreate a missing key just leaves current_
    // 0 and returns false.
    if (canCreate && !registry.createKey(root_, path))
        throw ERegistryException("Failed to create key " + key);
    current_ = registry.openKey(root_, path);
    return current_ != 0;
}

void TRegistry::CloseKey() {
    if (current_ != 0) {
        os::get<os::Registry>().closeKey(current_);
        current_ = 0;
    }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    if (current_ == 0 || !os::get<os::Registry>().writeString(current_, name, value))
        throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string TRegistry::ReadString(const std::string& name) {
    if (current_ == 0)
        return {};
    return os::get<os::Registry>().readString(current_, name).value_or(std::string());
}

bool TRegistry::ValueExists(const std::string& name) {
    return current_ != 0 && os::get<os::Registry>().valueExists(current_, name);
}

bool TRegistry::DeleteValue(const std::string& name) {
    return current_ != 0 && os::get<os::Registry>().deleteValue(current_, name);
}

} // namespace vcl
