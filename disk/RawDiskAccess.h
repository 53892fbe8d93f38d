// RawDiskAccess: the system's door to the operating system's version, to a volume's identity
// and geometry, and to raw sectors. Nothing here raises: a failure is a false result, a zero
// field or an empty text.
//
// Drives are given as a letter or as a drive number, the letter's character code minus 64
// (A = 1). The NT road turns the number back into a letter, so a lower-case letter serves
// there; the Windows 95/98/ME road hands the number to MS-DOS as it is.
#pragma once

#include "os/Vwin32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace disk {

// ---- Operating-system identification -------------------------------------------------

struct TWinVersion {
    std::string Name;        // edition name, + " with " + ServicePack when there is one
    std::string Platform;    // "9x", "NT" or empty (Win32s and unknown systems)
    std::string ServicePack; // NT: the system's text; "Service Pack 1" for one Windows 95
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Build = 0; // low 16 bits on 95/98/ME, whole on NT; not set elsewhere
};

// Sets Family to "Win32S", "9x" or "NT" by the platform id; any other platform leaves the
// caller's text as it was.
void GetOSFamily(std::string& Family);

// Fills every field of Version from the system's version records.
void GetWinVersion(TWinVersion& Version);

// ---- Volume identity and geometry ----------------------------------------------------

struct TMediaIdentifier {
    std::uint32_t Serial = 0; // 0 when the drive gives no volume information
    std::string VolumeName;
    std::string FileSystem;
};

// Every field 0 means that the drive holds no readable medium.
struct TDriveInfo {
    std::uint32_t BytesPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t SectorsPerCluster = 0;
    std::uint64_t TotalClusters = 0;
    std::uint64_t FreeClusters = 0;
    std::uint64_t TotalBytes = 0;
    std::uint64_t FreeBytes = 0;
    bool operator==(const TDriveInfo&) const = default;
};

// Identity of the volume in drive Letter (either case); cleared when there is none.
void GetMediaIdentifier(char Letter, TMediaIdentifier& Media);

// Geometry and space of the volume whose root Path names: a letter, a letter and ":\", or any
// path on the drive. An empty Path leaves Info untouched. A network path ("\\server\share")
// gives a record of zeros: it is never connected as a drive. So does a geometry whose bytes per
// cluster do not fit in 32 bits: no buffer sized by BytesPerCluster could hold its clusters.
void GetDriveInfo(const std::string& Path, TDriveInfo& Info);

// ---- VWIN32 device and sector access on Windows 95/98/ME -----------------------------

// The device's own layouts. On a 32-bit build EBX and TDiskIO::Buffer hold real addresses;
// a 64-bit build keeps the layouts (only their low 32 bits fit there) and hands the device
// the pointers beside the registers (os::DiskTransfer). The road only ever really runs as a
// 32-bit program: no 64-bit system has the device.
using TDiocRegisters = os::DiocRegisters;
using TDiskIO = os::DiskIo;
static_assert(sizeof(TDiocRegisters) == 28);
static_assert(sizeof(TDiskIO) == 10);
static_assert(offsetof(TDiskIO, StartSector) == 0);
static_assert(offsetof(TDiskIO, SectorCount) == 4);
static_assert(offsetof(TDiskIO, Buffer) == 6);

// Control codes of the device.
enum : std::uint32_t {
    VWIN32_DIOC_DOS_IOCTL = 1,    // INT 21h 44xxh: here 440Dh, lock and unlock a volume
    VWIN32_DIOC_DOS_INT25 = 2,    // absolute disk read
    VWIN32_DIOC_DOS_INT26 = 3,    // absolute disk write
    VWIN32_DIOC_DOS_DRIVEINFO = 6 // INT 21h 7305h: extended absolute read and write (FAT32)
};

// Codes left in RawDiskLastError.
enum : std::uint32_t {
    RawDiskNoError = 0,
    RawDiskDosFailure = 0x10000, // + the MS-DOS error byte (AL) of INT 25h/26h
    RawDiskDeviceCallFailed = 0x100000,
    RawDiskNot9x = 0x200000,
    RawDiskDeviceOpenFailed = 0x300000,
    RawDiskBufferTooSmall = 0x400000, // the sectors would not fit the caller's buffer: not moved
    // below 10000h: AX of a failed lock or unlock
};

// Code of the last failure on the device road, 0 when its last step succeeded; shared by
// every thread, so it holds the code of whichever wrote last.
extern std::atomic<std::uint32_t> RawDiskLastError;

// The open device, or null while it is not open. The first device call opens it; it then
// stays open for the life of the process.
os::Vwin32Device* VWin32Handle();

// Closes the device so that the next call opens it afresh. The system never does this; tests
// use it to begin from the state of a fresh process.
void ReleaseVWin32Handle();

// True when the device carried out the request (then the carry bit of Regs tells the
// MS-DOS outcome); false with 100000h, 200000h or 300000h in RawDiskLastError.
bool VWin32Call(std::uint32_t Code, TDiocRegisters& Regs, const os::DiskTransfer* Transfer = nullptr);

// Every sector routine is given the length of the caller's buffer and moves no byte beyond it:
// when Count sectors of the drive's sector size (asked at the call) do not fit in BufferLength,
// or the drive gives no sector size, nothing is moved and the result is false. A medium changed
// under a caller that sized its buffer earlier is refused so.

// True when the Count sectors from StartSector of drive number Drive (1 = A) were read into
// Buffer; false with 400000h in RawDiskLastError when they would not fit in it.
bool ReadSectors9x(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                   std::size_t BufferLength);

// True when the Count sectors were written from Buffer; the volume is locked around the write.
bool WriteSectors9x(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                    std::size_t BufferLength);

// True when the logical volume was locked at Level (permissions count at levels 0 and 1 only).
bool LockVolume(std::uint8_t Drive, std::uint8_t Level, std::uint8_t Permissions);

// True when the logical volume was unlocked.
bool UnlockVolume(std::uint8_t Drive);

// ---- Sector access on the NT family and the dispatching routines ---------------------

// True when all Count sectors from StartSector were read into Buffer through the volume
// handle of the letter with code Drive + 64. RawDiskLastError is left alone.
bool ReadSectorsNT(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                   std::size_t BufferLength);

// True when every byte of the Count sectors was written; a false result may have written part.
bool WriteSectorsNT(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                    std::size_t BufferLength);

// The road of the running family: NT or 9x; false on Win32s. A failed NT read is final.
bool ReadSectors(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                 std::size_t BufferLength);
bool WriteSectors(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                  std::size_t BufferLength);

// How a read of one cluster-sized block ended.
enum class ClusterRead {
    Read,       // every sector of it arrived in the buffer
    Failed,     // the drive failed the read, or it cannot be read into the buffer at all (a sector
                // or cluster size of 0, a cluster larger than BufferLength: nothing is read)
    OutOfReach, // the system cannot address its sectors (the Windows 95/98/ME road ends at sector
                // FFFFFFFFh; on the NT road, a volume handle that refuses the offset): not read
};

// Reads cluster-sized block Cluster (sectors Cluster × SectorsPerCluster onwards) into Buffer.
// The NT road addresses the volume by 64-bit byte offsets, so it reaches every sector of a
// volume past 2 TiB.
ClusterRead ReadClusterOf(std::uint8_t Drive, std::uint64_t Cluster, void* Buffer, std::size_t BufferLength);

// True when ReadClusterOf read the block.
bool ReadCluster(std::uint8_t Drive, std::uint64_t Cluster, void* Buffer, std::size_t BufferLength);

} // namespace disk
