/*
 * Tests of the volume queries GetMediaIdentifier and GetDriveInfo against fake drives. VolumeTest
 * starts each test on Windows XP with a filled C: and an A: without a medium. The fake drive set
 * logs every query as a line such as "identity c:\", "bytes C:\" or "clusters C:\", so tests check
 * which root was asked and in what order. Some tests put a replacement volume source in place with
 * os::Scoped for their own scope. NinexAdjustment sets the platform per case to check how cluster
 * sizes of large volumes are reduced.
 */
#include "DiskFixture.h"

#include <algorithm>

namespace {

using disk::TDriveInfo;
using disk::TMediaIdentifier;

// A record no query would give, to see what a routine leaves of it.
TDriveInfo scribbled() {
    // Every field is nonzero, so a test can see which fields a routine overwrote and compare the
    // rest with the all-zero TDriveInfo{}.
    return TDriveInfo{1, 2, 3, 4, 5, 6, 7};
}

class VolumeTest : public DiskFixture {
  protected:
    VolumeTest() {
        version.windowsXP();
        // 512 bytes a sector and 8 sectors a cluster give 4096 bytes a cluster; 2000000 clusters
        // give 8192000000 total bytes, which is more than 32 bits hold.
        drives.addDrive('C').setIdentity(0x1A2B3C4D, "SYSTEM", "NTFS").setGeometry(512, 8, 2000000, 500000);
        drives.addDrive('A').removeMedium();
    }

