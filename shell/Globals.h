// Program-wide state of zorvik that the main window owns or reads: the program directory, the
// settings, the language texts, the colours of the scheme, the copy buffers and the few values of
// the window's handlers. Everything here is set on the main thread; workers read the settings
// and the buffers.
#pragma once

#include "os/Messages.h"
#include "vcl/Graphics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// The directory that was current when the program started, without a trailing backslash; every
// file of the program is ProgramDir + "\" + a relative name.
extern std::string ProgramDir;

// Eleven small settings, line k+1 of "settings.ini" in entry k (meanings in Settings.h). A
// worker reads entry 0 while the settings page may replace it; each entry is one atomic byte.
extern std::array<std::atomic<std::uint8_t>, 11> Settings;

// The user-interface texts: entry k is line k+1 of the language file. Entries past the last line
// read keep what they held.
inline constexpr std::size_t LangTextCount = 300;
extern std::array<std::string, LangTextCount> LangTexts;

// Identifier of the registered message "NaseAplikace", and the window procedure MainWndProc
// replaced.
extern std::uint32_t RestoreMsg;
extern os::WindowProc OldWndProc;

// The scheme: the window's background picture and the two colours of its colour file.
extern vcl::TBitmap BackBitmap;
extern vcl::TColor ControlColour;
extern vcl::TColor TextColour;

// The copy buffers, all of the block size chosen by Settings[2] when the window was created:
// the block a worker has read, the zero filler, and the pattern filler (bytes 1 to 4 random).
extern std::vector<std::uint8_t> ReadBuffer;
extern std::vector<std::uint8_t> ZeroBlock;
extern std::vector<std::uint8_t> PatternBlock;

// ".ima" or ".iso", the entry last chosen in the disk-image page's save dialog; empty at start.
extern std::string ImageExt;

// Mouse positions of the chrome, relative to the control that had the event.
extern int DragStartX, DragStartY, MouseX, MouseY;

// The texts and settings as the program would start with them; for the tests.
void resetGlobals();

} // namespace shell

namespace shell {

// The program's random generator: Randomize seeds it from the clock, Random(n) draws uniformly
// from 0 to n - 1.
void Randomize();
int Random(int range);

} // namespace shell
