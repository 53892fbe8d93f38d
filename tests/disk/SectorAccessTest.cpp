#include "DiskFixture.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr std::uint8_t driveC = 'C' - 64;

// An 8 GB NT volume C: of 512-byte sectors, 8 sectors to the cluster.
class NtRoad : public DiskFixture {
  protected:
    NtRoad() {
        version.windowsXP();
        drives.addDrive('C').setGeometry(512, 8, 0x200000, 0x1000);
        drives.addDrive('A').removeMedium();
    }
    os::fake::FakeDrive& c() { return drives.drive('C'); }
    std::vector<std::string> asked() const { return drives.log(); }
    bool logged(const std::string& line) const {
        const auto log = asked();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::vector<std::byte> buffer = filled(64 * 512, 0);
};

TEST_F(NtRoad, ReadsTheSectorsAtTheirOffset) {
    ASSERT_TRUE(disk::ReadSectors(driveC, 100, 2, buffer.data(), buffer.size())) << state();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 1024, c().bytesAt(100 * 512, 1024).begin()));
    EXPECT_EQ(drives.opens(), 1);
    EXPECT_TRUE(logged("open C: read"));
    EXPECT_TRUE(logged("seek 0xc800"));
    EXPECT_TRUE(logged("read 1024"));
}

// Offsets past 7FFFFFFFh and past 4 GB are passed whole.
TEST_F(NtRoad, OffsetsAbove32BitsArePassedWhole) {
    for (std::uint32_t sector : {0x400001u, 0x800001u, 0xFFFFF0u}) {
        const std::uint64_t offset = std::uint64_t(sector) * 512;
        ASSERT_TRUE(disk::ReadSectors(driveC, sector, 1, buffer.data(), buffer.size())) << std::hex << sector << state();
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 512, c().bytesAt(offset, 512).begin()));
        EXPECT_EQ(
            asked()[asked().size() - 2], "seek 0x" + [&] {
                std::ostringstream s;
                s << std::hex << offset;
                return s.str();
            }());
    }
}

TEST_F(NtRoad, WriteLandsAtItsOffset) {
    const auto data = filled(512, 0xE5);
    ASSERT_TRUE(disk::WriteSectors(driveC, 0x400001, 1, data.data(), data.size())) << state();
    EXPECT_EQ(c().bytesAt(0x400001ull * 512, 512), data);
    EXPECT_NE(c().bytesAt(0x400000ull * 512, 512), data);
    EXPECT_TRUE(logged("open C: write"));
}

