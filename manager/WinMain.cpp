// norvane.exe: installs the Win32 adapters and runs the media manager.
#include <windows.h>

#include "manager/ManagerMain.h"
#include "os/win32/Install.h"
#include "vcl/Application.h"
#include "vcl/win32/Install.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    os::win32::installAll();
    vcl::win32::install();
    vcl::TApplication application;
    return manager::StartManager();
}
