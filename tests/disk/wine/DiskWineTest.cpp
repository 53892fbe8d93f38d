// The disk module over the real Win32 adapter, under Wine. The harness maps drive Q: with its
// raw device linked to an image file of a known pattern, and drive R: as a plain folder with
// a label and serial of its own (see tests/disk/CMakeLists.txt).
#include "disk/RawDiskAccess.h"
#include "os/RawVolumes.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// Drive numbers count from A: = 1, so Q: is 17 and R: is 18.
constexpr std::uint8_t driveQ = 'Q' - 64;
constexpr std::uint8_t driveR = 'R' - 64;
// The image is 1 MiB of 512-byte sectors, which is 2048 sectors.
constexpr std::uint32_t kImageSectors = 1048576 / 512;

class Adapter : public ::testing::Environment {
  public:
    // Installs the real Win32 adapters before any test reaches the disk module.
    void SetUp() override { os::win32::installAll(); }
};
// Registered during static initialization. The test framework owns the environment and runs its
// SetUp first.
const auto* const adapter = ::testing::AddGlobalTestEnvironment(new Adapter);

// An unset variable gives an empty string.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Reads the image file directly, not through the drive, as the reference. A read past the end
// shrinks the result to what was read. A failed open records a failure and yields an empty vector.
std::vector<char> imageBytes(std::uint64_t offset, std::size_t length) {
    const std::string path = env("VELMORA_IMAGE_Q_WIN");
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot open the image " << path;
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<char> out(length);
    in.read(out.data(), static_cast<std::streamsize>(length));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

// Every edition name the naming table can give on the NT family.
const char* const ntNames[] = {"Windows NT 3.0",
                               "Windows NT 3.1",
                               "Windows NT 3.5",
                               "Windows NT 3.51",
                               "Windows NT 4.0",
                               "Windows NT 4.0 Workstation",
                               "Windows NT 4.0 Server",
                               "Windows NT 4.0 Server w/ BackOffice Server",
                               "Windows NT 4.0 Server w/ BackOffice Small-Business Server",
                               "Windows NT 4.0 Server w/ BackOffice Small-Business Server (Rest.)",
                               "Windows 2000",
                               "Windows 2000 Professional",
                               "Windows 2000 Server",
                               "Windows 2000 Datacenter Server",
                               "Windows 2000 Advanced Server",
                               "Windows XP",
                               "Windows XP Professional",
                               "Windows 2003 Server",
                               "Windows XP Home Edition",
                               "Windows 2003 Enterprise Server",
                               "Windows Server 2003",
                               "Windows Server 2003 Web Edition",
                               "Windows Server 2003 Datacenter Edition",
                               "Windows Server 2003 Enterprise Edition",
                               "Future Windows Version",
                               "Windows NT 6 Beta - \"Longhorn\""};

TEST(WineVersion, NameComesFromTheTable) {
    disk::TWinVersion v;
    disk::GetWinVersion(v);
    std::string family;
    disk::GetOSFamily(family);
    EXPECT_EQ(family, "NT");
    EXPECT_EQ(v.Platform, "NT");
    // A service pack shows in the name as " with " plus its text after the edition.
    const std::string suffix = v.ServicePack.empty() ? "" : " with " + v.ServicePack;
    const bool named = std::any_of(std::begin(ntNames), std::end(ntNames),
                                   [&](const char* n) { return v.Name == n + suffix; });
    EXPECT_TRUE(named) << "\"" << v.Name << "\" for " << v.Major << "." << v.Minor << " build " << v.Build;
}

TEST(WineSectors, ReadThroughTheDriveEqualsTheImage) {
    // The third start, 2048 − 32 = 2016, reads up to the last sector exactly.
    for (std::uint32_t start : {0u, 1000u, kImageSectors - 32}) {
        std::vector<char> buffer(32 * 512);
        ASSERT_TRUE(disk::ReadSectors(driveQ, start, 32, buffer.data(), buffer.size())) << "sector " << start;
        EXPECT_EQ(buffer, imageBytes(std::uint64_t(start) * 512, buffer.size())) << "sector " << start;
    }
}

TEST(WineSectors, ReadPastTheEndOfTheImageFails) {
    std::vector<char> buffer(32 * 512);
    // 2032 + 32 = 2064 passes the 2048th sector, so the read must fail as a whole.
    EXPECT_FALSE(disk::ReadSectors(driveQ, kImageSectors - 16, 32, buffer.data(), buffer.size()));
}

TEST(WineSectors, WrittenSectorLandsAtItsOffset) {
    // Sectors 4 to 6 are saved, so the test can show that only sector 5 changes.
    const auto before = imageBytes(4 * 512, 3 * 512);
    std::vector<char> sector(512);
    for (std::size_t i = 0; i < sector.size(); ++i)
        sector[i] = static_cast<char>(0xE5 ^ i);
    ASSERT_TRUE(disk::WriteSectors(driveQ, 5, 1, sector.data(), sector.size()));
    EXPECT_EQ(imageBytes(5 * 512, 512), sector);
    // The first 512 saved bytes are sector 4, and the bytes from 1024 on are sector 6.
    EXPECT_EQ(imageBytes(4 * 512, 512), std::vector<char>(before.begin(), before.begin() + 512));
    EXPECT_EQ(imageBytes(6 * 512, 512), std::vector<char>(before.begin() + 1024, before.end()));
    std::vector<char> back(512);
    ASSERT_TRUE(disk::ReadSectors(driveQ, 5, 1, back.data(), back.size()));
    EXPECT_EQ(back, sector);
}

// Asking for the whole volume leaves the handle usable whether the system grants it or not
// (Wine refuses it).
TEST(WineSectors, ExtendedAccessLeavesTheHandleUsable) {
    auto volume = os::get<os::RawVolumes>().open('Q', os::VolumeAccess::Read);
    ASSERT_TRUE(volume);
    // The grant is only recorded, not asserted, since either answer must leave the volume
    // readable.
    const bool granted = volume->allowExtendedAccess();
    ::testing::Test::RecordProperty("granted", granted ? "yes" : "no");
    // Byte 1024 is the start of sector 2.
    ASSERT_TRUE(volume->seek(1024));
    std::vector<char> got(512);
    std::uint32_t done = 0;
    ASSERT_TRUE(volume->read(got.data(), 512, done));
    EXPECT_EQ(done, 512u);
    EXPECT_EQ(got, imageBytes(1024, 512));
}

TEST(WineSectors, NoDeviceRoadOnTheNtFamily) {
    std::vector<char> buffer(512);
    EXPECT_FALSE(disk::ReadSectors9x(driveQ, 0, 1, buffer.data(), buffer.size()));
    // On the NT family the 9x read fails with RawDiskNot9x and never opens the device.
    EXPECT_EQ(disk::RawDiskLastError, disk::RawDiskNot9x);
    EXPECT_EQ(disk::VWin32Handle(), nullptr);
}

TEST(WineVolume, MediaIdentifierGivesTheLabelAndSerial) {
    disk::TMediaIdentifier m;
    // This call takes a drive letter, not a drive number.
    disk::GetMediaIdentifier('R', m);
    EXPECT_EQ(m.Serial, 0x1A2B3C4Du);
    EXPECT_EQ(m.VolumeName, "RESCUE");
    EXPECT_FALSE(m.FileSystem.empty());
}

TEST(WineVolume, DriveInfoGivesTheGeometryOfTheFolder) {
    std::istringstream statfs(env("VELMORA_STATFS_R"));
    std::uint64_t fragment = 0, blocks = 0, freeBlocks = 0;
    // The variable holds three numbers: fragment size, block count and free blocks. The total must
    // equal fragment × blocks.
    ASSERT_TRUE(statfs >> fragment >> blocks >> freeBlocks) << env("VELMORA_STATFS_R");
    disk::TDriveInfo info;
    disk::GetDriveInfo("R:\\", info);
    EXPECT_EQ(info.TotalBytes, fragment * blocks);
    EXPECT_NE(info.BytesPerSector, 0u);
    EXPECT_EQ(info.BytesPerCluster, info.SectorsPerCluster * info.BytesPerSector);
    // The totals must agree both ways: cluster size times cluster count is the volume's bytes.
    EXPECT_EQ(std::uint64_t(info.BytesPerCluster) * info.TotalClusters, info.TotalBytes);
    // Others share the file system while this runs, so free space only stays within the volume.
    EXPECT_LE(info.FreeBytes, info.TotalBytes);
    EXPECT_LE(info.FreeClusters, info.TotalClusters);
    disk::TDriveInfo folder;
    // A path inside the drive must give the same volume geometry as its root.
    disk::GetDriveInfo("R:\\some\\folder", folder);
    EXPECT_EQ(folder.TotalBytes, info.TotalBytes);
    EXPECT_EQ(folder.BytesPerCluster, info.BytesPerCluster);
}

// Registered on its own: sector 8 of Q's image (bytes 4096-4607) cannot be read.
TEST(Unreadable, ReadOverADamagedRangeFails) {
    std::vector<char> buffer(32 * 512);
    // A range that covers sector 8 fails, and so does sector 8 alone. Ranges that touch it on
    // either side, 9 to 40 and 0 to 7, still read.
    EXPECT_FALSE(disk::ReadSectors(driveQ, 0, 32, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::ReadSectors(driveQ, 8, 1, buffer.data(), buffer.size()));
    EXPECT_TRUE(disk::ReadSectors(driveQ, 9, 32, buffer.data(), buffer.size()));
    EXPECT_TRUE(disk::ReadSectors(driveQ, 0, 8, buffer.data(), buffer.size()));
}

} // namespace
