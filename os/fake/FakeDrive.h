// One drive in memory: volume identity, geometry and space, and the raw bytes of the volume with
// unreadable ranges. Unwritten bytes hold a pattern that depends on their offset (patternAt), so
// a read shows where it was taken from. FakeDriveSet holds the drives by letter.
#pragma once

#include "os/Volumes.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace os::fake {

class FakeDrive {
  public:
    explicit FakeDrive(char letter) : letter_(letter) {}

    FakeDrive& setIdentity(std::uint32_t serial, std::string label, std::string fileSystem);
    // The classic query's figures; the byte query and the volume size follow from them until
    // setSpaceInBytes or setSize say otherwise.
    FakeDrive& setGeometry(std::uint32_t bytesPerSector, std::uint32_t sectorsPerCluster,
                           std::uint32_t totalClusters, std::uint32_t freeClusters);
    FakeDrive& setSpaceInBytes(std::uint64_t total, std::uint64_t free);
    // Bytes that the raw volume holds (after setGeometry, which sets them too); reads beyond
    // them come back short.
    FakeDrive& setSize(std::uint64_t bytes);
    FakeDrive& setBytes(std::uint64_t offset, const std::vector<std::byte>& bytes);
    // Reads that touch [offset, offset + length) fail as on a damaged medium.
    FakeDrive& markUnreadable(std::uint64_t offset, std::uint64_t length);
    // The file system on the volume ends after `bytes`: a handle reaches past it only once it
    // has asked for extended access, as on an NTFS volume of the NT family.
    FakeDrive& setFileSystemLength(std::uint64_t bytes);
    // The system refuses extended access (as where the file system does not know the call).
    FakeDrive& refuseExtendedAccess();
    // The drive stays but answers no query and reads nothing, like an empty floppy drive.
    FakeDrive& removeMedium();
    // Every write is refused, as on a write-protected or pulled medium; reads go on.
    FakeDrive& refuseWrites();

    std::vector<std::byte> bytesAt(std::uint64_t offset, std::size_t length) const;
    static std::byte patternAt(std::uint64_t offset);

    char letter() const { return letter_; }
    int opens() const { return opens_; }
    std::string toString() const;

  private:
    friend class FakeDriveSet;
    friend class FakeVolumeHandle;
    static constexpr std::size_t kPage = 4096;

    bool unreadable(std::uint64_t offset, std::uint64_t length) const;
    std::byte byteAt(std::uint64_t offset) const;
    void putByte(std::uint64_t offset, std::byte b);

    char letter_;
    bool medium_ = true;
    bool writable_ = true;
    bool hasIdentity_ = false;
    VolumeIdentity identity_;
    bool hasGeometry_ = false;
    VolumeClusters clusters_;
    bool hasBytes_ = false;
    bool bytesGiven_ = false; // by setSpaceInBytes rather than from the geometry
    VolumeBytes bytes_;
    std::uint64_t size_ = 0;
    std::optional<std::uint64_t> fileSystemLength_;
    bool extendedRefused_ = false;
    std::map<std::uint64_t, std::array<std::byte, kPage>> pages_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable_; // [begin, end)
    int opens_ = 0;
};

} // namespace os::fake
