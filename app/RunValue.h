// The registry value through which Windows starts the media manager at logon. The main
// program's settings page writes or deletes it; the media manager reads its program directory
// from it.
#pragma once

namespace app {

// Under HKEY_LOCAL_MACHINE; the leading backslash names the key from the root.
inline constexpr const char* RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* ManagerRunValue = "Velmora 3 (media manager)";

} // namespace app
