#include "os/win32/Install.h"

namespace os::win32 {

// Each adapter file defines its own installer; add one declaration and one call per interface.

void installAll() {
    installDynamicLibrary();
    installFiles();
    installFileNames();
    installProcess();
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
    installSystemRandom();
}

} // namespace os::win32
