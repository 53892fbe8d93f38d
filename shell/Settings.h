// The settings file and the language files: their reading rules and the names of the program's
// files under ProgramDir.
//
// Settings entries: 0 filler for unreadable blocks (3: PatternBlock, else ZeroBlock), 1 language
// (0 Slovak, 1 Czech, 2 English, 3 Spanish, 4 German, 5 French), 2 copy block size (512, 1024,
// 2048), 3 media manager at logon, 4 media manager with the main program, 5 MP3 bit rate, 6 MP3
// maximum bit rate, 7 MP3 sample rate, 8 variable bit rate, 9 stereo, 10 colour scheme.
#pragma once

#include "os/Files.h"

#include <cstdint>
#include <string>

namespace shell {

namespace setting {
constexpr int Filler = 0, Language = 1, BlockSize = 2, ManagerAtLogon = 3, ManagerWithProgram = 4,
              Mp3Bitrate = 5, Mp3MaxBitrate = 6, Mp3SampleRate = 7, Mp3Vbr = 8, Mp3Stereo = 9, Scheme = 10;
}

// Reads one number by the rule of the settings and colour files: characters 0 to 32 are
// skipped, the end of the file gives 0, up to 32 characters above 32 are the token, which must be
// a signed 32-bit decimal (else InOutError InvalidNumericInput), and the rest of the line up to
// its line feed is skipped.
std::int32_t readNumber(os::TextReader& in);

// Reads Settings[0] to Settings[count - 1] from the file; missing values read as 0; only the low
// eight bits of each count. Throws InOutError.
void readSettings(const std::string& path, int count);

// Reads the language file into LangTexts from entry 0 on; entries past its last line keep their
// texts. A 301st line raises vcl::Exception "Range check error" naming the file.
void readLangTexts(const std::string& path);

// The settings file and the language, help and scheme files, each as ProgramDir + name.
std::string settingsPath();
// The language file of Settings[1]; a value outside 0 to 5 raises vcl::Exception naming
// "settings.ini" and the value (rangeError below).
std::string langFilePath();
std::string helpFilePath();
// Copy block size of Settings[2]: 512, 1024 or 2048; another value raises like langFilePath.
std::size_t blockSize();
// Scheme name of Settings[10]: "classic", "nature" or "banana"; another value raises.
std::string schemeName();
// ProgramDir + "\bits\" + scheme + "_" + role + extension, e.g. schemeFile("back.bmp").
std::string schemeFile(const std::string& role);

// The error for a settings value outside its range: "Invalid value 7 in C:\prog\settings.ini,
// line 2 (language): allowed are 0 to 5".
[[noreturn]] void rangeError(int entry, int value, int highest);

} // namespace shell
