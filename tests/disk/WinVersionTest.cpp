/*
 * Checks GetWinVersion and GetOSFamily against a fake version source. Each table row sets the
 * basic record (platform, major, minor, build, CSD text) and, unless refused, the extended record
 * (product type, suite mask). The test then compares the name, platform, service pack, numbers and
 * derived build. It also counts how often each record was asked for. Further tests show that
 * nothing is cached between calls and that GetOSFamily leaves its argument untouched for platforms
 * it does not know.
 */
#include "DiskFixture.h"

#include <optional>

namespace {

// The inputs come first, then the expected outputs. expectedBuild differs from build where the
// platform masks or drops it.
struct VersionCase {
    std::uint32_t platform, major, minor, build;
    const char* csd;
    // Empty means the extended record is never set in the fake.
    std::optional<std::pair<std::uint8_t, std::uint16_t>> extended; // product type, suite mask
    const char* name;
    const char* platformText;
    const char* servicePack;
    std::uint32_t expectedBuild;
};

constexpr auto refused = std::nullopt;
// The suite mask defaults to 0, so ext(3) is product type 3 with no suite bits.
std::optional<std::pair<std::uint8_t, std::uint16_t>> ext(std::uint8_t pt, std::uint16_t sm = 0) {
    return std::make_pair(pt, sm);
}

const char* const longhorn = "Windows NT 6 Beta - \"Longhorn\"";

// Examples: on 9x, build 040003B6h keeps 03B6h, CSD "C" or "c" names OSR2, "B" or "BC" names
// Service Pack 1, and minor 20 gives no name and build 0. NT 4.0 type 3 gives Server and type 2
// adds nothing. Suite 4h adds BackOffice Server. On 5.2, suite 482h still gives Enterprise
// Edition. Minor 10 of 5, and majors 0, 2 and 100 give no name, while 7 to 99 give Future Windows
// Version.
const VersionCase versionCases[] = {
    {0, 3, 10, 7, "", refused, "Windows 3.x + Win32", "", "", 0},
    // Windows 95, 98 and ME: only the low 16 bits of the build count.
    {1, 4, 0, 0x040003B6, "", refused, "Windows 95 Original", "9x", "", 0x03B6},
    {1, 4, 0, 0x040003B6, " C", refused, "Windows 95 OSR2", "9x", "", 0x03B6},
    {1, 4, 0, 0x040003B6, "c", refused, "Windows 95 OSR2", "9x", "", 0x03B6},
    {1, 4, 0, 0x040003B6, " B", refused, "Windows 95 with Service Pack 1", "9x", "Service Pack 1", 0x03B6},
    {1, 4, 0, 0x040003B6, "BC", refused, "Windows 95 with Service Pack 1", "9x", "Service Pack 1", 0x03B6},
    {1, 4, 10, 0x040A07CE, "", refused, "Windows 98", "9x", "", 0x07CE},
    {1, 4, 10, 0x040A08AE, " A ", refused, "Windows 98 Second Edition", "9x", "", 0x08AE},
    {1, 4, 10, 0x040A08AE, "a", refused, "Windows 98 Second Edition", "9x", "", 0x08AE},
    {1, 4, 90, 0x045A0BB8, "", refused, "Windows ME", "9x", "", 0x0BB8},
    {1, 4, 20, 0x04140001, "", refused, "", "9x", "", 0},
    // NT 3.x
    {2, 3, 0, 100, "", ext(1), "Windows NT 3.0", "NT", "", 100},
    {2, 3, 1, 511, "", ext(1), "Windows NT 3.1", "NT", "", 511},
    {2, 3, 5, 807, "", ext(1), "Windows NT 3.5", "NT", "", 807},
    {2, 3, 51, 1057, "Service Pack 5", ext(1), "Windows NT 3.51 with Service Pack 5", "NT", "Service Pack 5",
     1057},
    {2, 3, 2, 900, "Service Pack 3", refused, " with Service Pack 3", "NT", "Service Pack 3", 900},
    {2, 3, 2, 900, "", refused, "", "NT", "", 900},
    // NT 4.0: a server first takes the workstation name, later suite bits win.
    {2, 4, 0, 1381, "Service Pack 6", refused, "Windows NT 4.0 with Service Pack 6", "NT", "Service Pack 6",
     1381},
    {2, 4, 0, 1381, "", ext(1), "Windows NT 4.0 Workstation", "NT", "", 1381},
    {2, 4, 0, 1381, "", ext(3), "Windows NT 4.0 Server", "NT", "", 1381},
    {2, 4, 0, 1381, "", ext(2), "Windows NT 4.0", "NT", "", 1381},
    {2, 4, 0, 1381, "", ext(3, 0x4), "Windows NT 4.0 Server w/ BackOffice Server", "NT", "", 1381},
    {2, 4, 0, 1381, "", ext(3, 0x1), "Windows NT 4.0 Server w/ BackOffice Small-Business Server", "NT", "",
     1381},
    {2, 4, 0, 1381, "", ext(2, 0x21), "Windows NT 4.0 Server w/ BackOffice Small-Business Server (Rest.)",
     "NT", "", 1381},
    {2, 4, 0, 1381, "", ext(3, 0x5), "Windows NT 4.0 Server w/ BackOffice Small-Business Server", "NT", "",
     1381},
    // 2000
    {2, 5, 0, 2195, "", refused, "Windows 2000", "NT", "", 2195},
    {2, 5, 0, 2195, "", ext(1), "Windows 2000 Professional", "NT", "", 2195},
    {2, 5, 0, 2195, "", ext(3), "Windows 2000 Server", "NT", "", 2195},
    {2, 5, 0, 2195, "", ext(2), "Windows 2000", "NT", "", 2195},
    {2, 5, 0, 2195, "", ext(3, 0x80), "Windows 2000 Datacenter Server", "NT", "", 2195},
    {2, 5, 0, 2195, "Service Pack 4", ext(3, 0x2), "Windows 2000 Advanced Server with Service Pack 4", "NT",
     "Service Pack 4", 2195},
    {2, 5, 0, 2195, "", ext(3, 0x82), "Windows 2000 Advanced Server", "NT", "", 2195},
    // XP
    {2, 5, 1, 2600, "", refused, "Windows XP", "NT", "", 2600},
    {2, 5, 1, 2600, "Service Pack 2", ext(1), "Windows XP Professional with Service Pack 2", "NT",
     "Service Pack 2", 2600},
    {2, 5, 1, 2600, "", ext(3), "Windows 2003 Server", "NT", "", 2600},
    {2, 5, 1, 2600, "", ext(1, 0x200), "Windows XP Home Edition", "NT", "", 2600},
    {2, 5, 1, 2600, "", ext(3, 0x2), "Windows 2003 Enterprise Server", "NT", "", 2600},
    // Server 2003: only suite bits count.
    {2, 5, 2, 3790, "", ext(3), "Windows Server 2003", "NT", "", 3790},
    {2, 5, 2, 3790, "", ext(1), "Windows Server 2003", "NT", "", 3790},
    {2, 5, 2, 3790, "", ext(3, 0x400), "Windows Server 2003 Web Edition", "NT", "", 3790},
    {2, 5, 2, 3790, "", ext(3, 0x80), "Windows Server 2003 Datacenter Edition", "NT", "", 3790},
    {2, 5, 2, 3790, "", ext(3, 0x2), "Windows Server 2003 Enterprise Edition", "NT", "", 3790},
    {2, 5, 2, 3790, "", ext(3, 0x482), "Windows Server 2003 Enterprise Edition", "NT", "", 3790},
    {2, 5, 3, 1, "", ext(1), "Future Windows Version", "NT", "", 1},
    {2, 5, 9, 1, "", ext(1), "Future Windows Version", "NT", "", 1},
    {2, 5, 10, 1, "", ext(1), "", "NT", "", 1},
    // Later systems
    {2, 6, 0, 6000, "", ext(1), longhorn, "NT", "", 6000},
    {2, 6, 1, 7601, "Service Pack 1", ext(3, 0x2), "Windows NT 6 Beta - \"Longhorn\" with Service Pack 1",
     "NT", "Service Pack 1", 7601},
    {2, 7, 0, 1, "", ext(1), "Future Windows Version", "NT", "", 1},
    {2, 10, 0, 19045, "", ext(1), "Future Windows Version", "NT", "", 19045},
    {2, 99, 0, 1, "", ext(1), "Future Windows Version", "NT", "", 1},
    {2, 100, 0, 1, "", ext(1), "", "NT", "", 1},
    {2, 2, 0, 1, "", ext(1), "", "NT", "", 1},
    {2, 0, 0, 1, "", ext(1), "", "NT", "", 1},
    {2, 0x0A, 0, 0x80004A61u, "", ext(1), "Future Windows Version", "NT", "", 0x80004A61u},
    // An unknown platform sets nothing but the version numbers.
    {3, 5, 1, 2600, "Service Pack 2", ext(1), "", "", "", 0},
};

// Lets the test framework name a failing row by its inputs and expected name.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "platform " << c.platform << " version " << c.major << "." << c.minor << " csd \"" << c.csd
        << "\" -> \"" << c.name << "\"";
}

