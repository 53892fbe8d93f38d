// The program's command line as the run time split it.
#include <windows.h>

#include "os/CommandLine.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <cstdlib>

namespace os::win32 {

namespace {

class Win32CommandLine : public CommandLine {
  public:
    std::string argument(int n) override {
        // The run time splits the command line into __argv before WinMain, as ParamStr does.
        if (n < 0 || n >= __argc || !__argv) return {};
        return __argv[n];
    }
};

} // namespace

void installCommandLine() {
    static Win32CommandLine commandLine;
    install<CommandLine>(&commandLine);
}

} // namespace os::win32
