// The registry object over the os seam's registry.
#pragma once

#include "os/Registry.h"
#include "vcl/Types.h"

#include <string>

namespace vcl {

class ERegistryException : public Exception {
  public:
    using Exception::Exception;
};

// The roots by their system names (left out where the system's own header already defines them).
#ifndef HKEY_LOCAL_MACHINE
constexpr os::RegistryRoot HKEY_CURRENT_USER = os::RegistryRoot::CurrentUser;
constexpr os::RegistryRoot HKEY_LOCAL_MACHINE = os::RegistryRoot::LocalMachine;
#endif

class TRegistry {
  public:
    TRegistry() = default;
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    os::RegistryRoot rootKey() const { return root_; }
    void setRootKey(os::RegistryRoot root);
    // Opens the key (a leading backslash names it from the root); with canCreate a missing key
    // is created first, and a key that cannot be created raises ERegistryException
    // "Failed to create key <key>". False when the key cannot be opened.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool hasCurrentKey() const { return current_ != 0; }
    // Writes a string value into the open key; ERegistryException "Failed to set data for '<name>'"
    // when the system refuses.
    void WriteString(const std::string& name, const std::string& value);
    // The string value; empty when it is absent.
    std::string ReadString(const std::string& name);
    bool ValueExists(const std::string& name);
    // Deletes a value; false when it was absent.
    bool DeleteValue(const std::string& name);

  private:
    os::RegistryRoot root_ = os::RegistryRoot::CurrentUser;
    os::Registry::Key current_ = 0;
};

} // namespace vcl
