// A stand-in for the process priority and the power-off: it records what was asked and powers
// nothing off.
#pragma once

#include "os/Power.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace os::fake {

class FakePower : public Power {
  public:
    // The privilege cannot be enabled (no such privilege, or the token refuses it).
    bool privilegeRefused = false;

    std::vector<std::uint32_t> priorityCalls() const {
        std::lock_guard lock(mutex_);
        return priorities_;
    }
    int privilegeRequests() const { return privilegeRequests_; }
    int powerOffs() const { return powerOffs_; }

    void setPriorityClass(std::uint32_t priorityClass) override {
        std::lock_guard lock(mutex_);
        priorities_.push_back(priorityClass);
    }
    bool enableShutdownPrivilege() override {
        ++privilegeRequests_;
        return !privilegeRefused;
    }
    void powerOff() override { ++powerOffs_; }

  private:
    mutable std::mutex mutex_;
    std::vector<std::uint32_t> priorities_;
    std::atomic<int> privilegeRequests_{0};
    std::atomic<int> powerOffs_{0};
};

} // namespace os::fake
