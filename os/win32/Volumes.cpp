/*
 * Answers questions about a volume named by its root path, such as C:\, through the Win32 volume
 * calls. It gives the volume's serial, label and file-system name, its space in bytes, and its
 * space in clusters. Each method makes one call and returns nullopt when that call fails, so
 * nothing is kept between calls.
 */
#include "os/Volumes.h"

#include "os/Seam.h"
#include "os/win32/Install.h"

#include <windows.h>

#include <cstring>

namespace os::win32 {

namespace {

class Win32Volumes : public Volumes {
  public:
    std::optional<VolumeIdentity> identity(const std::string& root) override {
        char label[256];
        char fileSystem[256];
        std::memset(label, 0, sizeof label);
        std::memset(fileSystem, 0, sizeof fileSystem);
        DWORD serial = 0, maxComponent = 0, flags = 0;
        // The buffers are zeroed and the sizes passed are one less than their 256 bytes, so the
        // label and the file-system name stay terminated.
        if (!GetVolumeInformationA(root.c_str(), label, 255, &serial, &maxComponent, &flags, fileSystem, 255))
            return std::nullopt;
        return VolumeIdentity{serial, label, fileSystem};
    }

    std::optional<VolumeBytes> spaceInBytes(const std::string& root) override {
        ULARGE_INTEGER available{}, total{}, free{};
        // available is the space the calling user may use, which disk quotas can make smaller than
        // free.
        if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free)) return std::nullopt;
        return VolumeBytes{available.QuadPart, total.QuadPart, free.QuadPart};
    }

    std::optional<VolumeClusters> spaceInClusters(const std::string& root) override {
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
        if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                               &totalClusters))
            return std::nullopt;
        // Bytes per cluster is sectorsPerCluster times bytesPerSector: 8 sectors of 512 bytes give
        // 4096.
        return VolumeClusters{sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
    }
};

} // namespace

void installVolumes() {
    static Win32Volumes volumes;
    install<Volumes>(&volumes);
}

} // namespace os::win32
