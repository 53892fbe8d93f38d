// The language-text entries the copy engines show or compare, by what they say.
#pragma once

namespace engines::text {

constexpr int Start = 36;
constexpr int Pause = 37; // the pause button's caption while a job runs
constexpr int SourceSize = 41;
constexpr int Continue = 47; // its caption while the job is paused
constexpr int TargetExists = 63;
constexpr int AddDamagedMedium = 85;
constexpr int AlreadyListed = 101;
constexpr int SourceMissing = 102;
constexpr int TargetNotCreated = 103;
constexpr int NotEnoughSpace = 104;
constexpr int EnterTargetFolder = 108;
constexpr int TargetMediumListed = 131;
constexpr int SummaryHeading = 156;
constexpr int SummarySource = 157;
constexpr int SummaryTarget = 158;
constexpr int SummarySize = 159;
constexpr int SummaryStarted = 160;
constexpr int SummaryFinished = 161;
constexpr int FolderNeedsBackslash = 162;
constexpr int NoLabel = 167;
constexpr int NoJobRunning = 174;
constexpr int SameSourceAndTarget = 175;
constexpr int MediumNotIdentified = 181;
constexpr int NoFilesFound = 182;
constexpr int FolderNotWritable = 184;
constexpr int PowerOffNote = 224;
constexpr int JobCannotGoOn = 225; // followed by the error; a stored job can be resumed
constexpr int SourceTooLarge = 226;
constexpr int MediumCopyCannotGoOn = 227; // followed by the error; a whole-medium job ends
constexpr int TooManyRecordsToDelete = 228;
constexpr int DriveNotWritten = 284;     // %1 the drive, %2 the sector from which writing failed
constexpr int ImageShrank = 285;         // %1 the drive, %2 the first sector the image no longer held
constexpr int TargetOnSourceMedium = 286;
constexpr int TargetFolderMoved = 292; // %1 the folder: its name stands for another place than at the start
constexpr int SourceMediumGone = 293;  // %1 the drive: its medium was pulled or changed during the job
constexpr int MoveKeptSources = 294;   // %1 sources kept for filler, %2 for a change during the copy
constexpr int JobNotStored = 295;      // followed by the error: the stopped job is in no list
constexpr int MediumSmallerThanPoint = 296; // %1 drive, %2 its sectors now, %3 the sectors imaged
constexpr int AskImageOtherMedium = 297; // %1 drive, %2 label, %3 its sectors, %4 the sector it goes on from
constexpr int MaskWithFolder = 287;

// The disk-image page and its start.
constexpr int ImageFileLabel = 54; // Label2, drive to image file
constexpr int ImageFilters = 55;   // with 155: the save dialog's filter on this page
constexpr int NoImageFileNamed = 133;
constexpr int ImageNotCreated = 134;
constexpr int ImageOnChosenDrive = 135;
constexpr int DriveToImageTitle = 144; // Label6
constexpr int ImageToDriveTitle = 145;
constexpr int SourceImageLabel = 146; // Label2, image file to drive
constexpr int NoRoomForImage = 147;
constexpr int ImageMissing = 148;
constexpr int VolumeSmallerThanImage = 149;
constexpr int IsoFilter = 155;
constexpr int MediumToWriteListed = 178;
constexpr int ImageExists = 179;
constexpr int AudioCdNotImaged = 223;
constexpr int VolumeTooLargeForImage = 229;
constexpr int JobDriveMissing = 280; // followed by the drive ("G:"): a resume finds it not present

// The finish-copying page.
constexpr int SourceField = 65;
constexpr int TargetField = 66;
constexpr int FileJobSizes = 67;
constexpr int StatePrefix = 68; // Label3's prefix of the state (7 characters in every language)
constexpr int StateInOrder = 69;
constexpr int StateSourceMissing = 70;
constexpr int StateTargetMissing = 71;
constexpr int StateSourceChanged = 72;
constexpr int StateTargetMismatch = 73;
constexpr int DriveAsSource = 140; // followed by the drive letter
constexpr int DriveJobSizes = 141;
constexpr int DriveAsTarget = 154;
constexpr int AskTargetGone = 185;
constexpr int AskSourceGone = 186;
constexpr int AskSourceChanged = 187;
constexpr int AskTargetMismatch = 188;
constexpr int AskSourceShrunk = 189;
constexpr int TooManyJobsToDelete = 230;
constexpr int SourceShorterThanPosition = 281; // the single-file resume refused

// Any start.
constexpr int NameTooLong = 282; // %1 the full path that the job record cannot hold

// The image resumes.
constexpr int AskWriteOntoMedium = 283;  // %1 drive, %2 label, %3 sectors, %4 the sector it goes on from
constexpr int AskOtherMediumSize = 288;  // %1 drive, %2 the medium's sectors now, %3 the job's

} // namespace engines::text
