// The Internet state and download, the signature check and the notification area over Win32.
#include <windows.h>

#include <shellapi.h>
#include <urlmon.h>
#include <wincrypt.h>
#include <wininet.h>

#include "os/Internet.h"
#include "os/Seam.h"
#include "os/Signature.h"
#include "os/Tray.h"
#include "os/win32/Install.h"
#include "os/win32/SystemEntry.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The headers offer SHA-256 only to builds for later systems than the program's floor; the
// provider has it from Windows XP SP3 on.
#ifndef CALG_SHA_256
#define CALG_SHA_256 0x0000800c
#endif

namespace os::win32 {

namespace {

class Win32Internet : public Internet {
  public:
    bool connected() override {
        static auto* state =
            systemEntry<decltype(InternetGetConnectedState)>("wininet.dll", "InternetGetConnectedState");
        DWORD flags = 0;
        return state && state(&flags, 0) != FALSE;
    }
    bool download(const std::string& url, const std::string& file) override {
        static auto* fetch = systemEntry<decltype(URLDownloadToFileA)>("urlmon.dll", "URLDownloadToFileA");
        return fetch && fetch(nullptr, url.c_str(), file.c_str(), 0, nullptr) == S_OK;
    }
};

// The system's RSA provider, released on every way out.
class Provider {
  public:
    Provider() {
        if (!CryptAcquireContextA(&handle_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) handle_ = 0;
    }
    ~Provider() {
        if (handle_) CryptReleaseContext(handle_, 0);
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    HCRYPTPROV get() const { return handle_; }

  private:
    HCRYPTPROV handle_ = 0;
};

class Win32Signature : public Signature {
  public:
    bool verify(std::span<const std::byte> data, std::span<const std::byte> signature,
                std::span<const std::byte> publicKey) override {
        static auto* decode =
            systemEntry<decltype(CryptDecodeObjectEx)>("crypt32.dll", "CryptDecodeObjectEx");
        static auto* import =
            systemEntry<decltype(CryptImportPublicKeyInfo)>("crypt32.dll", "CryptImportPublicKeyInfo");
        if (!decode || !import) return false;
        Provider provider;
        if (!provider.get() || signature.empty()) return false;
        CERT_PUBLIC_KEY_INFO* info = nullptr;
        DWORD infoSize = 0;
        if (!decode(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(publicKey.data()),
                    static_cast<DWORD>(publicKey.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &infoSize))
            return false;
        HCRYPTKEY key = 0;
        BOOL imported = import(provider.get(), X509_ASN_ENCODING, info, &key);
        LocalFree(info);
        if (!imported) return false;
        HCRYPTHASH hash = 0;
        bool valid = false;
        if (CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, &hash)) {
            // The system takes the signature's bytes least significant first.
            std::vector<BYTE> reversed(signature.size());
            std::transform(signature.rbegin(), signature.rend(), reversed.begin(),
                           [](std::byte b) { return static_cast<BYTE>(b); });
            valid = CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                                  static_cast<DWORD>(data.size()), 0) &&
                    CryptVerifySignatureA(hash, reversed.data(), static_cast<DWORD>(reversed.size()), key,
                                          nullptr, 0);
            CryptDestroyHash(hash);
        }
        CryptDestroyKey(key);
        return valid;
    }
};

// The icon record as the shell's first version knows it; the one place it is built.
NOTIFYICONDATAA iconRecord(const TrayIcon& icon) {
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = reinterpret_cast<HWND>(icon.window);
    data.uID = icon.id;
    data.uFlags = icon.flags;
    data.uCallbackMessage = icon.callbackMessage;
    data.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    if (!data.hIcon) data.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    const size_t length = std::min(icon.tip.size(), sizeof data.szTip - 1);
    std::memcpy(data.szTip, icon.tip.data(), length);
    return data;
}

class Win32Tray : public Tray {
  public:
    bool add(const TrayIcon& icon) override { return notify(NIM_ADD, icon); }
    bool remove(const TrayIcon& icon) override { return notify(NIM_DELETE, icon); }

  private:
    static bool notify(DWORD what, const TrayIcon& icon) {
        static auto* call = systemEntry<decltype(Shell_NotifyIconA)>("shell32.dll", "Shell_NotifyIconA");
        NOTIFYICONDATAA data = iconRecord(icon);
        return call && call(what, &data) != FALSE;
    }
};

} // namespace

void installInternet() {
    static Win32Internet internet;
    static Win32Signature signature;
    static Win32Tray tray;
    install<Internet>(&internet);
    install<Signature>(&signature);
    install<Tray>(&tray);
}

} // namespace os::win32
