// The registry in memory: keys by root and path (letter case ignored, as the system does),
// string values, and keys that cannot be created, opened or changed, as without write access.
#pragma once

#include "os/Registry.h"

#include <map>
#include <set>
#include <string>

namespace os::fake {

class FakeRegistry : public Registry {
  public:
    FakeRegistry& addKey(RegistryRoot root, const std::string& path);
    FakeRegistry& setString(RegistryRoot root, const std::string& path, const std::string& name,
                            const std::string& data);
    // Creating this key (or one below it) fails, as without write access to the root.
    FakeRegistry& denyCreate(RegistryRoot root, const std::string& path);
    // Opening this key fails although it exists.
    FakeRegistry& denyOpen(RegistryRoot root, const std::string& path);
    // The key opens, but its values cannot be written or deleted (a value the system's policy
    // guards); reading them goes on.
    FakeRegistry& denyChange(RegistryRoot root, const std::string& path);

    bool hasKey(RegistryRoot root, const std::string& path) const;
    // The value's data, or nothing.
    std::optional<std::string> value(RegistryRoot root, const std::string& path, const std::string& name) const;
    int openKeys() const { return static_cast<int>(open_.size()); }
    std::string toString() const;

    bool createKey(RegistryRoot root, const std::string& path) override;
    Key openKey(RegistryRoot root, const std::string& path) override;
    void closeKey(Key key) override;
    bool writeString(Key key, const std::string& name, const std::string& data) override;
    std::optional<std::string> readString(Key key, const std::string& name) override;
    bool valueExists(Key key, const std::string& name) override;
    bool deleteValue(Key key, const std::string& name) override;

  private:
    using KeyId = std::pair<RegistryRoot, std::string>; // path folded to lower case
    static KeyId id(RegistryRoot root, const std::string& path);
    static bool below(const std::string& path, const std::string& top);

    std::map<KeyId, std::map<std::string, std::pair<std::string, std::string>>> keys_; // lower name -> (name, data)
    std::set<KeyId> denyCreate_, denyOpen_, denyChange_;
    std::map<Key, KeyId> open_;
    Key next_ = 1;
};

} // namespace os::fake