TEST_F(NtRoad, ReadPastTheEndFails) {
    const std::uint32_t last = 0x200000u * 8 - 1;
    EXPECT_TRUE(disk::ReadSectors(driveC, last - 31, 32, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::ReadSectors(driveC, last - 15, 32, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, last - 15, 32, buffer.data(), buffer.size()));
}

// The last sector of an NTFS volume lies past its file system: each transfer asks for the
// whole volume first. Where the system refuses, that sector stays out of reach.
TEST_F(NtRoad, SectorsPastTheFileSystemAreReachedThroughExtendedAccess) {
    const std::uint32_t last = 0x200000u * 8 - 1;
    c().setFileSystemLength(std::uint64_t{last} * 512);
    const auto data = filled(512, 0x5A);
    EXPECT_TRUE(disk::WriteSectors(driveC, last, 1, data.data(), data.size())) << state();
    EXPECT_TRUE(disk::ReadSectors(driveC, last, 1, buffer.data(), buffer.size())) << state();
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
    EXPECT_TRUE(logged("extended"));
    c().refuseExtendedAccess();
    EXPECT_FALSE(disk::ReadSectors(driveC, last, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, last, 1, data.data(), data.size()));
    EXPECT_TRUE(disk::ReadSectors(driveC, last - 1, 1, buffer.data(), buffer.size()));
}

TEST_F(NtRoad, UnreadableSectorFailsTheRead) {
    c().markUnreadable(40 * 512 + 100, 1);
    EXPECT_FALSE(disk::ReadSectors(driveC, 32, 32, buffer.data(), buffer.size())) << state();
    EXPECT_TRUE(disk::ReadSectors(driveC, 0, 32, buffer.data(), buffer.size()));
    EXPECT_TRUE(disk::ReadSectors(driveC, 41, 32, buffer.data(), buffer.size()));
}

TEST_F(NtRoad, NoMediumOpensNothing) {
    const std::uint8_t driveA = 'A' - 64;
    EXPECT_FALSE(disk::ReadSectors(driveA, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveA, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::ReadCluster(driveA, 0, buffer.data(), buffer.size()));
    EXPECT_EQ(drives.opens(), 0) << state();
}

TEST_F(NtRoad, NoSuchDriveFails) {
    EXPECT_FALSE(disk::ReadSectors('Q' - 64, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors('Q' - 64, 0, 1, buffer.data(), buffer.size()));
}

// A volume the system will not open (access refused) gives false.
class OpenRefused : public os::RawVolumes {
  public:
    std::unique_ptr<os::RawVolume> open(char, os::VolumeAccess) override { return nullptr; }
    std::optional<std::uint64_t> volumeLength(char) override { return std::nullopt; }
};

TEST_F(NtRoad, VolumeThatWillNotOpenFails) {
    OpenRefused refusing;
    os::Scoped<os::RawVolumes> slot(refusing);
    EXPECT_FALSE(disk::ReadSectors(driveC, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, 0, 1, buffer.data(), buffer.size()));
}

TEST_F(NtRoad, LowerCaseLetterIsRebuiltAndWorks) {
    const std::uint8_t lowerC = 'c' - 64;
    ASSERT_TRUE(disk::ReadSectors(lowerC, 3, 1, buffer.data(), buffer.size())) << state();
    EXPECT_TRUE(logged("clusters c:\\"));
    EXPECT_TRUE(logged("open c: read"));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 512, c().bytesAt(3 * 512, 512).begin()));
}

TEST_F(NtRoad, LeavesRawDiskLastErrorAlone) {
    disk::RawDiskLastError = 0x12345;
    EXPECT_TRUE(disk::ReadSectors(driveC, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::ReadSectors(driveC, 0xFFFFFFF0u, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(disk::RawDiskLastError, 0x12345u);
}

TEST_F(NtRoad, AFailedReadIsFinal) {
    EXPECT_FALSE(disk::ReadSectors('A' - 64, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors('A' - 64, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(device.openAttempts(), 0);
}

TEST_F(NtRoad, ClusterZeroIsTheFirstSectorsOfTheVolume) {
    ASSERT_TRUE(disk::ReadCluster(driveC, 0, buffer.data(), buffer.size()));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4096, c().bytesAt(0, 4096).begin()));
    ASSERT_TRUE(disk::ReadCluster(driveC, 5, buffer.data(), buffer.size()));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4096, c().bytesAt(5 * 4096, 4096).begin()));
    EXPECT_TRUE(logged("read 4096"));
}

// Block 20000000h at 8 sectors a block begins at sector 100000000h, 2 TiB into the volume: the NT
// road reads it at its 64-bit offset, not block 0 in its place.
TEST_F(NtRoad, ClusterPastSectorFFFFFFFFIsReadAtItsOffset) {
    drives.addDrive('H').setGeometry(512, 8, 0x20000002, 0);
    for (std::uint64_t cluster : {0x1FFFFFFFull, 0x20000000ull, 0x20000001ull}) {
        SCOPED_TRACE(cluster);
        const std::uint64_t offset = cluster * 4096;
        EXPECT_EQ(disk::ReadClusterOf('H' - 64, cluster, buffer.data(), buffer.size()), disk::ClusterRead::Read)
            << state();
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4096, drives.drive('H').bytesAt(offset, 4096).begin()));
        std::ostringstream seek;
        seek << "seek 0x" << std::hex << offset;
        EXPECT_TRUE(logged(seek.str())) << seek.str();
    }
}

// A handle that refuses the offset reads nothing: a transfer from where it stood would report
// other sectors' state. The cluster is out of reach, not unreadable.
TEST_F(NtRoad, AnOffsetTheHandleRefusesReadsNothing) {
    class Refusing : public os::RawVolumes {
      public:
        explicit Refusing(os::fake::FakeDriveSet& inner) : inner_(inner) {}
        std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
            struct Volume : os::RawVolume {
                std::unique_ptr<os::RawVolume> inner;
                bool seek(std::uint64_t) override { return false; }
                bool read(void* b, std::uint32_t n, std::uint32_t& done) override { return inner->read(b, n, done); }
                bool write(const void* b, std::uint32_t n, std::uint32_t& done) override {
                    return inner->write(b, n, done);
                }
                bool allowExtendedAccess() override { return inner->allowExtendedAccess(); }
            };
            auto v = std::make_unique<Volume>();
            v->inner = inner_.open(letter, access);
            return v;
        }
        std::optional<std::uint64_t> volumeLength(char) override { return std::nullopt; }

      private:
        os::fake::FakeDriveSet& inner_;
    } refusing(drives);
    os::Scoped<os::RawVolumes> slot(refusing);
    const auto data = filled(512, 0xE5);
    const auto sector0 = c().bytesAt(0, 512);
    EXPECT_EQ(disk::ReadClusterOf(driveC, 5, buffer.data(), buffer.size()), disk::ClusterRead::OutOfReach);
    EXPECT_FALSE(disk::ReadSectors(driveC, 40, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, 40, 1, data.data(), data.size()));
    EXPECT_EQ(c().bytesAt(0, 512), sector0) << "nothing written where the handle stood";
    const auto log = asked();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("read", 0) == 0; }), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("write", 0) == 0; }), 0);
}

