// Drives in memory, by letter (FakeDrive), and the log of what was asked of them. The volume
// queries and the raw volumes are two views of the same drives, and one log shows their calls
// in the order they came: FakeVolumes and FakeRawVolumes are the two os interfaces over one set.
#pragma once

#include "os/RawVolumes.h"
#include "os/Volumes.h"
#include "os/fake/FakeDrive.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace os::fake {

class FakeDriveSet {
  public:
    FakeDrive& addDrive(char letter);
    FakeDrive& drive(char letter);

    // Every volume opened, on every drive.
    int opens() const;
    // What was asked, in order: "identity C:\", "bytes C:\", "clusters C:\", "open c: read",
    // "seek 0x200", "read 512", "write 512", "extended", "length c:".
    std::vector<std::string> log() const;
    std::string toString() const;

    // The answers of os::Volumes, which FakeVolumes gives.
    std::optional<VolumeIdentity> identity(const std::string& root);
    std::optional<VolumeBytes> spaceInBytes(const std::string& root);
    std::optional<VolumeClusters> spaceInClusters(const std::string& root);
    // The answers of os::RawVolumes, which FakeRawVolumes gives; the length is the raw size of a
    // drive with a medium.
    std::unique_ptr<RawVolume> open(char letter, VolumeAccess access);
    std::optional<std::uint64_t> volumeLength(char letter);

  private:
    friend class FakeVolumeHandle;
    FakeDrive* find(char letter);
    FakeDrive* findRoot(const std::string& root, bool needBackslash);
    void note(std::string line);

    mutable std::recursive_mutex lock_;
    std::map<char, FakeDrive> drives_;
    std::vector<std::string> log_;
};

} // namespace os::fake
