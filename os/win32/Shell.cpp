// The shell's format dialog over Win32.
#include <shlobj.h>
#include <windows.h>

#include "os/Seam.h"
#include "os/Shell.h"
#include "os/win32/Install.h"
#include "os/win32/SystemEntry.h"

namespace os::win32 {

namespace {

class Win32Shell : public Shell {
  public:
    // drive is the zero-based drive number, where 0 is A:.
    unsigned long formatDrive(WindowHandle owner, unsigned drive, unsigned formatId,
                              unsigned options) override {
        // Bound once on the first call through systemEntry; if shell32 or the export is missing,
        // every call returns SHFMT_ERROR and shows no dialog.
        static auto* format = systemEntry<decltype(SHFormatDrive)>("shell32.dll", "SHFormatDrive");
        return format ? format(reinterpret_cast<HWND>(owner), drive, formatId, options) : SHFMT_ERROR;
    }
};

} // namespace

void installShell() {
    static Win32Shell shell;
    install<Shell>(&shell);
}

} // namespace os::win32
