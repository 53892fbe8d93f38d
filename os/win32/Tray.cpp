// The notification area over the shell.
#include <windows.h>

#include <shellapi.h>

#include "os/Seam.h"
#include "os/Tray.h"
#include "os/win32/Install.h"
#include "os/win32/SystemEntry.h"

#include <algorithm>
#include <cstring>

namespace os::win32 {

namespace {

// The icon record as the shell's first version knows it; the one place it is built.
NOTIFYICONDATAA iconRecord(const TrayIcon& icon) {
    NOTIFYICONDATAA data{};
    // The first-version size tells the shell to read the record in that version's layout.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = reinterpret_cast<HWND>(icon.window);
    data.uID = icon.id;
    data.uFlags = icon.flags;
    data.uCallbackMessage = icon.callbackMessage;
    // Takes icon resource 1 from the program's own module and falls back to the system's
    // application icon when the module has none.
    data.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    if (!data.hIcon) data.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    // The tip is cut so that the last byte of szTip keeps the zero from the zeroed record; a
    // longer tip is truncated without notice.
    const size_t length = std::min(icon.tip.size(), sizeof data.szTip - 1);
    std::memcpy(data.szTip, icon.tip.data(), length);
    return data;
}

class Win32Tray : public Tray {
  public:
    // The shell identifies the icon by window and id, so remove must be given the same pair that
    // add used.
    bool add(const TrayIcon& icon) override { return notify(NIM_ADD, icon); }
    bool remove(const TrayIcon& icon) override { return notify(NIM_DELETE, icon); }

  private:
    static bool notify(DWORD what, const TrayIcon& icon) {
        // Bound once; when shell32 or the export is missing, every add and remove answers false.
        static auto* call = systemEntry<decltype(Shell_NotifyIconA)>("shell32.dll", "Shell_NotifyIconA");
        NOTIFYICONDATAA data = iconRecord(icon);
        return call && call(what, &data) != FALSE;
    }
};

} // namespace

void installTray() {
    static Win32Tray tray;
    install<Tray>(&tray);
}

} // namespace os::win32
