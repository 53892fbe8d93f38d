/*
 * Checks a signature by comparing the exact bytes of the public key, data and signature against
 * the triples a test trusted, and counts every check.
 */
#include "os/fake/FakeSignature.h"

#include <algorithm>

namespace os::fake {

namespace {
std::string text(std::span<const std::byte> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
} // namespace

bool FakeSignature::verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                           std::span<const std::byte> publicKey) {
    ++checks_;
    return std::find(valid_.begin(), valid_.end(),
                     std::make_tuple(text(publicKey), text(data), text(signature))) != valid_.end();
}

} // namespace os::fake
