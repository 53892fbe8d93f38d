// Drive types and folder lists over GetDriveType, GetLogicalDrives and the file search calls.
#include <windows.h>

#include "os/Drives.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

namespace os::win32 {

namespace {

class Win32Drives : public Drives {
  public:
    DriveType driveType(const std::string& root) override {
        return static_cast<DriveType>(GetDriveTypeA(root.c_str()));
    }
    std::uint32_t present() override { return GetLogicalDrives(); }

    std::vector<std::string> subfolders(const std::string& path) override {
        std::vector<std::string> names;
        std::string pattern = path + (path.empty() || path.back() != '\\' ? "\\*.*" : "*.*");
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            std::string name = found.cFileName;
            // Hidden and system folders are left out, as the directory controls list them.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) && name != "." &&
                name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

} // namespace

void installDrives() {
    static Win32Drives drives;
    install<Drives>(&drives);
}

} // namespace os::win32
