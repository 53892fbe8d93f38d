#include <windows.h>
// After windows.h: RtlGenRandom, the system's cryptographic generator behind CryptGenRandom.
#include <ntsecapi.h>

#include "os/CommandLine.h"
#include "os/Random.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <algorithm>
#include <cstdlib>

namespace os::win32 {

namespace {

class Win32Random : public SystemRandom {
  public:
    bool fill(std::span<std::byte> bytes) override {
        // One call carries at most a ULONG of bytes.
        while (!bytes.empty()) {
            const auto n = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 0x10000));
            if (!RtlGenRandom(bytes.data(), n)) return false;
            bytes = bytes.subspan(n);
        }
        return true;
    }
};

class Win32CommandLine : public CommandLine {
  public:
    std::string argument(int n) override {
        // The run time splits the command line into __argv before WinMain, as ParamStr does.
        if (n < 0 || n >= __argc || !__argv) return {};
        return __argv[n];
    }
};

} // namespace

void installSystemRandom() {
    static Win32Random random;
    static Win32CommandLine commandLine;
    install<SystemRandom>(&random);
    install<CommandLine>(&commandLine);
}

} // namespace os::win32
