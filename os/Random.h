// The system's cryptographic random generator: bytes nobody can predict from the clock or from
// bytes drawn before.
#pragma once

#include <cstddef>
#include <span>

namespace os {

class SystemRandom {
  public:
    virtual ~SystemRandom() = default;
    // Fills every byte of `bytes` with fresh random values; false when the generator failed
    // (the bytes are then not to be used).
    virtual bool fill(std::span<std::byte> bytes) = 0;
};

} // namespace os
