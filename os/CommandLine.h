// The program's command line as the run time splits it.
#pragma once

#include <string>

namespace os {

class CommandLine {
  public:
    virtual ~CommandLine() = default;
    // Argument n, counted from 1 (0 is the program's own path); empty when there are fewer.
    virtual std::string argument(int n) = 0;
};

} // namespace os
