// CDRip.dll's library: the machine's CD-ROM drives.
#include "cdrip/win32/ExportedLibrary.h"
#include "cdrip/win32/Win32Drives.h"

namespace cdrip {

Library& exportedLibrary() {
    static win32::Win32Drives drives;
    static Library instance(drives);
    return instance;
}

} // namespace cdrip
