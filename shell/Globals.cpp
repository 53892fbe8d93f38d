/*
 * Defines the main window's handler state and resets it, after the program-wide state, to its
 * starting values.
 */
#include "shell/Globals.h"

namespace shell {

std::uint32_t RestoreMsg = 0;
os::WindowProc OldWndProc;
vcl::TBitmap BackBitmap;
int DragStartX = 0, DragStartY = 0, MouseX = 0, MouseY = 0;

void resetGlobals() {
    app::resetProgramState();
    RestoreMsg = 0;
    OldWndProc = nullptr;
    BackBitmap = vcl::TBitmap();
    DragStartX = DragStartY = MouseX = MouseY = 0;
}

} // namespace shell
