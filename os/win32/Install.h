// Installs the Win32 adapter of every os interface; programs call this first thing.
#pragma once

namespace os::win32 {
void installAll();
void installDynamicLibrary();
void installFiles();
void installProcess(); // the process, token groups, the format dialog
} // namespace os::win32
