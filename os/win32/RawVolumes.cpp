/*
 * Opens drive letters as raw volume devices, then reads, writes and sizes them through the Win32
 * file and device-control calls. Win32RawVolumes::open builds the device path \\.\X: from a letter
 * and hands the open handle to a Win32RawVolume. That object owns the handle through KernelHandle,
 * and its seek, read and write move through the volume from the current position. volumeLength
 * opens its own read-only handle for each query. It asks the disk-length control first and falls
 * back to the file size.
 */
#include "os/RawVolumes.h"

#include "os/Seam.h"
#include "os/win32/Install.h"
#include "os/win32/KernelHandle.h"

#include <string>

#include <winioctl.h>

namespace os::win32 {

namespace {

class Win32RawVolume : public RawVolume {
  public:
    explicit Win32RawVolume(KernelHandle handle) : handle_(std::move(handle)) {}

    bool seek(std::uint64_t offset) override {
        // SetFilePointer takes the 64-bit offset in two halves: for 0x100000200 the high half is 1
        // and the low half is 0x200.
        LONG high = static_cast<LONG>(offset >> 32);
        const DWORD low =
            SetFilePointer(handle_.get(), static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
        // A low half of all ones is also a valid position, so INVALID_SET_FILE_POINTER counts as a
        // failure only when the last error is set.
        return low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
    }

    bool read(void* buffer, std::uint32_t length, std::uint32_t& done) override {
        DWORD n = 0;
        const bool ok = ReadFile(handle_.get(), buffer, length, &n, nullptr) != 0;
        // done is zeroed on failure, so a caller never sees a count from a failed call.
        done = ok ? n : 0;
        return ok;
    }

    bool write(const void* buffer, std::uint32_t length, std::uint32_t& done) override {
        DWORD n = 0;
        const bool ok = WriteFile(handle_.get(), buffer, length, &n, nullptr) != 0;
        done = ok ? n : 0;
        return ok;
    }

    // Asks the file system driver to let reads and writes go past the volume size it would
    // otherwise enforce.
    bool allowExtendedAccess() override {
        DWORD returned = 0;
        return DeviceIoControl(handle_.get(), FSCTL_ALLOW_EXTENDED_DASD_IO, nullptr, 0, nullptr, 0, &returned,
                               nullptr) != 0;
    }

  private:
    KernelHandle handle_;
};

class Win32RawVolumes : public RawVolumes {
  public:
    std::unique_ptr<RawVolume> open(char letter, VolumeAccess access) override {
        const std::string name = std::string("\\\\.\\") + letter + ":";
        // Read access asks only for GENERIC_READ and write access only for GENERIC_WRITE. Both
        // share modes are granted, so a volume that others hold open can still be opened.
        KernelHandle h(CreateFileA(name.c_str(), access == VolumeAccess::Read ? GENERIC_READ : GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        // A failed open gives nullptr instead of a volume object.
        if (!h.valid()) return nullptr;
        return std::make_unique<Win32RawVolume>(std::move(h));
    }

    std::optional<std::uint64_t> volumeLength(char letter) override {
        const std::string name = std::string("\\\\.\\") + letter + ":";
        KernelHandle h(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.valid()) return std::nullopt;
        GET_LENGTH_INFORMATION info{};
        DWORD returned = 0;
        // The control's answer is used only when it is positive; a zero length falls through to
        // the file-size query.
        if (DeviceIoControl(h.get(), IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &info, sizeof info, &returned,
                            nullptr) &&
            info.Length.QuadPart > 0)
            return static_cast<std::uint64_t>(info.Length.QuadPart);
        // Some volumes (an image file behind a device link) refuse the control but know their
        // size as a file does.
        LARGE_INTEGER size{};
        if (GetFileSizeEx(h.get(), &size) && size.QuadPart > 0)
            return static_cast<std::uint64_t>(size.QuadPart);
        return std::nullopt;
    }
};

} // namespace

void installRawVolumes() {
    static Win32RawVolumes volumes;
    install<RawVolumes>(&volumes);
}

} // namespace os::win32
