// Program-wide state of zorvik that every subsystem reads: the program directory, the settings,
// the language texts, the colours of the scheme and the copy buffers. The main window sets all
// of it on the main thread when it is created (and the settings page when it saves); workers and
// dialogs only read it. It lives below the shell so that the copy engines, the audio page and
// the dialogs can use it without reaching up into the main window.
#pragma once

#include "vcl/Graphics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The directory that was current when the program started, without a trailing backslash; every
// file of the program is ProgramDir + "\" + a relative name.
extern std::string ProgramDir;

// Eleven small settings, line k+1 of "settings.ini" in entry k. A worker reads entry 0 while the
// settings page may replace it; each entry is one atomic byte.
extern std::array<std::atomic<std::uint8_t>, 11> Settings;

// The user-interface texts: entry k is line k+1 of the language file. Entries past the last line
// read keep what they held.
inline constexpr std::size_t LangTextCount = 300;
extern std::array<std::string, LangTextCount> LangTexts;

// The two colours of the scheme's colour file.
extern vcl::TColor ControlColour;
extern vcl::TColor TextColour;

// The block sizes Settings[2] chooses from (0, 1, 2). A job stored by a run with one of them may
// be resumed by a run with another.
inline constexpr std::array<std::uint32_t, 3> BlockSizes{512, 1024, 2048};

// The copy buffers, all of the block size chosen by Settings[2] when the window was created:
// the block a worker has read, the zero filler, and the pattern filler (bytes 1 to 4 random).
extern std::vector<std::uint8_t> ReadBuffer;
extern std::vector<std::uint8_t> ZeroBlock;
extern std::vector<std::uint8_t> PatternBlock;

// ".ima" or ".iso", the entry last chosen in the disk-image page's save dialog; empty at start.
extern std::string ImageExt;

// Clears the read-only attribute of the file; does nothing when its attributes cannot be read.
// Reports nothing.
void resetEX(const std::string& Path);

// The program's random generator: Randomize seeds it from the clock, Random(n) draws uniformly
// from 0 to n - 1.
void Randomize();
int Random(int range);

// The state as the program would start with it; for the tests.
void resetProgramState();

} // namespace app
