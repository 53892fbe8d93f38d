// Raw access to a whole volume through its device name "\\.\X:".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace os {

enum class VolumeAccess { Read, Write };

// An open volume; closing is the destructor's.
class RawVolume {
  public:
    virtual ~RawVolume() = default;
    // Moves to a byte offset from the start of the volume; false when the system refused.
    virtual bool seek(std::uint64_t offset) = 0;
    // Reads up to length bytes at the current offset; `done` is what arrived (0 on failure).
    // False when the system reported the read as failed.
    virtual bool read(void* buffer, std::uint32_t length, std::uint32_t& done) = 0;
    // Writes length bytes at the current offset; `done` is what the system took.
    // False when the system reported the write as failed.
    virtual bool write(const void* buffer, std::uint32_t length, std::uint32_t& done) = 0;
    // Asks that this handle may reach every sector of the volume, also those past the end of
    // the file system on it (NTFS keeps a copy of its boot sector there); false when the system
    // refused, and then transfers past the file system's end fail.
    virtual bool allowExtendedAccess() = 0;
};

class RawVolumes {
  public:
    virtual ~RawVolumes() = default;
    // Opens the volume of drive letter (either case) for reading or for writing, shared with
    // every other reader and writer; nothing when the system will not open it.
    virtual std::unique_ptr<RawVolume> open(char letter, VolumeAccess access) = 0;
    // The length in bytes of the whole volume of drive letter, as the system reports it for the
    // opened volume (not the file system's cluster area); nothing when the volume cannot be
    // opened or the system gives no length.
    virtual std::optional<std::uint64_t> volumeLength(char letter) = 0;
};

} // namespace os
