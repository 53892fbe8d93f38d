// The clock and the user's date, time and number formats over Win32.
#include <windows.h>

#include "os/Clock.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <cmath>

namespace os::win32 {

namespace {

// 30 December 1899 is day 0 of a date-time value; FILETIME counts 100 ns from 1 January 1601.
constexpr double DaysFrom1601To1899 = 109205.0;
constexpr double TicksPerDay = 864000000000.0;

SYSTEMTIME toSystemTime(double when) {
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<ULONGLONG>(std::llround((when + DaysFrom1601To1899) * TicksPerDay));
    FILETIME file{ticks.LowPart, ticks.HighPart};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&file, &time);
    return time;
}

class Win32Clock : public Clock {
  public:
    double now() override {
        SYSTEMTIME local;
        GetLocalTime(&local);
        FILETIME file;
        SystemTimeToFileTime(&local, &file);
        ULARGE_INTEGER ticks{{file.dwLowDateTime, file.dwHighDateTime}};
        return static_cast<double>(ticks.QuadPart) / TicksPerDay - DaysFrom1601To1899;
    }
    std::string shortDate(double when) override {
        SYSTEMTIME time = toSystemTime(when);
        char text[128];
        int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, text, sizeof text);
        return n > 0 ? std::string(text, n - 1) : std::string();
    }
    std::string longTime(double when) override {
        SYSTEMTIME time = toSystemTime(when);
        char text[128];
        int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, text, sizeof text);
        return n > 0 ? std::string(text, n - 1) : std::string();
    }
    char decimalSeparator() override {
        // Read at every use, so a change in the regional settings shows without a restart.
        char text[8];
        int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, sizeof text);
        return n > 1 ? text[0] : '.';
    }
};

} // namespace

void installClock() {
    static Win32Clock clock;
    install<Clock>(&clock);
}

} // namespace os::win32