    std::vector<std::string> asked() const { return drives.log(); }
};

TEST_F(VolumeTest, MediaIdentifierGivesSerialLabelAndFileSystem) {
    TMediaIdentifier m;
    disk::GetMediaIdentifier('c', m);
    EXPECT_EQ(m.Serial, 0x1A2B3C4Du);
    EXPECT_EQ(m.VolumeName, "SYSTEM");
    EXPECT_EQ(m.FileSystem, "NTFS");
    // The root is built from the letter as given, lower case included, and a single identity query
    // is made.
    EXPECT_EQ(asked(), std::vector<std::string>{"identity c:\\"});
}

TEST_F(VolumeTest, VolumeWithoutLabelKeepsSerialAndFileSystem) {
    drives.addDrive('D').setIdentity(77, "", "FAT32");
    // The record starts with old values, so the test shows that an empty label overwrites them
    // rather than being skipped.
    TMediaIdentifier m{9, "old", "old"};
    disk::GetMediaIdentifier('D', m);
    EXPECT_EQ(m.Serial, 77u);
    EXPECT_EQ(m.VolumeName, "");
    EXPECT_EQ(m.FileSystem, "FAT32");
}

TEST_F(VolumeTest, NoMediumOrNoDriveClearsEverything) {
    for (char letter : {'A', 'Z'}) {
        TMediaIdentifier m{9, "old", "old"};
        disk::GetMediaIdentifier(letter, m);
        EXPECT_EQ(m.Serial, 0u) << letter;
        EXPECT_EQ(m.VolumeName, "") << letter;
        EXPECT_EQ(m.FileSystem, "") << letter;

        TDriveInfo info = scribbled();
        disk::GetDriveInfo(std::string(1, letter) + ":\\", info);
        // An absent medium and an unknown letter both give the all-zero record.
        EXPECT_EQ(info, TDriveInfo{}) << letter << "\n" << state();
    }
}

TEST_F(VolumeTest, GeometryOfTheVolume) {
    TDriveInfo info;
    disk::GetDriveInfo("C:\\", info);
    EXPECT_EQ(info.BytesPerSector, 512u);
    EXPECT_EQ(info.SectorsPerCluster, 8u);
    EXPECT_EQ(info.BytesPerCluster, 4096u);
    EXPECT_EQ(info.TotalClusters, 2000000u);
    EXPECT_EQ(info.FreeClusters, 500000u);
    // 2000000 × 4096 = 8192000000 only fits because the byte totals are 64-bit.
    EXPECT_EQ(info.TotalBytes, 2000000ull * 4096);
    EXPECT_EQ(info.FreeBytes, 500000ull * 4096);
}

TEST_F(VolumeTest, OneLetterAsksTheSameRootAsLetterColonBackslash) {
    TDriveInfo byLetter, byRoot;
    disk::GetDriveInfo("C", byLetter);
    disk::GetDriveInfo("C:\\", byRoot);
    EXPECT_EQ(byLetter, byRoot);
    EXPECT_NE(byLetter, TDriveInfo{});
    const auto log = asked();
    // Each form makes its own cluster query on the same "C:\" root, so the log holds that line
    // twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "clusters C:\\"), 2) << state();
}

TEST_F(VolumeTest, FolderPathAsksItsDriveRoot) {
    TDriveInfo info;
    disk::GetDriveInfo("C:\\Windows\\System32", info);
    EXPECT_EQ(info.TotalClusters, 2000000u);
    // The folder is cut back to its drive root, and the byte query comes before the cluster query.
    EXPECT_EQ(asked(), (std::vector<std::string>{"bytes C:\\", "clusters C:\\"}));
}

TEST_F(VolumeTest, LetterAndColonIsAskedWhole) {
    TDriveInfo info;
    // Without a trailing backslash, "C:" goes to both queries unchanged.
    disk::GetDriveInfo("C:", info);
    EXPECT_EQ(asked(), (std::vector<std::string>{"bytes C:", "clusters C:"}));
}

TEST_F(VolumeTest, EmptyPathLeavesTheRecordAndAsksNothing) {
    TDriveInfo info = scribbled();
    disk::GetDriveInfo("", info);
    EXPECT_EQ(info, scribbled());
    EXPECT_TRUE(asked().empty());
}

TEST_F(VolumeTest, NetworkPathGivesZerosAndConnectsNothing) {
    TDriveInfo info = scribbled();
    // A UNC path gives zeros without any query, so no network share is contacted.
    disk::GetDriveInfo("\\\\server\\share\\", info);
    EXPECT_EQ(info, TDriveInfo{});
    EXPECT_TRUE(asked().empty()) << state();
}

// Bytes per cluster beyond 32 bits cannot be given: wrapped they would size a buffer too small
// for one cluster. Such a geometry is no readable medium; the largest that fits is given whole.
TEST_F(VolumeTest, AGeometryWhoseClusterBytesOverflowIsGivenAsNoMedium) {
    // 0x10000 bytes × 0x10000 sectors is 2^32, one past the 32-bit range; 0x10000 × 0xFFFF =
    // 0xFFFF0000 still fits.
    for (std::uint32_t sectorsPerCluster : {0x10000u, 0x10001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(sectorsPerCluster);
        drives.addDrive('E').setGeometry(0x10000, sectorsPerCluster, 4, 1);
        TDriveInfo info = scribbled();
        disk::GetDriveInfo("E:\\", info);
        EXPECT_EQ(info, TDriveInfo{});
    }
    drives.addDrive('E').setGeometry(0x10000, 0xFFFF, 4, 1);
    TDriveInfo info;
    disk::GetDriveInfo("E:\\", info);
    EXPECT_EQ(info.BytesPerCluster, 0xFFFF0000u);
}

// The byte query refused while the cluster query answers: only its own figures are 0.
class BytesRefused : public os::fake::FakeVolumes {
  public:
    using FakeVolumes::FakeVolumes;
    // Only the byte query is overridden; the cluster query still answers from the wrapped drive
    // set.
    std::optional<os::VolumeBytes> spaceInBytes(const std::string&) override { return std::nullopt; }
};

TEST_F(VolumeTest, AFailedQueryLeavesOnlyItsFiguresZero) {
    os::fake::FakeDriveSet drivesOfTheTest;
    drivesOfTheTest.addDrive('C').setGeometry(512, 8, 1000, 10);
    BytesRefused refusing(drivesOfTheTest);
    os::Scoped<os::Volumes> slot(refusing);
    TDriveInfo info = scribbled();
    disk::GetDriveInfo("C", info);
    // The cluster figures and the bytes per cluster derived from them stay; only the two byte
    // totals, which come from the refused query, are 0.
    EXPECT_EQ(info, (TDriveInfo{4096, 512, 8, 1000, 10, 0, 0}));
}

struct AdjustCase {
    std::uint32_t platform;
    std::uint64_t totalBytes;
    std::uint32_t sectorsPerCluster;
    std::uint32_t expectedSectorsPerCluster;
};

// Lets gtest print a failing case by its platform, size and cluster size instead of as raw bytes.
void PrintTo(const AdjustCase& c, std::ostream* os) {
    *os << "platform " << c.platform << ", " << c.totalBytes << " bytes, " << c.sectorsPerCluster
        << " sectors/cluster";
}

class NinexAdjustment : public DiskFixture, public ::testing::WithParamInterface<AdjustCase> {};

// Windows 95/98/ME shrink the cluster size of volumes above 7FFFFFFFh bytes by four,
// an exact half going to the even neighbour; the cluster counts stay as given.
TEST_P(NinexAdjustment, SectorsPerCluster) {
    const AdjustCase& c = GetParam();
    version.setBasic(c.platform, 4, 10);
    // The cluster counts 65535 and 1234 are checked below to come back unchanged while the sectors
    // per cluster change.
    drives.addDrive('D').setGeometry(512, c.sectorsPerCluster, 65535, 1234).setSpaceInBytes(c.totalBytes, 99);
    TDriveInfo info;
    disk::GetDriveInfo("D:\\", info);
    EXPECT_EQ(info.SectorsPerCluster, c.expectedSectorsPerCluster);
    EXPECT_EQ(info.BytesPerCluster, c.expectedSectorsPerCluster * 512);
    EXPECT_EQ(info.TotalClusters, 65535u);
    EXPECT_EQ(info.FreeClusters, 1234u);
    EXPECT_EQ(info.TotalBytes, c.totalBytes);
}

constexpr std::uint64_t eightGB = 8ull << 30;

INSTANTIATE_TEST_SUITE_P(Cases, NinexAdjustment,
                         ::testing::Values(AdjustCase{1, 0x7FFFFFFF, 64, 64}, // exactly 7FFFFFFFh: left alone
                                           AdjustCase{1, 0x80000000, 64, 16}, // one byte more
                                           AdjustCase{1, eightGB, 64, 16},    // 8 GB, 64 sectors of 512 bytes
                                           AdjustCase{2, eightGB, 64, 64}, // the same volume on the NT family
                                           AdjustCase{0, eightGB, 64, 64}, // Win32s
                                           AdjustCase{1, eightGB, 1, 0}, AdjustCase{1, eightGB, 2, 0},
                                           AdjustCase{1, eightGB, 3, 1}, AdjustCase{1, eightGB, 4, 1},
                                           AdjustCase{1, eightGB, 6, 2}, AdjustCase{1, eightGB, 10, 2},
                                           AdjustCase{1, eightGB, 14, 4}, AdjustCase{1, eightGB, 128, 32}));

} // namespace
