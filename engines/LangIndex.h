// Indexes of the language texts that the disk-test dialog, the sector page and the shredder use.
#pragma once

namespace engines::Lang {

// The disk-test and folder dialog.
inline constexpr int DialogTitle = 51;
inline constexpr int ChooseFolder = 52;
inline constexpr int DialogClose = 125;
inline constexpr int TestStart = 126; // also the stop request
inline constexpr int CounterPrefix = 127;
inline constexpr int TestStop = 128; // the caption while a test runs
inline constexpr int UnreadableCluster = 129;
inline constexpr int OfferToList = 130;
inline constexpr int AlreadyListed = 165;
inline constexpr int ListedTestAnyway = 166;
inline constexpr int TestStarted = 168;
inline constexpr int TestNoMedium = 176;
inline constexpr int RefusedOn9x = 180;
inline constexpr int MediumChangedInTest = 290;
inline constexpr int ClusterOutOfReach = 251; // %1 the cluster at which the test stopped

// The sector page.
inline constexpr int SaveDialogTitle = 32;
inline constexpr int SaveSectorTitle = 114;
inline constexpr int InfoTitle = 115;     // 116 to 124: the lines of the drive information
inline constexpr int WriteQuestion = 137; // 137 to 139
inline constexpr int AudioCdHasNoSectors = 171;
inline constexpr int SectorNoMedium = 172;
inline constexpr int CannotCreateFile = 183;
inline constexpr int SectorSizeDiffers = 240;
inline constexpr int SectorUnreadable = 241;
inline constexpr int SectorNotRead = 242;
inline constexpr int CellNotOneCharacter = 243;
inline constexpr int SectorWriteFailed = 291;
inline constexpr int NoSectorNumber = 289;

// Secure deletion.
inline constexpr int NoFileNamed = 163;
inline constexpr int NoSuchFile = 164;
inline constexpr int FileDestroyed = 177;
inline constexpr int ShredOpenFailed = 244;
inline constexpr int ShredWriteFailed = 245;
inline constexpr int ShredDeleteFailed = 246;
inline constexpr int ShredNoRandom = 247;
inline constexpr int ShredTooLarge = 248;
inline constexpr int ShredNotInPlace = 249;

} // namespace engines::Lang
