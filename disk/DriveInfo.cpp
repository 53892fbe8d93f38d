#include "disk/RawDiskAccess.h"

#include "os/Seam.h"
#include "os/Volumes.h"

namespace disk {

namespace {

// Windows 95/98/ME report at most 2 GB through the classic query by shrinking the cluster
// counts; sectors per cluster is scaled to match. An exact half goes to the even neighbour.
std::uint32_t quarterToEven(std::uint32_t sectorsPerCluster) {
    std::uint32_t q = sectorsPerCluster / 4;
    const std::uint32_t rest = sectorsPerCluster % 4;
    if (rest > 2 || (rest == 2 && (q & 1) != 0)) ++q;
    return q;
}

} // namespace

void GetMediaIdentifier(char Letter, TMediaIdentifier& Media) {
    Media = TMediaIdentifier{};
    const std::string root = std::string(1, Letter) + ":\\";
    if (auto id = os::get<os::Volumes>().identity(root)) {
        Media.Serial = id->serial;
        Media.VolumeName = id->label;
        Media.FileSystem = id->fileSystem;
    }
}

void GetDriveInfo(const std::string& Path, TDriveInfo& Info) {
    if (Path.empty()) return;
    TDriveInfo result;
    // A network path is never connected as a drive: it has no geometry we would use.
    if (Path.size() >= 2 && Path[0] == '\\' && Path[1] == '\\') {
        Info = result;
        return;
    }
    const std::string root = Path.size() == 1 ? Path + ":\\" : Path.substr(0, 3);
    auto& volumes = os::get<os::Volumes>();
    if (auto bytes = volumes.spaceInBytes(root)) {
        result.TotalBytes = bytes->total;
        result.FreeBytes = bytes->free;
    }
    if (auto clusters = volumes.spaceInClusters(root)) {
        result.SectorsPerCluster = clusters->sectorsPerCluster;
        result.BytesPerSector = clusters->bytesPerSector;
        result.FreeClusters = clusters->freeClusters;
        result.TotalClusters = clusters->totalClusters;
    }
    std::string family;
    GetOSFamily(family);
    if (family == "9x" && result.TotalBytes > 0x7FFFFFFFu)
        result.SectorsPerCluster = quarterToEven(result.SectorsPerCluster);
    // Wrapped to 32 bits, bytes per cluster would size a buffer too small for one cluster (or an
    // empty one): such a geometry cannot be used, and is given as no readable medium.
    const std::uint64_t cluster = static_cast<std::uint64_t>(result.SectorsPerCluster) * result.BytesPerSector;
    if (cluster > 0xFFFFFFFFu) {
        Info = TDriveInfo{};
        return;
    }
    result.BytesPerCluster = static_cast<std::uint32_t>(cluster);
    Info = result;
}

} // namespace disk
