// The process itself: ending it at once, and the named mutexes by which instances of a program
// find each other.
#pragma once

#include <string>

namespace os {

enum class MutexResult { Created, AlreadyExists, Failed };

class Process {
  public:
    virtual ~Process() = default;
    // Ends the process at once with the exit code: no window is destroyed, nothing is cleaned up,
    // running threads end with it. Only a test's stand-in returns; callers return right after.
    virtual void exitNow(int code) = 0;
    // Creates the named mutex, not initially owned and with no security attributes, and keeps its
    // handle open until the process ends. AlreadyExists when another process holds that name.
    virtual MutexResult createMutex(const std::string& name) = 0;
};

} // namespace os
