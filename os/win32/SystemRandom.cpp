// The system's cryptographic generator over Win32.
#include <windows.h>
// After windows.h: RtlGenRandom, the system's cryptographic generator behind CryptGenRandom.
#include <ntsecapi.h>

#include "os/Random.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <algorithm>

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

} // namespace

void installSystemRandom() {
    static Win32Random random;
    install<SystemRandom>(&random);
}

} // namespace os::win32