class GetWinVersionTable : public DiskFixture, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(GetWinVersionTable, NamesTheSystem) {
    const VersionCase& c = GetParam();
    version.setBasic(c.platform, c.major, c.minor, c.build, c.csd);
    if (c.extended) version.setExtended(c.extended->first, c.extended->second);
    disk::TWinVersion v;
    // The fake is set before the call, since GetWinVersion reads the system on every call.
    disk::GetWinVersion(v);
    EXPECT_EQ(v.Name, c.name) << state();
    EXPECT_EQ(v.Platform, c.platformText);
    EXPECT_EQ(v.ServicePack, c.servicePack);
    EXPECT_EQ(v.Major, c.major);
    EXPECT_EQ(v.Minor, c.minor);
    EXPECT_EQ(v.Build, c.expectedBuild);
    // The extended record is asked on the NT family only.
    EXPECT_EQ(version.extendedQueries(), c.platform == 2 ? 1 : 0);
    // Both programs tell 95/98/ME by the first ten characters of the name.
    const std::string head = v.Name.substr(0, 10);
    // Empty names, as for 9x minor 20, count as not 9x. Other platforms must never produce one of
    // the three heads.
    const bool looks9x = head == "Windows 95" || head == "Windows 98" || head == "Windows ME";
    EXPECT_EQ(looks9x, c.platform == 1 && !v.Name.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryRow, GetWinVersionTable, ::testing::ValuesIn(versionCases));

using GetWinVersionTest = DiskFixture;

// The name splits as "Windows NT 6 Beta - " (20 characters) plus the quoted word (10), giving 30.
TEST_F(GetWinVersionTest, LonghornNameIsThirtyCharacters) {
    version.setBasic(2, 6, 0, 6000, "");
    disk::TWinVersion v;
    disk::GetWinVersion(v);
    EXPECT_EQ(v.Name.size(), 30u) << v.Name;
    EXPECT_EQ(v.Name.front(), 'W');
    EXPECT_EQ(v.Name.substr(20), "\"Longhorn\"");
}

// Two calls make two basic queries, and the second name follows the changed system.
TEST_F(GetWinVersionTest, AsksTheSystemAtEveryCall) {
    disk::TWinVersion v;
    version.windows98();
    disk::GetWinVersion(v);
    EXPECT_EQ(v.Name, "Windows 98 Second Edition");
    version.windowsXP();
    disk::GetWinVersion(v);
    EXPECT_EQ(v.Name, "Windows XP Professional with Service Pack 2");
    EXPECT_EQ(version.basicQueries(), 2);
}

struct FamilyCase {
    std::uint32_t platform;
    const char* family;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << "platform " << c.platform;
}

class GetOSFamilyTable : public DiskFixture, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(GetOSFamilyTable, NamesThePlatform) {
    // Version 4.0 is fixed, so only the platform changes between rows.
    version.setBasic(GetParam().platform, 4, 0);
    // The preset text shows whether GetOSFamily wrote anything. Platforms 3 and FFFFFFFFh leave it
    // as it was.
    std::string family = "caller's text";
    disk::GetOSFamily(family);
    EXPECT_EQ(family, GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(EveryPlatform, GetOSFamilyTable,
                         ::testing::Values(FamilyCase{0, "Win32S"}, FamilyCase{1, "9x"}, FamilyCase{2, "NT"},
                                           FamilyCase{3, "caller's text"},
                                           FamilyCase{0xFFFFFFFF, "caller's text"}));

} // namespace
