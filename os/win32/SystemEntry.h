// A call of a system library that only some runs need, bound at its first use.
#pragma once

#include <windows.h>

namespace os::win32 {

// A library the program is linked against is loaded and initialised, with everything it loads
// in turn, before the program's first line runs: for the shell, the Internet libraries and the
// certificate library that would be a good part of the time before the first window, in every run,
// for calls that most runs never make. The library stays loaded once bound. Nothing when the
// library or the call is missing.
template <class Function> Function* systemEntry(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    if (!module) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace os::win32
