// Process priority and power-off over Win32.
#include <windows.h>

#include "os/Power.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

namespace os::win32 {

namespace {

class Win32Power : public Power {
  public:
    void setPriorityClass(std::uint32_t priorityClass) override {
        SetPriorityClass(GetCurrentProcess(), priorityClass);
    }
    // Enables the shutdown privilege on the process token so that a later powerOff can succeed;
    // the result is true only if the lookup, the adjustment and the check after it all pass.
    bool enableShutdownPrivilege() override {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
            return false;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // AdjustTokenPrivileges reports success even when it assigned nothing, so the last error
        // is also checked: ERROR_NOT_ALL_ASSIGNED means the token does not hold the privilege.
        bool enabled =
            LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
            GetLastError() == ERROR_SUCCESS;
        // The token is closed on both outcomes; only the early return skips this step, and it
        // happens when no handle was opened.
        CloseHandle(token);
        return enabled;
    }
    void powerOff() override { ExitWindowsEx(EWX_POWEROFF, 0); }
};

} // namespace

void installPower() {
    static Win32Power power;
    install<Power>(&power);
}

} // namespace os::win32
