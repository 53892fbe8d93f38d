// What the system says about the names of files: the full path it makes of a name, the long
// form of short 8.3 names, whether two names are equal under the file system's case folding,
// and the identity (volume serial and file index) of an existing file or folder. Two names of
// one file must be told apart from two files before a copy opens its target for writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// A file or folder as the system identifies it: the serial number of the volume that holds it
// and its index on that volume. Another letter of the same volume (SUBST, a mapped drive) gives
// the same serial.
struct FileIdentity {
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileNames {
  public:
    virtual ~FileNames() = default;
    // The full path the system makes of `path`: relative to the current folder, "." and ".."
    // taken out, "/" as "\"; `path` unchanged when the system cannot make one (an empty name).
    virtual std::string fullPath(const std::string& path) = 0;
    // The path with each short 8.3 name written in its long form; `path` unchanged when it does
    // not exist or the system cannot tell.
    virtual std::string longPath(const std::string& path) = 0;
    // Whether the two names are equal under the file system's case folding (all letters, not
    // only A to Z).
    virtual bool sameName(const std::string& a, const std::string& b) = 0;
    // The identity of an existing file or folder (a drive's root included), taken without
    // opening it for reading or writing; nothing when it does not exist or the system cannot
    // tell.
    virtual std::optional<FileIdentity> identity(const std::string& path) = 0;
};

} // namespace os
