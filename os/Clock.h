// The date and time of day, as date-time values (days since 30 December 1899, the time of day
// as the fraction), and the user's regional formats for showing them and numbers.
#pragma once

#include <string>

namespace os {

class Clock {
  public:
    virtual ~Clock() = default;
    // Now, in local time.
    virtual double now() = 0;
    // The date of `when` in the user's short date format.
    virtual std::string shortDate(double when) = 0;
    // The time of day of `when` in the user's long time format.
    virtual std::string longTime(double when) = 0;
    // The character between the whole part and the decimals of a number in the user's format.
    virtual char decimalSeparator() = 0;
};

} // namespace os
