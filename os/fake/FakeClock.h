// A stand-in for the clock and the user's date, time and number formats.
#pragma once

#include "os/Clock.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

namespace os::fake {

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
