#include "disk/RawDiskAccess.h"

#include "os/Seam.h"

#include <memory>
#include <mutex>

namespace disk {

std::atomic<std::uint32_t> RawDiskLastError{RawDiskNoError};

namespace {

// The device is opened once and kept until the process ends. The lock only guards the
// opening, so that two threads arriving together do not both open it; a failed opening
// leaves it closed and the next call tries again.
std::mutex deviceLock;
std::unique_ptr<os::Vwin32Device> device;

os::Vwin32Device* openedDevice() {
    std::lock_guard<std::mutex> guard(deviceLock);
    if (device) return device.get();
    std::string family;
    GetOSFamily(family);
    if (family != "9x") {
        RawDiskLastError = RawDiskNot9x;
        return nullptr;
    }
    device = os::get<os::Vwin32>().open();
    if (!device) RawDiskLastError = RawDiskDeviceOpenFailed;
    return device.get();
}

// Only the low 32 bits fit in a register or in TDiskIO; on the 32-bit build that is the
// whole address.
std::uint32_t address32(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

bool carrySet(const TDiocRegisters& regs) {
    return (regs.Flags & os::kCarryFlag) != 0;
}

// Systems that offer function 7305h and the lock category 48h.
bool fat32Capable() {
    TWinVersion version;
    GetWinVersion(version);
    std::string name = version.Name;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name.find("95 OSR2") != std::string::npos || name.find("98") != std::string::npos ||
           name.find("ME") != std::string::npos;
}

// One absolute transfer: function 7305h (code 6) with the drive number as given, or
// INT 25h/26h with the drive counted from 0. A fresh TDiskIO for each attempt.
struct Transfer {
    TDiskIO io;
    os::DiskTransfer where;
    TDiocRegisters regs;

    Transfer(std::uint32_t start, std::uint16_t count, const void* buffer) {
        io.StartSector = start;
        io.SectorCount = count;
        io.Buffer = address32(buffer);
        where.block = &io;
        where.buffer = static_cast<std::byte*>(const_cast<void*>(buffer));
        regs.EBX = address32(&io);
        regs.ECX = 0xFFFFFFFFu;
        regs.Flags = 0;
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

// True when function 7305h moved the sectors; its failure is not recorded.
bool extendedTransfer(std::uint8_t drive, std::uint32_t start, std::uint16_t count, const void* buffer,
                      std::uint32_t direction) {
    Transfer t(start, count, buffer);
    t.regs.EAX = 0x7305;
    t.regs.EDX = drive;
    t.regs.ESI = direction;
    return VWin32Call(VWIN32_DIOC_DOS_DRIVEINFO, t.regs, &t.where) && !carrySet(t.regs);
}

// True when INT 25h or 26h moved the sectors; an MS-DOS failure leaves 10000h + AL.
bool absoluteTransfer(std::uint32_t code, std::uint8_t drive, std::uint32_t start, std::uint16_t count,
                      const void* buffer) {
    Transfer t(start, count, buffer);
    t.regs.EAX = static_cast<std::uint32_t>(drive) - 1;
    if (!VWin32Call(code, t.regs, &t.where)) return false;
    if (!carrySet(t.regs)) return true;
    RawDiskLastError = RawDiskDosFailure + (t.regs.EAX & 0xFF);
    return false;
}

// INT 21h 440Dh in category 48h, then 08h; a failure of the older call leaves AX.
bool volumeIoctl(std::uint32_t ebx, std::uint32_t minor, std::uint32_t permissions) {
    auto call = [&](std::uint32_t category, bool recordFailure) {
        TDiocRegisters regs;
        regs.EAX = 0x440D;
        regs.EBX = ebx;
        regs.ECX = category << 8 | minor;
        regs.EDX = permissions;
        regs.Flags = 0;
        if (!VWin32Call(VWIN32_DIOC_DOS_IOCTL, regs)) return false;
        if (!carrySet(regs)) return true;
        if (recordFailure) RawDiskLastError = regs.EAX & 0xFFFF;
        return false;
    };
    if (fat32Capable() && call(0x48, false)) return true;
    return call(0x08, true);
}

// True when Count sectors of the drive's sector size fit in the caller's buffer. MS-DOS moves
// whole sectors of the volume's own size, which only the geometry tells; a drive that gives none
// could move any number of bytes, so it is refused too.
bool fitsBuffer(std::uint8_t drive, std::uint16_t count, std::size_t bufferLength) {
    TDriveInfo info;
    GetDriveInfo(std::string(1, static_cast<char>(drive + 64)), info);
    if (info.BytesPerSector != 0 && static_cast<std::uint64_t>(count) * info.BytesPerSector <= bufferLength)
        return true;
    RawDiskLastError = RawDiskBufferTooSmall;
    return false;
}

} // namespace

os::Vwin32Device* VWin32Handle() {
    std::lock_guard<std::mutex> guard(deviceLock);
    return device.get();
}

void ReleaseVWin32Handle() {
    std::lock_guard<std::mutex> guard(deviceLock);
    device.reset();
}

bool VWin32Call(std::uint32_t Code, TDiocRegisters& Regs, const os::DiskTransfer* Transfer) {
    RawDiskLastError = RawDiskNoError;
    os::Vwin32Device* dev = openedDevice();
    if (!dev) return false;
    if (!dev->control(Code, Regs, Transfer)) {
        RawDiskLastError = RawDiskDeviceCallFailed;
        return false;
    }
    return true;
}

bool ReadSectors9x(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, void* Buffer,
                   std::size_t BufferLength) {
    RawDiskLastError = RawDiskNoError;
    // The device first, so that outside Windows 95/98/ME the refusal is the device's.
    if (!openedDevice() || !fitsBuffer(Drive, Count, BufferLength)) return false;
    if (fat32Capable() && extendedTransfer(Drive, StartSector, Count, Buffer, 0)) return true;
    return absoluteTransfer(VWIN32_DIOC_DOS_INT25, Drive, StartSector, Count, Buffer);
}

bool WriteSectors9x(std::uint8_t Drive, std::uint32_t StartSector, std::uint16_t Count, const void* Buffer,
                    std::size_t BufferLength) {
    RawDiskLastError = RawDiskNoError;
    // The device first, so that outside Windows 95/98/ME the refusal is the device's.
    if (!openedDevice() || !fitsBuffer(Drive, Count, BufferLength)) return false;
    const bool fat32 = fat32Capable();
    if (!LockVolume(Drive, 1, 1)) return false;
    bool written = fat32 && extendedTransfer(Drive, StartSector, Count, Buffer, 1);
    if (!written) written = absoluteTransfer(VWIN32_DIOC_DOS_INT26, Drive, StartSector, Count, Buffer);
    // Unlocked whatever the write gave; the unlock's code is what remains.
    UnlockVolume(Drive);
    return written;
}

bool LockVolume(std::uint8_t Drive, std::uint8_t Level, std::uint8_t Permissions) {
    RawDiskLastError = RawDiskNoError;
    const std::uint32_t permissions = Level > 1 ? 0u : Permissions & 7u;
    return volumeIoctl(static_cast<std::uint32_t>(Level) * 256 + Drive, 0x4A, permissions);
}

bool UnlockVolume(std::uint8_t Drive) {
    RawDiskLastError = RawDiskNoError;
    return volumeIoctl(Drive, 0x6A, 0);
}

} // namespace disk
