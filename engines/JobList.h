// The finish-copying page: the stored jobs of the job list "databaza.qrv", one line each; the
// selected job's sizes and state, its resume into the single-file or the image start, its paths
// saved back and its deletion. Everything runs on the main thread.
#pragma once

#include "engines/CopyJob.h"
#include "lang/Index.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {
class TCheckListBox;
class TLabel;
class TLabeledEdit;
class TEdit;
class TDriveComboBox;
class TSpeedButton;
} // namespace vcl

namespace engines {

// What the page's handlers touch of the main window.
struct JobListPage {
    vcl::TCheckListBox* list = nullptr;   // CheckListBox1: line i stands for record i
    vcl::TLabel* sizes = nullptr;         // Label2
    vcl::TLabel* state = nullptr;         // Label3: LangTexts[lang::StatePrefix] + the state
    vcl::TLabeledEdit* source = nullptr;  // LabeledEdit1
    vcl::TLabeledEdit* target = nullptr;  // LabeledEdit2
    vcl::TDriveComboBox* drive = nullptr; // DriveComboBox1: the drive of a resumed image job
    vcl::TEdit* imageFile = nullptr;      // Edit2: its image file
    vcl::TSpeedButton* pause = nullptr;   // SpeedButton14: enabled once a resumed job runs
    std::function<void()> reopen;         // the dispatcher with this page's menu button
    // The copy-files page, then the single-file start as a resume.
    std::function<void()> resumeFile;
    // The disk-image page, the direction, then the image start as a resume.
    std::function<void(bool driveToImage)> resumeImage;
};

// CheckListBox1Click: loads the selected record into CopyJob and shows it.
void ShowSelectedJob(const JobListPage& page);
// SpeedButton20Click: the questions, then the resume; the job leaves the list once its start
// has begun the worker.
void ContinueSelectedJob(const JobListPage& page);
// SpeedButton21Click: the two fields written over the selected record.
void SaveSelectedJob(const JobListPage& page);
// SpeedButton22Click: every record but the selected one kept, in order; `reopen` lays the page
// out anew. Refused with a message when the list holds more than MaxJobsForDelete records.
void DeleteSelectedJob(const JobListPage& page, bool reopen);

// The most records the delete handler can hold.
inline constexpr int MaxJobsForDelete = 100;

// x / 1048576 in the general number format with 3 significant digits: trailing zeros dropped,
// exponent form (at least 3 exponent digits) from 1000 on and below 0.00001, `decimal` (the
// user's decimal separator) before the decimals.
std::string GeneralMegabytes(std::uint64_t bytes, char decimal);

// The state of a file job: the LangTexts entries of what differs, in the order they are shown.
std::vector<int> JobStateEntries(const TCopyJob& job);
// The same entries' texts joined by ", ".
std::string JobState(const TCopyJob& job);

// A file side is missing when it names no existing file, whatever form its path has (a drive
// letter, a network path, forward slashes, a relative path); a drive side is never missing.
bool SideMissing(const std::string& side);

} // namespace engines
