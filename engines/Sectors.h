// The sector page: one sector of a drive shown as a grid of characters, 16 to a row, edited in
// place and written back, saved to a file, and the drive's geometry and identity in a message.
// All of it runs on the main thread.
#pragma once

#include "vcl/Vcl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engines {

// The bytes of the sector shown (the sector page) or of the cluster read (the disk test, which
// runs only while its modal dialog keeps this page from being used).
extern std::vector<std::uint8_t> SectorBuffer;
// The last grid row in use: 31 after a sector of a FAT, FAT16, FAT32 or NTFS volume, 127 after
// one of a CDFS volume; 0 at start.
extern int SectorLastRow;
// The cell last selected.
extern int SelectedCol, SelectedRow;
// True while SectorBuffer holds the sector at the page's number as it was read from the drive;
// false at start, after a failed read, after a number whose volume the page does not read, and
// after any other use of the buffer (the disk test's clusters): the page's entry then reads the
// sector shown again, and until it has, nothing is written back.
extern bool SectorBufferRead;

// The sector number the number box's text names: digits only, 0 to 4294967295 (blanks around
// them allowed); nothing for any other text.
std::optional<std::uint32_t> SectorNumberOf(const std::string& text);

// What the page touches of the main window, built by the shell from TForm1.
struct SectorPage {
    vcl::TDriveComboBox* DriveComboBox1 = nullptr;
    vcl::TSpinEdit* SpinEdit1 = nullptr;
    vcl::TStringGrid* StringGrid1 = nullptr;
    vcl::TSaveDialog* SaveDialog1 = nullptr;
};

// The grid as the window is built: 17 columns (16 bytes and one that stays empty), no fixed rows
// or columns, cells 15 x 18, a vertical scroll bar, grid lines and in-place editing.
void SetUpSectorGrid(vcl::TStringGrid& grid);

// Reads the sector at the page's number from the chosen drive and shows it. A read that fails is
// reported; the grid then shows what the buffer holds, and the buffer cannot be written back. A
// text that names no sector number is refused with a message (an empty box without one) and
// nothing is read or shown.
void ShowSectorAtNumber(const SectorPage& page);
// The show button: no medium is reported; else sector 1 is shown, and an audio CD is reported.
void ShowFirstSector(const SectorPage& page);
void RememberSelectedCell(int col, int row);
// Before a key is handled, the remembered cell is cut to its first character.
void CutSelectedCell(const SectorPage& page);
// Asks, then writes the grid's bytes to the drive chosen now at the number shown. Refused with a
// message when the sector was not read, when a cell holds no or more than one character, and
// when the chosen drive's sector size is not the buffer's. A write the drive refuses is reported.
void WriteSectorBack(const SectorPage& page);
// Saves the buffer's bytes to a file the user names.
void SaveSectorToFile(const SectorPage& page);
// The drive's geometry and identity in one message.
void ShowDriveInformation(const SectorPage& page);
// The lines of that message, separated by carriage returns.
std::string DriveInformationText(char letter);
// A size in GB as the message writes it: three significant digits, general number format.
std::string GigabyteText(std::uint64_t bytes);

} // namespace engines
