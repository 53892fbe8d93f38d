// The volume queries of the in-memory drives: identity and space of a root, as the FakeDriveSet
// they belong to answers them.
#pragma once

#include "os/Volumes.h"
#include "os/fake/FakeDriveSet.h"

#include <optional>
#include <string>

namespace os::fake {

class FakeVolumes : public Volumes {
  public:
    explicit FakeVolumes(FakeDriveSet& drives) : drives_(drives) {}

    std::optional<VolumeIdentity> identity(const std::string& root) override {
        return drives_.identity(root);
    }
    std::optional<VolumeBytes> spaceInBytes(const std::string& root) override {
        return drives_.spaceInBytes(root);
    }
    std::optional<VolumeClusters> spaceInClusters(const std::string& root) override {
        return drives_.spaceInClusters(root);
    }

  private:
    FakeDriveSet& drives_;
};

} // namespace os::fake
