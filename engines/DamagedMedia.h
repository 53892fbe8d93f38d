// The damaged-media list "drives.qrv": the appender of the copy workers' power-off road, and
// the handlers of the damaged-media page. The lookups are ScanForMedium (DriveRecord.h).
#pragma once

#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "lang/Index.h"

#include <functional>
#include <string>

namespace vcl {
class TCheckListBox;
class TLabel;
class TEdit;
} // namespace vcl

namespace engines {

struct JobWindow;

// Records the medium of the job's source drive (the first character of Source) with the note
// of a job that ended by powering off; switches the end-of-job watcher off first. A medium
// already listed is added again; a drive not ready is added with the serial "0". Runs on a
// worker's thread; the file's errors end the worker (os::InOutError).
void pridajzaznam(const JobWindow& window, TDriveRecord Record, TCopyJob Job);

// The scratch file ProgramDir + "\temp" carries the drive letter: written as one character of
// text, read back. Gives the character read.
char PassThroughScratch(char letter, bool deleteAfter);

// The medium of a drive as the list records it: serial text and label, the "no label" text for
// a medium without one.
TDriveRecord RecordOfDrive(char letter, const std::string& noteText);

// The controls of the damaged-media page.
struct DamagedMediaPage {
    vcl::TCheckListBox* list = nullptr; // CheckListBox1: one line per record, in file order
    vcl::TLabel* labelLine = nullptr;   // Label4: LangTexts[lang::VolumeLabelPrefix] + the label
    vcl::TLabel* serialLine = nullptr;  // Label5: LangTexts[lang::SerialNumberPrefix] + the serial
    vcl::TEdit* note = nullptr;         // Edit1
    std::function<void()> reopen;       // the dispatcher with the page's menu button
};

// posk: shows the record of the selected line.
void ShowSelectedRecord(const DamagedMediaPage& page);
// SpeedButton25Click: deletes the record of the selected line (at most 50 records) and opens
// the page again.
void DeleteSelectedRecord(const DamagedMediaPage& page);
// SpeedButton24Click: writes the note of the selected line back into its record.
void SaveSelectedNote(const DamagedMediaPage& page);

// The most records the delete handler can hold.
inline constexpr int MaxRecordsForDelete = 50;

} // namespace engines
