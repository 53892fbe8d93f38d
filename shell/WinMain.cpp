// zorvik.exe: binds its two libraries as the loader would, installs the Win32 adapters and runs
// the start-up.
#include <windows.h>

#include "audio/CDRipLibrary.h"
#include "audio/LameCoder.h"
#include "os/win32/Install.h"
#include "shell/Startup.h"
#include "vcl/Application.h"
#include "vcl/win32/Install.h"

#include <string>

namespace {
// What the system's loader says when a library the program is linked against is missing.
int refuseStart(const char* library) {
    const std::string text =
        std::string("The program can't start because ") + library +
        " is missing from your computer. Try reinstalling the program to fix this problem.";
    MessageBoxA(nullptr, text.c_str(), "zorvik.exe - System Error", MB_OK | MB_ICONERROR);
    return static_cast<int>(0xC0000135); // STATUS_DLL_NOT_FOUND
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    os::win32::installAll();
    auto cdrip = audio::bindCDRip();
    if (!cdrip) return refuseStart("CDRip.dll");
    auto lame = audio::bindLameEncoder();
    if (!lame) return refuseStart(audio::LameLibraryName);
    vcl::win32::install();
    vcl::TApplication application;
    return shell::StartUp(*lame, *cdrip);
}
