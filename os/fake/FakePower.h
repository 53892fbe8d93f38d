// Stand-ins for the process priority, the power-off and the clock: they record what was asked
// and power nothing off.
#pragma once

#include "os/Clock.h"
#include "os/Power.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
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

// A clock that stands still at `time` until a test moves it; dates print as dd.mm.yyyy, times
// as hh:mm:ss, and numbers with a decimal comma, as in the program's first languages.
class FakeClock : public Clock {
  public:
    std::atomic<double> time{46372.5}; // 16 December 2026, 12:00:00
    std::atomic<char> decimal{','};

    double now() override { return time; }
    std::string shortDate(double when) override {
        long days = static_cast<long>(std::floor(when));
        int y, m, d;
        civil(days, y, m, d);
        char text[16];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
        return text;
    }
    std::string longTime(double when) override {
        double fraction = when - std::floor(when);
        long seconds = std::lround(fraction * 86400.0) % 86400;
        char text[16];
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        return text;
    }
    char decimalSeparator() override { return decimal; }

  private:
    static void civil(long days, int& y, int& m, int& d) {
        // Days since 1970-01-01 from days since 1899-12-30, then the usual civil conversion.
        long z = days - 25569 + 719468;
        long era = (z >= 0 ? z : z - 146096) / 146097;
        long doe = z - era * 146097;
        long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        long mp = (5 * doy + 2) / 153;
        d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        y = static_cast<int>(yoe + era * 400 + (m <= 2));
    }
};

} // namespace os::fake
