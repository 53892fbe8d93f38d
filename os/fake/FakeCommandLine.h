// The command line of a test: the program's path, then the arguments it gives.
#pragma once

#include "os/CommandLine.h"

#include <cstddef>
#include <string>
#include <vector>

namespace os::fake {

class FakeCommandLine : public CommandLine {
  public:
    // Arguments from 1 on.
    std::vector<std::string> arguments;
    std::string argument(int n) override {
        if (n == 0) return "C:\\Velmora\\zorvik.exe";
        return n > 0 && static_cast<std::size_t>(n) <= arguments.size() ? arguments[n - 1] : std::string();
    }
};

} // namespace os::fake
