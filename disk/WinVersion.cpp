/*
 * Names the running Windows from the system's version records. GetOSFamily maps the platform id
 * alone to a family text. GetWinVersion first stores major and minor, then hands the 9x platform
 * to nameWindows9x and the NT platform to nameNtFamily. nameWindows9x also sets the build and
 * reads letters in the CSD text; nameNtFamily starts from a base name and lets product-type and
 * suite bits replace it. The results gather in a Naming record and are copied into the caller's
 * record only at the end.
 */
#include "disk/RawDiskAccess.h"

#include "os/Seam.h"
#include "os/Version.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace disk {

namespace {

// Both sides pass through unsigned char before tolower, so bytes above 127 never reach it as
// negative values; "b" matches 'B'.
bool containsIgnoringCase(const std::string& text, char c) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(text.begin(), text.end(), [&](char t) {
        return std::tolower(static_cast<unsigned char>(t)) == static_cast<unsigned char>(lower);
    });
}

// Held apart from the caller's record: a throw before the end leaves Name, Platform and
// ServicePack as the caller had them, while Major and Minor are already written.
struct Naming {
    std::string name;
    std::string platform;
    std::string servicePack;
};

// A minor other than 0, 10 or 90 sets only the platform: the name stays empty and Build is left
// untouched.
void nameWindows9x(const os::BasicVersion& basic, TWinVersion& version, Naming& n) {
    n.platform = "9x";
    const std::string& csd = basic.csd;
    switch (basic.minor) {
    case 0:
        version.Build = basic.build & 0xFFFF;
        // Each later hit overrides the one before: a text with both "B" and "C" is "B".
        if (containsIgnoringCase(csd, 'C')) {
            n.name = "Windows 95 OSR2";
            n.servicePack.clear();
        }
        if (containsIgnoringCase(csd, 'B')) {
            n.name = "Windows 95";
            n.servicePack = "Service Pack 1";
        }
        // Example: a CSD of " C" gives "Windows 95 OSR2" with no service pack; " B" gives "Windows
        // 95", which later becomes "Windows 95 with Service Pack 1".
        if (!containsIgnoringCase(csd, 'C') && !containsIgnoringCase(csd, 'B')) {
            n.name = "Windows 95 Original";
            n.servicePack.clear();
        }
        break;
    case 10:
        version.Build = basic.build & 0xFFFF;
        n.name = containsIgnoringCase(csd, 'A') ? "Windows 98 Second Edition" : "Windows 98";
        n.servicePack.clear();
        break;
    case 90:
        version.Build = basic.build & 0xFFFF;
        n.name = "Windows ME";
        n.servicePack.clear();
        break;
    default:
        break;
    }
}

// Base name by version, then the product-type and suite tests in their order, each hit
// replacing the name; the tests only count when the extended record was given.
std::string nameNtFamily(std::uint32_t major, std::uint32_t minor,
                         const std::optional<os::ExtendedVersion>& ext) {
    // Without the extended record both values are 0 and every test below is false, so the base
    // name stands.
    const unsigned pt = ext ? ext->productType : 0;
    const unsigned sm = ext ? ext->suiteMask : 0;
    const bool workstationBit = ext && (pt & 1) != 0;
    // Product type 1 is a workstation and 3 a server; 3 also sets bit 0, but the server test runs
    // later and wins. Type 2 matches neither test.
    const bool server = ext && (pt & 3) == 3;
    auto suite = [&](unsigned bit) { return ext && (sm & bit) != 0; };
    std::string name;
    switch (major) {
    case 3:
        if (minor == 0)
            name = "Windows NT 3.0";
        else if (minor == 1)
            name = "Windows NT 3.1";
        else if (minor == 5)
            name = "Windows NT 3.5";
        else if (minor == 51)
            name = "Windows NT 3.51";
        break;
    case 4:
        name = "Windows NT 4.0";
        if (workstationBit) name = "Windows NT 4.0 Workstation";
        if (server) name = "Windows NT 4.0 Server";
        if (suite(0x4)) name = "Windows NT 4.0 Server w/ BackOffice Server";
        if (suite(0x1)) name = "Windows NT 4.0 Server w/ BackOffice Small-Business Server";
        if (suite(0x20)) name = "Windows NT 4.0 Server w/ BackOffice Small-Business Server (Rest.)";
        break;
    case 5:
        if (minor == 0) {
            name = "Windows 2000";
            if (workstationBit) name = "Windows 2000 Professional";
            if (server) name = "Windows 2000 Server";
            if (suite(0x80)) name = "Windows 2000 Datacenter Server";
            if (suite(0x2)) name = "Windows 2000 Advanced Server";
        } else if (minor == 1) {
            name = "Windows XP";
            if (workstationBit) name = "Windows XP Professional";
            if (server) name = "Windows 2003 Server";
            if (suite(0x200)) name = "Windows XP Home Edition";
            if (suite(0x2)) name = "Windows 2003 Enterprise Server";
        } else if (minor == 2) {
            name = "Windows Server 2003";
            if (suite(0x400)) name = "Windows Server 2003 Web Edition";
            if (suite(0x80)) name = "Windows Server 2003 Datacenter Edition";
            if (suite(0x2)) name = "Windows Server 2003 Enterprise Edition";
        } else if (minor <= 9) {
            // A major 5 with a minor above 9 keeps an empty name.
            name = "Future Windows Version";
        }
        break;
    case 6:
        name = "Windows NT 6 Beta - \"Longhorn\"";
        break;
    default:
        // Majors from 7 to 99 only; any other unknown major gives an empty name.
        if (major >= 7 && major <= 99) name = "Future Windows Version";
        break;
    }
    return name;
}

} // namespace

void GetOSFamily(std::string& Family) {
    // Only ids 0, 1 and 2 write Family, so a caller's earlier text survives any other id.
    switch (os::get<os::Version>().basicVersion().platformId) {
    case 0:
        Family = "Win32S";
        break;
    case 1:
        Family = "9x";
        break;
    case 2:
        Family = "NT";
        break;
    default:
        break;
    }
}

void GetWinVersion(TWinVersion& Version) {
    // A failure inside (out of memory for a text) ends quietly with what was written so far.
    try {
        auto& versions = os::get<os::Version>();
        const os::BasicVersion basic = versions.basicVersion();
        Version.Major = basic.major;
        Version.Minor = basic.minor;
        Naming n;
        switch (basic.platformId) {
        case 0:
            n.name = "Windows 3.x + Win32";
            break;
        case 1:
            nameWindows9x(basic, Version, n);
            break;
        case 2:
            // On NT the build is kept whole and the CSD text becomes the service pack as it is.
            Version.Build = basic.build;
            n.servicePack = basic.csd;
            n.platform = "NT";
            n.name = nameNtFamily(basic.major, basic.minor, versions.extendedVersion());
            break;
        default:
            break;
        }
        // An empty service pack leaves the bare name; platform 0 gets a name but an empty
        // Platform.
        Version.Name = n.servicePack.empty() ? n.name : n.name + " with " + n.servicePack;
        Version.Platform = n.platform;
        Version.ServicePack = n.servicePack;
    } catch (...) {
    }
}

} // namespace disk
