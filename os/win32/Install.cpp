#include "os/win32/Install.h"

namespace os::win32 {

// Each adapter file defines its own installer; add one declaration and one call per interface.

void installAll() {
    installDynamicLibrary();
    installFiles();
    installFileNames();
    installProcess();
    installSecurity();
    installShell();
    installVersion();
    installVolumes();
    installRawVolumes();
    installVwin32();
    installMessages();
    installRegistry();
    installDrives();
    installPower();
    installClock();
    installInternet();
    installSignature();
    installTray();
    installSystemRandom();
    installCommandLine();
}

} // namespace os::win32
