// The signature check over the system's RSA provider.
#include <windows.h>

#include <wincrypt.h>

#include "os/Seam.h"
#include "os/Signature.h"
#include "os/win32/Install.h"
#include "os/win32/SystemEntry.h"

#include <algorithm>
#include <vector>

// The headers offer SHA-256 only to builds for later systems than the program's floor; the
// provider has it from Windows XP SP3 on.
#ifndef CALG_SHA_256
#define CALG_SHA_256 0x0000800c
#endif

namespace os::win32 {

namespace {

// The system's RSA provider, released on every way out.
class Provider {
  public:
    // Acquires a verify-only context that needs no key container; on failure handle_ stays 0,
    // which verify checks through get.
    Provider() {
        if (!CryptAcquireContextA(&handle_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) handle_ = 0;
    }
    ~Provider() {
        if (handle_) CryptReleaseContext(handle_, 0);
    }
    // Copying is deleted so that one context is never released twice.
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    HCRYPTPROV get() const { return handle_; }

  private:
    HCRYPTPROV handle_ = 0;
};

class Win32Signature : public Signature {
  public:
    // Checks an RSA signature over the SHA-256 hash of data, using a public key given as a
    // DER-encoded public key info; any failed step answers false.
    bool verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                std::span<const std::byte> publicKey) override {
        // Both crypt32 entries are bound once per process; if either is missing, no signature
        // passes.
        static auto* decode =
            systemEntry<decltype(CryptDecodeObjectEx)>("crypt32.dll", "CryptDecodeObjectEx");
        static auto* import =
            systemEntry<decltype(CryptImportPublicKeyInfo)>("crypt32.dll", "CryptImportPublicKeyInfo");
        if (!decode || !import) return false;
        Provider provider;
        if (!provider.get() || signature.empty()) return false;
        CERT_PUBLIC_KEY_INFO* info = nullptr;
        DWORD infoSize = 0;
        // CRYPT_DECODE_ALLOC_FLAG makes the decoder allocate info itself, and it is released with
        // LocalFree.
        if (!decode(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(publicKey.data()),
                    static_cast<DWORD>(publicKey.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoSize))
            return false;
        HCRYPTKEY key = 0;
        BOOL imported = import(provider.get(), X509_ASN_ENCODING, info, &key);
        // info is freed before the import result is checked, so neither path keeps it.
        LocalFree(info);
        if (!imported) return false;
        HCRYPTHASH hash = 0;
        bool valid = false;
        if (CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, &hash)) {
            // The system takes the signature's bytes least significant first.
            std::vector<BYTE> reversed(signature.size());
            // The bytes are reversed into a new buffer: 01 02 03 is passed as 03 02 01.
            std::transform(signature.rbegin(), signature.rend(), reversed.begin(),
                           [](std::byte b) { return static_cast<BYTE>(b); });
            // The result is valid only if hashing succeeds and the signature matches the key; no
            // description is given and the flags are 0.
            valid = CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                                  static_cast<DWORD>(data.size()), 0) &&
                    CryptVerifySignatureA(hash, reversed.data(), static_cast<DWORD>(reversed.size()), key,
                                          nullptr, 0);
            CryptDestroyHash(hash);
        }
        // The key is destroyed on every path past the import, whether or not the hash could be
        // created.
        CryptDestroyKey(key);
        return valid;
    }
};

} // namespace

void installSignature() {
    static Win32Signature signature;
    install<Signature>(&signature);
}

} // namespace os::win32
