// The whole process's scheduling priority and the computer's power: what a copy job changes
// beyond its own files.
#pragma once

#include <cstdint>

namespace os {

namespace priority {
constexpr std::uint32_t Idle = 0x40;   // IDLE_PRIORITY_CLASS
constexpr std::uint32_t Normal = 0x20; // NORMAL_PRIORITY_CLASS
} // namespace priority

class Power {
  public:
    virtual ~Power() = default;
    // SetPriorityClass of the program's own process; its result is not reported.
    virtual void setPriorityClass(std::uint32_t priorityClass) = 0;
    // Opens the process's token for adjusting privileges and queries, looks up
    // "SeShutdownPrivilege" on the local system and enables it; false when any of the three fails.
    virtual bool enableShutdownPrivilege() = 0;
    // ExitWindowsEx with EWX_POWEROFF and no further flags; its result is not examined.
    virtual void powerOff() = 0;
};

} // namespace os