TEST_F(NtRoad, ClusterOfADriveWithoutClusterSizeFails) {
    drives.addDrive('D').setGeometry(512, 0, 100, 0);
    EXPECT_FALSE(disk::ReadCluster('D' - 64, 0, buffer.data(), buffer.size()));
    EXPECT_EQ(drives.opens(), 0);
}

// exFAT allows clusters of 65536 sectors and more: the whole cluster is read (in pieces the
// 16-bit count can carry), and an unreadable sector anywhere in it fails the cluster.
TEST_F(NtRoad, ClusterOfMoreSectorsThanOneTransferCarriesIsReadWhole) {
    struct Case {
        char letter;
        std::uint32_t sectorsPerCluster;
    };
    for (const Case& k : {Case{'E', 65536}, Case{'F', 65537}, Case{'G', 131072}}) {
        SCOPED_TRACE(k.sectorsPerCluster);
        drives.addDrive(k.letter).setGeometry(512, k.sectorsPerCluster, 4, 0);
        const std::size_t bytes = std::size_t(k.sectorsPerCluster) * 512;
        std::vector<std::byte> big(bytes, std::byte{0});
        ASSERT_TRUE(disk::ReadCluster(k.letter - 64, 1, big.data(), big.size())) << state();
        EXPECT_EQ(big, drives.drive(k.letter).bytesAt(bytes, bytes));
        drives.drive(k.letter).markUnreadable(2 * bytes - 512, 1); // the cluster's last sector
        EXPECT_FALSE(disk::ReadCluster(k.letter - 64, 1, big.data(), big.size()));
    }
}

// Bytes per cluster beyond 32 bits do not fit the buffer the caller sized by BytesPerCluster:
// refused before anything is read.
TEST_F(NtRoad, ClusterWhoseBytesOverflow32BitsIsRefused) {
    drives.addDrive('E').setGeometry(0x10000, 0x10000, 4, 0).setSize(1u << 20);
    EXPECT_FALSE(disk::ReadCluster('E' - 64, 0, buffer.data(), buffer.size()));
    EXPECT_EQ(drives.opens(), 0) << state();
}

