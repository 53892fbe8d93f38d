// Installs the Win32 adapter of every os interface; programs call this first thing.
#pragma once

namespace os::win32 {
void installAll();
void installDynamicLibrary();
void installFiles();
void installFileNames();    // full paths, long names, case folding, file identity
void installProcess();      // leaving the process, the instance mutex
void installSecurity();     // token groups
void installShell();        // the format dialog
void installVersion();      // the version records
void installVolumes();      // volume identity and free space
void installRawVolumes();   // raw volume handles
void installVwin32();       // the VWIN32 device
void installMessages();     // registered messages, broadcast, window procedures
void installRegistry();     // the registry
void installDrives();       // drive types and folder lists
void installPower();        // process priority and power-off
void installClock();        // the clock and the date and time formats
void installInternet();     // Internet state and download
void installSignature();    // signature checks
void installTray();         // the notification area
void installSystemRandom(); // the cryptographic generator
void installCommandLine();  // the command line
} // namespace os::win32
