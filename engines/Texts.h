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

} // namespace engines::text
