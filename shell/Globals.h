// State of the main window's handlers that no other subsystem reads, beside the program-wide
// state of app/Program.h. Everything here is set on the main thread.
#pragma once

#include "app/Program.h"
#include "os/Messages.h"
#include "vcl/Graphics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// The program-wide state lives in app/ so that the lower subsystems can read it; the shell
// names it as its own.
using app::ControlColour;
using app::ImageExt;
using app::LangTextCount;
using app::LangTexts;
using app::PatternBlock;
using app::ProgramDir;
using app::Random;
using app::Randomize;
using app::ReadBuffer;
using app::resetEX;
using app::Settings;
using app::TextColour;
using app::ZeroBlock;

// Identifier of the registered message "NaseAplikace", and the window procedure MainWndProc
// replaced.
extern std::uint32_t RestoreMsg;
extern os::WindowProc OldWndProc;

// The scheme's background picture of the window.
extern vcl::TBitmap BackBitmap;

// Mouse positions of the chrome, relative to the control that had the event.
extern int DragStartX, DragStartY, MouseX, MouseY;

// The texts and settings as the program would start with them; for the tests.
void resetGlobals();

} // namespace shell
