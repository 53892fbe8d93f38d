/*
 * Reports the running Windows version through GetVersionExA. basicVersion fills the plain record
 * with major, minor, build, platform and service-pack text. extendedVersion asks again with the
 * larger record for the suite mask and product type, and gives nothing when the call fails.
 */
#include "os/Version.h"

#include "os/Seam.h"
#include "os/win32/Install.h"

#include <windows.h>

#include <cstring>

namespace os::win32 {

namespace {

// The sizes written to dwOSVersionInfoSize below are literals, so these asserts tie them to the
// actual structures.
static_assert(sizeof(OSVERSIONINFOA) == 148);
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

class Win32Version : public Version {
  public:
    BasicVersion basicVersion() override {
        OSVERSIONINFOA info;
        std::memset(&info, 0, sizeof info);
        info.dwOSVersionInfoSize = 148;
        GetVersionExA(&info);
        BasicVersion v;
        v.major = info.dwMajorVersion;
        v.minor = info.dwMinorVersion;
        v.build = info.dwBuildNumber;
        v.platformId = info.dwPlatformId;
        // strnlen stops at the array's size, so a text that fills szCSDVersion with no NUL is
        // still read within its bounds.
        v.csd.assign(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof info.szCSDVersion));
        return v;
    }

    std::optional<ExtendedVersion> extendedVersion() override {
        OSVERSIONINFOEXA info;
        std::memset(&info, 0, sizeof info);
        info.dwOSVersionInfoSize = 156;
        // The size field tells the call to fill the extended structure; if the call fails, the
        // result is nullopt.
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return std::nullopt;
        return ExtendedVersion{info.wSuiteMask, info.wProductType};
    }
};

} // namespace

void installVersion() {
    static Win32Version version;
    install<Version>(&version);
}

} // namespace os::win32
