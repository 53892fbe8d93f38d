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
// The media manager and the activation start the program with the hidden show command, and
// the system hands a start's show command to the first window the program shows. The main
// window is there for the user to work in, so a window that is never seen takes it first.
void spendHiddenStartCommand() {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    GetStartupInfoA(&start);
    if (!(start.dwFlags & STARTF_USESHOWWINDOW) || start.wShowWindow != SW_HIDE) return;
    HWND spare = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!spare) return;
    ShowWindow(spare, SW_HIDE);
    DestroyWindow(spare);
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    spendHiddenStartCommand();
    os::win32::installAll();
    auto cdrip = audio::bindCDRip();
    if (!cdrip) return refuseStart("CDRip.dll");
    auto lame = audio::bindLameEncoder();
    if (!lame) return refuseStart(audio::LameLibraryName);
    vcl::win32::install();
    vcl::TApplication application;
    return shell::StartUp(*lame, *cdrip);
}
