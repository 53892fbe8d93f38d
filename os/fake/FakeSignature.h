// Signatures in memory: the ones a test declares valid; every other signature is bad.
#pragma once

#include "os/Signature.h"

#include <string>
#include <tuple>
#include <vector>

namespace os::fake {

class FakeSignature : public Signature {
  public:
    // Declares `signature` a valid signature of `data` by `publicKey`; everything else is bad.
    FakeSignature& trust(const std::string& publicKey, const std::string& data,
                         const std::string& signature) {
        valid_.emplace_back(publicKey, data, signature);
        return *this;
    }
    int checks() const { return checks_; }

    bool verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                std::span<const std::byte> publicKey) override;

  private:
    std::vector<std::tuple<std::string, std::string, std::string>> valid_;
    int checks_ = 0;
};

} // namespace os::fake
