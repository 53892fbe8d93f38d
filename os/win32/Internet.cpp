// The Internet state and download over Win32.
#include <windows.h>

#include <urlmon.h>
#include <wininet.h>

#include "os/Internet.h"
#include "os/Seam.h"
#include "os/win32/Install.h"
#include "os/win32/SystemEntry.h"

namespace os::win32 {

namespace {

class Win32Internet : public Internet {
  public:
    bool connected() override {
        // The entry is looked up once, on the first call, and kept; if it cannot be found,
        // connected returns false.
        static auto* state =
            systemEntry<decltype(InternetGetConnectedState)>("wininet.dll", "InternetGetConnectedState");
        DWORD flags = 0;
        return state && state(&flags, 0) != FALSE;
    }
    bool download(const std::string& url, const std::string& file) override {
        static auto* fetch = systemEntry<decltype(URLDownloadToFileA)>("urlmon.dll", "URLDownloadToFileA");
        // Returns true only when the call reports S_OK; the system call itself writes the
        // downloaded file.
        return fetch && fetch(nullptr, url.c_str(), file.c_str(), 0, nullptr) == S_OK;
    }
};

} // namespace

void installInternet() {
    static Win32Internet internet;
    install<Internet>(&internet);
}

} // namespace os::win32
