// The page dispatcher's helpers that other handlers use: how the page on show is told from the
// controls (there is no variable for it), the line formats of the two list pages, and the
// audio page's disc check.
#pragma once

#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "lang/Index.h"

#include <cstddef>
#include <functional>
#include <string>

namespace shell {

class TForm1;

// ---- Recognition of the page on show (with titleIs and exactlyBold of shell/Text.h) ----------

// The page title is LangTexts[lang::MenuCopyFile]: the copy-files page.
bool IsCopyFilesPage(const TForm1& form);
// The page title is LangTexts[lang::MenuCopyMedium]: the whole-medium page.
bool IsWholeMediumPage(const TForm1& form);
// The page title is LangTexts[lang::WelcomeTitle]: no page opened yet, or the settings were just saved.
bool IsWelcomePage(const TForm1& form);
// SpeedButton12 is 140 pixels wide only on the secure-delete page.
bool IsSecureDeletePage(const TForm1& form);
// SpeedButton23 is visible only on the audio page.
bool IsAudioPage(const TForm1& form);

// ---- Page steps ---------------------------------------------------------------------------------

// The title a menu caption gives the page: its first character in upper case when it is a letter
// a to z.
std::string PageTitle(const std::string& caption);

// The job-list line of a stored job: a drive side shows as LangTexts[lang::DriveAsSource] (source) or
// LangTexts[lang::DriveAsTarget] (target) followed by its letter.
std::string JobLine(const engines::TCopyJob& job);

// The damaged-media line of a record: the label, "(", the serial, ")".
std::string DriveLine(const engines::TDriveRecord& record);

// The disc check of the audio page (audio::AudioPage::DiscCheck). With no tracks in the ripper's list it
// shows LangTexts[lang::NoTracks]; otherwise it reads DriveInfo and the volume identity of the drive in
// ComboBox1 and, when the first track is an audio track or the volume is labelled "Audio CD", adds one line
// per track to CheckListBox1 (`lineOf` gives the line of track n, 1-based, from the ripper's line); else it
// shows LangTexts[lang::NotAudioCd]. The caller has emptied the list.
using TrackLineFormat = std::function<std::string(std::size_t n, const std::string& ripperLine)>;
void DiscCheck(TForm1& form, const TrackLineFormat& lineOf);

} // namespace shell
