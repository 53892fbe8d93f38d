/*
 * Implements DriveSource on Win32. It finds CD-ROM letters with GetLogicalDrives and
 * GetDriveTypeA, and opens a drive as the device path \\.\X: for reading. Each opened drive is a
 * Win32Device that answers readToc and readAudio through DeviceIoControl. A Handle owner closes
 * the handle when the device is destroyed.
 */
#include "cdrip/win32/Win32Drives.h"

#include "cdrip/Toc.h"

#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>

namespace cdrip::win32 {

namespace {

// Owns one HANDLE and closes it on destruction unless it is INVALID_HANDLE_VALUE; it cannot be
// copied, so it is closed exactly once.
class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

class Win32Device : public Device {
  public:
    explicit Win32Device(HANDLE h) : handle_(h) {}

    bool readToc(std::vector<TocEntry>& entries) override {
        CDROM_TOC toc{};
        DWORD returned = 0;
        if (!DeviceIoControl(handle_.get(), IOCTL_CDROM_READ_TOC, nullptr, 0, &toc, sizeof toc, &returned,
                             nullptr))
            return false;
        // The byte count the driver reports is what gets parsed, so a short reply limits parsing.
        return parseToc(reinterpret_cast<const uint8_t*>(&toc), returned, entries);
    }

    bool readAudio(uint32_t first, uint32_t count, uint8_t* out) override {
        RAW_READ_INFO info{};
        // The raw read addresses the disc in 2048-byte cooked sectors whatever it reads.
        info.DiskOffset.QuadPart = LONGLONG(first) * 2048;
        info.SectorCount = count;
        info.TrackMode = CDDA;
        // For example, count 23 asks for 23 × 2352 = 54096 bytes; any fewer returned counts as
        // failure.
        DWORD want = count * kSectorBytes, returned = 0;
        return DeviceIoControl(handle_.get(), IOCTL_CDROM_RAW_READ, &info, sizeof info, out, want, &returned,
                               nullptr) &&
               returned == want;
    }

  private:
    Handle handle_;
};

} // namespace

std::vector<char> Win32Drives::cdromLetters() {
    std::vector<char> letters;
    // Only the letters that name a drive are asked their type: each type query costs the system
    // a trip to its mount manager.
    const DWORD present = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        char root[] = {letter, ':', '\\', 0};
        // Bit 0 of the mask is A, so for example 'D' tests bit 3.
        if ((present & (1u << (letter - 'A'))) && GetDriveTypeA(root) == DRIVE_CDROM)
            letters.push_back(letter);
    }
    return letters;
}

std::unique_ptr<Device> Win32Drives::open(char letter) {
    // Opens the drive device itself rather than a file on it, for example \\.\D:.
    char path[] = {'\\', '\\', '.', '\\', letter, ':', 0};
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // Null when the device cannot be opened, for example when access is refused.
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32Device>(h);
}

} // namespace cdrip::win32
