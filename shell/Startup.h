// The start-up of zorvik: program directory, settings and texts, the administrator rule, the
// single instance, the application title, the three forms, the message loop.
#pragma once

#include <string>

namespace audio {
class LameLibrary;
class CDRipLibrary;
} // namespace audio

namespace shell {

// The administrator message, Windows-1250, lines separated by carriage returns.
extern const char* const AdminMessage;

// Runs the start-up on the application object `vcl::Application` and gives the exit code: 0
// after the administrator refusal (the process has then been ended), for a second instance and
// when the message loop ends; 1 when an error ends the start-up before the loop (the error box
// has been shown).
int StartUp(audio::LameLibrary& lame, audio::CDRipLibrary& cdrip);

} // namespace shell
