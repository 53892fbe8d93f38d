// Every disk test runs against fresh fakes of the version query, the drives and the VWIN32
// device, and from the device state of a freshly started process.
#pragma once

#include "disk/RawDiskAccess.h"
#include "os/fake/FakeSystem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

class DiskFixture : public ::testing::Test {
  protected:
    DiskFixture() {
        disk::ReleaseVWin32Handle();
        disk::RawDiskLastError = 0;
    }
    ~DiskFixture() override { disk::ReleaseVWin32Handle(); }

    // What a failing assertion shows of the fakes.
    std::string state() const {
        return version.toString() + "\n" + drives.toString() + "\n" + device.toString();
    }

    os::fake::FakeSystem system;
    os::fake::FakeVersion& version = system.version;
    os::fake::FakeDriveSet& drives = system.driveSet;
    os::fake::FakeVwin32& device = system.vwin32;
};

inline std::vector<std::byte> bytesOf(std::initializer_list<int> values) {
    std::vector<std::byte> out;
    for (int v : values)
        out.push_back(static_cast<std::byte>(v));
    return out;
}

inline std::vector<std::byte> filled(std::size_t n, int value) {
    return std::vector<std::byte>(n, static_cast<std::byte>(value));
}
