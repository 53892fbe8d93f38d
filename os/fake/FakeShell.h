// A stand-in for the shell's format dialog: it records every drive it was asked to format and
// formats nothing.
#pragma once

#include "os/Shell.h"

#include <vector>

namespace os::fake {

class FakeShell : public Shell {
  public:
    struct Format {
        WindowHandle owner;
        unsigned drive, formatId, options;
    };
    std::vector<Format> formats;
    unsigned long formatDrive(WindowHandle owner, unsigned drive, unsigned formatId,
                              unsigned options) override {
        formats.push_back({owner, drive, formatId, options});
        return 0;
    }
};

} // namespace os::fake
