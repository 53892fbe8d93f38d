// The update check's settings and helpers (the check itself is TForm1::FormShow).
#pragma once

#include <string>

namespace shell {

// "update.ini" in the program folder: line 1 the update server's address (e.g.
// "https://updates.example.org/velmora"; the check fetches "/zorvik_key",
// "/download/zorvik_sk.exe" and "/download/zorvik_sk.exe.sig" below it), line 2 the file of the
// public key that installers are signed with (DER; relative names are below ProgramDir). A
// missing file or an empty first line: no server, the check contacts nothing.
struct UpdateSettings {
    std::string server;  // without a trailing slash; empty: none
    std::string keyFile; // full path; empty: none, so no installer passes
};
std::string updateSettingsPath();
// Throws InOutError when the file exists but cannot be read.
UpdateSettings readUpdateSettings();

// Fetches the resource at the address into the file with the system's blocking download; true
// exactly when the download reports success, false also when anything raises on the way.
bool DownloadFile(const std::string& SourceFile, const std::string& DestFile);

// True when `signature` holds a valid signature over the bytes of `installer` by the public key
// in `keyFile`; false when any of the three cannot be read or the signature does not match.
bool installerIsAuthentic(const std::string& installer, const std::string& signature,
                          const std::string& keyFile);

} // namespace shell
