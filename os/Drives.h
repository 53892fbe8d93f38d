// Drive letters and folders as the drive and directory controls list them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// The values the system's drive-type query gives.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

class Drives {
  public:
    virtual ~Drives() = default;
    // The type of the drive whose root is `root` ("C:\"); NoRootDir when there is no such drive.
    virtual DriveType driveType(const std::string& root) = 0;
    // The letters that name a drive, bit 0 for A: to bit 25 for Z:. A listing asks the type of
    // these alone: each type query costs the system a trip to its mount manager. By default from
    // the types.
    virtual std::uint32_t present() {
        std::uint32_t letters = 0;
        for (int i = 0; i < 26; ++i)
            if (driveType(std::string{static_cast<char>('A' + i), ':', '\\'}) != DriveType::NoRootDir)
                letters |= 1u << i;
        return letters;
    }
    // The names of the folders directly inside `path` ("C:\data"), without "." and "..", in the
    // order the system lists them; empty when the folder cannot be read.
    virtual std::vector<std::string> subfolders(const std::string& path) = 0;
};

} // namespace os
