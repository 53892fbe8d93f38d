#include "disk/RawDiskAccess.h"

#include "os/RawVolumes.h"
#include "os/Seam.h"

#include <algorithm>

namespace disk {

namespace {

char letterOf(std::uint8_t drive) {
    return static_cast<char>(drive + 64);
}

// How one NT transfer ended.
enum class Transfer { Moved, Failed, Unaddressed };

// One NT transfer: geometry, open, position, move, close. Moved when every byte moved. Sectors
// that would not fit the caller's buffer are not moved: the volume is not even opened. A handle
// that refuses the position moves nothing: a transfer from where it stands instead would read or
// write other sectors than those asked for.
template <class Move>
Transfer transferNT(std::uint8_t drive, std::uint64_t startSector, std::uint16_t count, std::size_t bufferLength,
                    os::VolumeAccess access, Move move) {
    const char letter = letterOf(drive);
    TDriveInfo info;
    GetDriveInfo(std::string(1, letter), info);
    if (info.BytesPerSector == 0) return Transfer::Failed;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * info.BytesPerSector;
    if (bytes > bufferLength || bytes > 0xFFFFFFFFu) return Transfer::Failed;
    if (startSector > ~std::uint64_t{0} / info.BytesPerSector) return Transfer::Unaddressed;
    const auto length = static_cast<std::uint32_t>(bytes);
    auto volume = os::get<os::RawVolumes>().open(letter, access);
    if (!volume) return Transfer::Failed;
    // The last sectors of a volume may lie past the end of its file system (NTFS keeps its spare
    // boot sector there), where a handle reaches only once it has asked for the whole volume. A
    // refusal shows in the transfer itself.
    volume->allowExtendedAccess();
    if (!volume->seek(startSector * info.BytesPerSector)) return Transfer::Unaddressed;
    std::uint32_t done = 0;
    return move(*volume, length, done) && done == length ? Transfer::Moved : Transfer::Failed;
}

Transfer readNT(std::uint8_t drive, std::uint64_t startSector, std::uint16_t count, void* buffer,
                std::size_t bufferLength) {
    return transferNT(drive, startSector, count, bufferLength, os::VolumeAccess::Read,
                      [&](os::RawVolume& v, std::uint32_t length, std::uint32_t& done) {
                          return v.read(buffer, length, done);
                      });
}

std::string family() {
    std::string f;
    GetOSFamily(f);
    return f;
}

} // namespace

bool ReadSectorsNT(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                   std::size_t BufferLength) {
    return readNT(Drive, StartSector, Count, Buffer, BufferLength) == Transfer::Moved;
}

bool WriteSectorsNT(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                    std::size_t BufferLength) {
    return transferNT(Drive, StartSector, Count, BufferLength, os::VolumeAccess::Write,
                      [&](os::RawVolume& v, std::uint32_t length, std::uint32_t& done) {
                          return v.write(Buffer, length, done);
                      }) == Transfer::Moved;
}

bool ReadSectors(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                 std::size_t BufferLength) {
    if (family() == "NT" && ReadSectorsNT(Drive, StartSector, Count, Buffer, BufferLength)) return true;
    // A failed NT read is final: the other road belongs to the other family alone.
    if (family() == "9x") return ReadSectors9x(Drive, StartSector, Count, Buffer, BufferLength);
    return false;
}

bool WriteSectors(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                  std::size_t BufferLength) {
    if (family() == "NT" && WriteSectorsNT(Drive, StartSector, Count, Buffer, BufferLength)) return true;
    if (family() == "9x") return WriteSectors9x(Drive, StartSector, Count, Buffer, BufferLength);
    return false;
}

ClusterRead ReadClusterOf(std::uint8_t Drive, std::uint64_t Cluster, void* Buffer, std::size_t BufferLength) {
    TDriveInfo info;
    GetDriveInfo(std::string(1, letterOf(Drive)), info);
    if (info.BytesPerSector == 0 || info.SectorsPerCluster == 0) return ClusterRead::Failed;
    // The geometry is asked afresh: a medium changed since the caller sized its buffer may have
    // larger clusters than the buffer holds.
    const std::uint64_t bytes = static_cast<std::uint64_t>(info.SectorsPerCluster) * info.BytesPerSector;
    if (bytes > BufferLength) return ClusterRead::Failed;
    if (Cluster > ~std::uint64_t{0} / info.SectorsPerCluster) return ClusterRead::OutOfReach;
    // One transfer moves at most 65535 sectors, and exFAT allows clusters of more: such a
    // cluster is read in pieces, and it counts as read only when every piece was.
    const bool road9x = family() == "9x";
    const std::uint32_t perPiece =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(0xFFFF, 0xFFFFFFFFu / info.BytesPerSector));
    auto* out = static_cast<std::uint8_t*>(Buffer);
    std::size_t room = BufferLength;
    std::uint64_t sector = Cluster * info.SectorsPerCluster;
    for (std::uint32_t left = info.SectorsPerCluster; left > 0;) {
        const auto count = static_cast<std::uint16_t>(std::min(left, perPiece));
        // Each piece asks the geometry once more and is held to the room left in the buffer.
        if (road9x) {
            // The device's transfer block numbers sectors in 32 bits: cut to them, a sector past
            // FFFFFFFFh would name another one and report that one's state.
            if (sector + count - 1 > 0xFFFFFFFFu) return ClusterRead::OutOfReach;
            if (!ReadSectors9x(Drive, static_cast<std::uint32_t>(sector), count, out, room))
                return ClusterRead::Failed;
        } else if (const Transfer t = readNT(Drive, sector, count, out, room); t != Transfer::Moved) {
            return t == Transfer::Unaddressed ? ClusterRead::OutOfReach : ClusterRead::Failed;
        }
        const std::size_t moved = static_cast<std::size_t>(count) * info.BytesPerSector;
        out += moved;
        room -= moved;
        sector += count;
        left -= count;
    }
    return ClusterRead::Read;
}

bool ReadCluster(std::uint8_t Drive, std::uint64_t Cluster, void* Buffer, std::size_t BufferLength) {
    return ReadClusterOf(Drive, Cluster, Buffer, BufferLength) == ClusterRead::Read;
}

} // namespace disk
