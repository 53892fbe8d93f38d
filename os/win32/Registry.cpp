// The registry over the Win32 registry calls, with the access the class library's registry
// object asks for (all access).
#include <windows.h>

#include "os/Registry.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <vector>

namespace os::win32 {

namespace {

// Maps the portable root to its predefined handle; a value outside the five cases falls back to
// HKEY_CURRENT_USER.
HKEY rootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    }
    return HKEY_CURRENT_USER;
}

// A Key is the HKEY that openKey returned, cast back; 0 marks a failed open.
HKEY hkey(Registry::Key key) { return reinterpret_cast<HKEY>(key); }

class Win32Registry : public Registry {
  public:
    // Creates the key, or opens it if it exists, and closes it at once; a caller reopens it with
    // openKey to use it.
    bool createKey(RegistryRoot root, const std::string& path) override {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(rootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // The caller owns the returned key and must hand it to closeKey; a result of 0 must not be
    // used.
    Key openKey(RegistryRoot root, const std::string& path) override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(rootKey(root), path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return 0;
        return reinterpret_cast<Key>(key);
    }

    void closeKey(Key key) override { RegCloseKey(hkey(key)); }

    bool writeString(Key key, const std::string& name, const std::string& data) override {
        // The size counts the terminating NUL, so "abc" is stored as 4 bytes.
        return RegSetValueExA(hkey(key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
    }

    // Queries twice: first for the type and byte size, then for the data. The buffer holds that
    // size plus one zero, so a value stored without its NUL still ends as a C string.
    std::optional<std::string> readString(Key key, const std::string& name) override {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(hkey(key), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        // Only the two string types are read; REG_EXPAND_SZ comes back with its variables
        // unexpanded.
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return std::nullopt;
        std::vector<char> data(size + 1, '\0');
        if (RegQueryValueExA(hkey(key), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return std::string(data.data()); // up to the terminating NUL
    }

    bool valueExists(Key key, const std::string& name) override {
        // With every output pointer null, the query asks only whether the name is present.
        return RegQueryValueExA(hkey(key), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    bool deleteValue(Key key, const std::string& name) override {
        return RegDeleteValueA(hkey(key), name.c_str()) == ERROR_SUCCESS;
    }
};

} // namespace

void installRegistry() {
    static Win32Registry registry;
    install<Registry>(&registry);
}

} // namespace os::win32
