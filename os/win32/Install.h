// Installs the Win32 adapter of every os interface; programs call this first thing.
#pragma once

namespace os::win32 {
void installAll();
void installDynamicLibrary();
void installFiles();
} // namespace os::win32
