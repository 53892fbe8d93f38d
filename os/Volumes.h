// Identity and space of the volume mounted at a drive root such as "C:\".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

struct VolumeIdentity {
    std::uint32_t serial = 0;
    std::string label;      // cut at its first NUL, at most 255 characters
    std::string fileSystem; // "FAT", "FAT32", "NTFS", "CDFS", ...
};

// The 64-bit space query.
struct VolumeBytes {
    std::uint64_t availableToCaller = 0;
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};

// The classic 32-bit space query, in clusters and sectors.
struct VolumeClusters {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
    std::uint32_t totalClusters = 0;
};

class Volumes {
  public:
    virtual ~Volumes() = default;
    // Serial, label and file system of the volume at root; nothing when the drive has no
    // readable medium, is not ready or does not exist.
    virtual std::optional<VolumeIdentity> identity(const std::string& root) = 0;
    // Total and free bytes of the volume at root; nothing when the system cannot tell.
    virtual std::optional<VolumeBytes> spaceInBytes(const std::string& root) = 0;
    // Cluster geometry and cluster counts of the volume at root; nothing when the system
    // cannot tell.
    virtual std::optional<VolumeClusters> spaceInClusters(const std::string& root) = 0;
};

} // namespace os
