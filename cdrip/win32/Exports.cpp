// The exported CR_* calls: standard Windows calling convention, names undecorated by CDRip.def.
#include "cdrip/win32/ExportedLibrary.h"

#include <windows.h>

namespace {

// The single point through which every export reaches the shared instance.
cdrip::Library& library() {
    return cdrip::exportedLibrary();
}

// No exception crosses into the caller: a failing call reports failure.
template <class F> LONG guarded(F f) {
    try {
        return f();
    } catch (...) {
        // Any exception, of any type, becomes kFailure (1).
        return cdrip::kFailure;
    }
}

} // namespace

extern "C" {

LONG WINAPI CR_GetCDRipVersion() {
    // Called directly, not through guarded, like the other getters here.
    return library().version();
}
LONG WINAPI CR_Init() {
    return guarded([] { return library().init(); });
}
LONG WINAPI CR_GetCDROMParameters(BYTE* params) {
    // A null pointer gives kFailure without reaching the library.
    return guarded([&] { return params ? library().getParameters(params) : cdrip::kFailure; });
}
LONG WINAPI CR_SetCDROMParameters(BYTE* params) {
    return guarded([&] { return params ? library().setParameters(params) : cdrip::kFailure; });
}
LONG WINAPI CR_GetActiveCDROM() {
    return library().activeDrive();
}
LONG WINAPI CR_SetActiveCDROM(LONG index) {
    return guarded([&] { return library().setActiveDrive(index); });
}
LONG WINAPI CR_ReadToc() {
    return guarded([] { return library().readToc(); });
}
LONG WINAPI CR_GetNumTocEntries() {
    return library().numTocEntries();
}
cdrip::TocEntry WINAPI CR_GetTocEntry(LONG index) {
    // Returns the 8-byte entry by value; an index outside the table gives an all-zero entry.
    return library().tocEntry(index);
}
LONG WINAPI CR_OpenRipper(LONG* bufferBytes, LONG start, LONG end) {
    return guarded([&] {
        if (!bufferBytes) return cdrip::kFailure;
        int32_t bytes = 0;
        int32_t rc = library().openRipper(bytes, start, end);
        // The caller's buffer size is written only when the open succeeds.
        if (rc == cdrip::kOk) *bufferBytes = bytes;
        return rc;
    });
}
LONG WINAPI CR_RipChunk(BYTE* buffer, LONG* bytes) {
    return guarded([&] {
        if (!buffer || !bytes) return cdrip::kFailure;
        int32_t n = 0;
        int32_t rc = library().ripChunk(buffer, n);
        *bytes = n;
        return rc;
    });
}
void WINAPI CR_GetLastJitterErrorPosition(DWORD* first, DWORD* second) {
    uint32_t a = 0, b = 0;
    library().lastJitterErrorPosition(a, b);
    // Each output pointer is written only when it is not null.
    if (first) *first = a;
    if (second) *second = b;
}
LONG WINAPI CR_GetPercentCompleted() {
    return library().percentCompleted();
}
LONG WINAPI CR_GetNumberOfJitterErrors() {
    return library().numberOfJitterErrors();
}
void WINAPI CR_CloseRipper() {
    // Safe to call with no rip open: closeRipper only resets what is held.
    library().closeRipper();
}

} // extern "C"
