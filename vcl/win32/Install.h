// The Win32 backend of the control library: every control a real child window carrying its name
// in the window property "VclName", message boxes and file dialogs of the system, our help viewer.
#pragma once

namespace vcl::win32 {

// Installs the Win32 backend (programs call this before creating the application).
void install();

} // namespace vcl::win32
