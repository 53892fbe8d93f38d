/*
 * Loads a dynamic library by name and finds its exported symbols by name. Each loaded module is
 * held by an object that frees it when destroyed, so a symbol it returns is usable only while that
 * object lives; a failed load gives null.
 */
#include "os/DynamicLibrary.h"

#include <windows.h>

#include "os/Seam.h"
#include "os/win32/Install.h"

namespace os::win32 {
namespace {

class Win32Library final : public DynamicLibrary {
  public:
    explicit Win32Library(HMODULE module) : module_(module) {}
    ~Win32Library() override { FreeLibrary(module_); }
    // Copying is deleted because two copies would each free the same module.
    Win32Library(const Win32Library&) = delete;
    Win32Library& operator=(const Win32Library&) = delete;

    LibrarySymbol find(const std::string& name) const override {
        return reinterpret_cast<LibrarySymbol>(GetProcAddress(module_, name.c_str()));
    }

  private:
    HMODULE module_;
};

class Win32LibraryLoader final : public DynamicLibraryLoader {
  public:
    std::unique_ptr<DynamicLibrary> load(const std::string& name) override {
        HMODULE module = LoadLibraryA(name.c_str());
        if (!module) return nullptr;
        return std::make_unique<Win32Library>(module);
    }
};

} // namespace

void installDynamicLibrary() {
    static Win32LibraryLoader loader;
    install<DynamicLibraryLoader>(&loader);
}

} // namespace os::win32
