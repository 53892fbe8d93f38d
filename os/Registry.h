// The system registry: keys below a root, string values in them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

class Registry {
  public:
    using Key = std::uintptr_t; // an open key; 0 is none

    virtual ~Registry() = default;
    // Creates the key `path` (with every missing key above it) unless it exists; false when it
    // cannot be created (no write access to the root). The path has no leading backslash.
    virtual bool createKey(RegistryRoot root, const std::string& path) = 0;
    // Opens an existing key for reading and writing; 0 when it does not exist or access is denied.
    virtual Key openKey(RegistryRoot root, const std::string& path) = 0;
    virtual void closeKey(Key key) = 0;
    // Writes a string value (REG_SZ); false on failure.
    virtual bool writeString(Key key, const std::string& name, const std::string& data) = 0;
    // The data of a string value; nothing when the value is absent or holds no string.
    virtual std::optional<std::string> readString(Key key, const std::string& name) = 0;
    virtual bool valueExists(Key key, const std::string& name) = 0;
    // Deletes a value; false when it was absent or cannot be deleted.
    virtual bool deleteValue(Key key, const std::string& name) = 0;
};

} // namespace os