// The sectors and the cluster are sized by the geometry at the call; a caller's buffer sized
// earlier (a medium changed since) that cannot hold them is left as it was, and the volume is
// not opened.
TEST_F(NtRoad, SectorsOrAClusterThatWouldNotFitTheBufferAreNotMoved) {
    std::vector<std::byte> small = filled(4096 - 1, 0x5A);
    EXPECT_FALSE(disk::ReadSectors(driveC, 0, 8, small.data(), small.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, 0, 8, small.data(), small.size()));
    EXPECT_FALSE(disk::ReadCluster(driveC, 1, small.data(), small.size()));
    EXPECT_EQ(drives.opens(), 0) << state();
    EXPECT_EQ(small, filled(4096 - 1, 0x5A));
    EXPECT_TRUE(disk::ReadSectors(driveC, 0, 7, small.data(), small.size()));
}

// Win32s has neither road for sectors, but its clusters take the NT road.
TEST_F(NtRoad, Win32s) {
    version.win32s();
    EXPECT_FALSE(disk::ReadSectors(driveC, 0, 1, buffer.data(), buffer.size()));
    EXPECT_FALSE(disk::WriteSectors(driveC, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(drives.opens(), 0);
    EXPECT_TRUE(disk::ReadCluster(driveC, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(drives.opens(), 1);
    EXPECT_EQ(device.openAttempts(), 0);
}

// ---- dispatch on Windows 95/98/ME -----------------------------------------------------

class NinexDispatch : public NtRoad {
  protected:
    NinexDispatch() { version.windows98(); }
};

TEST_F(NinexDispatch, SectorsGoThroughTheDevice) {
    EXPECT_TRUE(disk::ReadSectors(driveC, 10, 1, buffer.data(), buffer.size()));
    EXPECT_TRUE(disk::WriteSectors(driveC, 10, 1, buffer.data(), buffer.size()));
    const auto s = device.sent();
    ASSERT_EQ(s.size(), 4u) << state();
    EXPECT_EQ(s[0].code, 6u);
    EXPECT_EQ(s[0].regs.EDX, driveC);
    EXPECT_EQ(drives.opens(), 0);
}

TEST_F(NinexDispatch, ClusterUsesTheAdjustedClusterSize) {
    // 8 GB at 64 sectors per cluster: 16 after the adjustment.
    drives.addDrive('D').setGeometry(512, 64, 0xFFFF, 0).setSpaceInBytes(8ull << 30, 0);
    EXPECT_TRUE(disk::ReadCluster('D' - 64, 3, buffer.data(), buffer.size()));
    const auto s = device.sent();
    ASSERT_EQ(s.size(), 1u) << state();
    ASSERT_TRUE(s[0].block.has_value());
    EXPECT_EQ(+s[0].block->StartSector, 48u);
    EXPECT_EQ(+s[0].block->SectorCount, 16u);
}

// The device numbers sectors in 32 bits: a cluster reaching past sector FFFFFFFFh is out of its
// reach and nothing is sent.
TEST_F(NinexDispatch, AClusterPastSectorFFFFFFFFIsOutOfReach) {
    // C:'s 8 GB give 2 sectors a cluster after the adjustment.
    EXPECT_EQ(disk::ReadClusterOf(driveC, 0x80000000, buffer.data(), buffer.size()), disk::ClusterRead::OutOfReach);
    EXPECT_EQ(disk::ReadClusterOf(driveC, 0x7FFFFFFF, buffer.data(), buffer.size()), disk::ClusterRead::Read);
    const auto s = device.sent();
    ASSERT_EQ(s.size(), 1u) << state();
    ASSERT_TRUE(s[0].block.has_value());
    EXPECT_EQ(+s[0].block->StartSector, 0xFFFFFFFEu);
    EXPECT_EQ(+s[0].block->SectorCount, 2u);
}

TEST_F(NinexDispatch, ClusterOfTwoSectorsOnALargeVolumeFails) {
    drives.addDrive('D').setGeometry(512, 2, 0xFFFF, 0).setSpaceInBytes(0x80000000, 0);
    EXPECT_FALSE(disk::ReadCluster('D' - 64, 0, buffer.data(), buffer.size()));
    EXPECT_TRUE(device.sent().empty());
}

} // namespace
