// The raw volumes of the in-memory drives: handles on their bytes and their length, as the
// FakeDriveSet they belong to answers them.
#pragma once

#include "os/RawVolumes.h"
#include "os/fake/FakeDriveSet.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace os::fake {

class FakeRawVolumes : public RawVolumes {
  public:
    explicit FakeRawVolumes(FakeDriveSet& drives) : drives_(drives) {}

    std::unique_ptr<RawVolume> open(char letter, VolumeAccess access) override {
        return drives_.open(letter, access);
    }
    std::optional<std::uint64_t> volumeLength(char letter) override { return drives_.volumeLength(letter); }

  private:
    FakeDriveSet& drives_;
};

} // namespace os::fake
