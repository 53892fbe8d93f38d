// A stand-in for the system's random generator: a fixed sequence that never repeats a block.
#pragma once

#include "os/Random.h"

#include <cstdint>

namespace os::fake {

class FakeRandom : public SystemRandom {
  public:
    // Calls of fill so far.
    int calls() const { return calls_; }
    bool fill(std::span<std::byte> bytes) override {
        ++calls_;
        for (auto& b : bytes) {
            // xorshift64: every call goes on where the last ended.
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            b = static_cast<std::byte>(state_ >> 24);
        }
        return true;
    }

  private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
    int calls_ = 0;
};

} // namespace os::fake
