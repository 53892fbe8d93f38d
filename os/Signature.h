// Checking a signature with the system's cryptographic functions.
#pragma once

#include <cstddef>
#include <span>

namespace os {

class Signature {
  public:
    virtual ~Signature() = default;
    // True when `signature` is an RSA signature (PKCS #1 v1.5 over SHA-256, the bytes in the
    // usual big-endian order) of `data` made with the private half of `publicKey`, an RSA public
    // key in DER form (SubjectPublicKeyInfo). False for a bad signature, a key the system cannot
    // read, or any failure of the system's functions.
    virtual bool verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                        std::span<const std::byte> publicKey) = 0;
};

} // namespace os
