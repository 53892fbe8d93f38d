#include "engines/Sectors.h"

#include "app/Program.h"
#include "disk/RawDiskAccess.h"
#include "engines/CurrentDriveInfo.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

namespace engines {

using app::LangTexts;

std::vector<std::uint8_t> SectorBuffer;
int SectorLastRow = 0;
int SelectedCol = 0, SelectedRow = 0;
bool SectorBufferRead = false;

std::optional<std::uint32_t> SectorNumberOf(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t at = begin; at <= end; ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

namespace {

constexpr int BytesPerRow = 16;

char chosenLetter(const SectorPage& page) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(page.DriveComboBox1->drive())));
}

std::uint8_t driveNumber(char letter) {
    return static_cast<std::uint8_t>(letter - 64);
}

void tell(const std::string& text) {
    vcl::MessageDlg(text, vcl::mtInformation, {vcl::mbOK});
}

// The run time's report of an index outside its range.
[[noreturn]] void rangeError() {
    throw vcl::Exception("Range check error");
}

// Rows 0 to SectorLastRow from the buffer; where the buffer ends first, the filling stops there
// with an error report. The grid is laid out and drawn once for the whole sector (a window's
// update per cell made a show take seconds), also when the filling stops early.
void fillGrid(vcl::TStringGrid& grid) {
    grid.beginUpdate();
    grid.setRowCount(SectorLastRow + 1);
    const std::size_t cells = static_cast<std::size_t>(SectorLastRow + 1) * BytesPerRow;
    const std::size_t filled = std::min(cells, SectorBuffer.size());
    for (std::size_t at = 0; at < filled; ++at)
        grid.setCell(static_cast<int>(at % BytesPerRow), static_cast<int>(at / BytesPerRow),
                     std::string(1, static_cast<char>(SectorBuffer[at])));
    grid.endUpdate();
    if (filled < cells) rangeError();
}

// The last grid row for a volume's file system; nothing for the ones the page does not read.
std::optional<int> lastRowFor(const std::string& fileSystem) {
    if (fileSystem == "FAT" || fileSystem == "FAT32" || fileSystem == "NTFS" || fileSystem == "FAT16")
        return 31;
    if (fileSystem == "CDFS") return 127;
    return std::nullopt;
}

} // namespace

void SetUpSectorGrid(vcl::TStringGrid& grid) {
    grid.setColCount(17);
    grid.setFixed(0, 0);
    grid.setCellSize(15, 18);
    grid.setScrollBars(vcl::TScrollStyle::ssVertical);
    grid.setGridLines(true);
    grid.setEditing(true);
}

void ShowSectorAtNumber(const SectorPage& page) {
    // A text that names no sector would be read as 0, the boot sector, and shown or written there.
    const auto number = SectorNumberOf(page.SpinEdit1->text());
    if (!number) {
        SectorBufferRead = false;
        if (!page.SpinEdit1->text().empty()) tell(LangTexts[lang::NoSectorNumber]);
        return;
    }
    const char letter = chosenLetter(page);
    disk::GetDriveInfo(std::string(1, letter) + ":\\", DriveInfo);
    SectorBuffer.resize(DriveInfo.BytesPerSector, 0);
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    bool failed = false;
    if (auto lastRow = lastRowFor(media.FileSystem)) {
        // An empty buffer (no sector size) cannot take a sector; the read is not tried.
        const bool read = !SectorBuffer.empty() &&
                          disk::ReadSectors(driveNumber(letter), *number, 1, SectorBuffer.data(), SectorBuffer.size());
        SectorBufferRead = read;
        failed = !read;
        SectorLastRow = *lastRow;
    } else {
        // The buffer still holds the sector shown before: not the one at this number.
        SectorBufferRead = false;
    }
    fillGrid(*page.StringGrid1);
    if (failed) tell(LangTexts[lang::SectorUnreadable]);
}

void ShowFirstSector(const SectorPage& page) {
    const char letter = chosenLetter(page);
    disk::GetDriveInfo(std::string(1, letter) + ":\\", DriveInfo);
    const std::string entry = page.DriveComboBox1->text();
    const bool noVolumeName = entry.size() < 5 || entry.substr(3, 2) == "[]";
    if (DriveInfo.BytesPerSector == 0 && DriveInfo.TotalClusters == 0 && noVolumeName) {
        tell(LangTexts[lang::SectorNoMedium]);
        return;
    }
    if (page.SpinEdit1->text() != "1")
        page.SpinEdit1->setValue(1); // its change shows the sector
    else
        ShowSectorAtNumber(page);
    if (DriveInfo.TotalClusters == 0 && entry.size() >= 12 && entry.substr(4, 8) == "AUDIO CD")
        tell(LangTexts[lang::AudioCdHasNoSectors]);
}

void RememberSelectedCell(int col, int row) {
    SelectedCol = col;
    SelectedRow = row;
}

void CutSelectedCell(const SectorPage& page) {
    const std::string text = page.StringGrid1->cell(SelectedCol, SelectedRow);
    if (!text.empty()) page.StringGrid1->setCell(SelectedCol, SelectedRow, text.substr(0, 1));
}

void WriteSectorBack(const SectorPage& page) {
    const std::string question = LangTexts[lang::WriteQuestion] + "\r\r" +
                                 LangTexts[lang::WriteQuestionRisk] + "\r\r" +
                                 LangTexts[lang::WriteQuestionConfirm];
    if (vcl::MessageDlg(question, vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) != vcl::mrYes) return;
    // Bytes of another sector, or of none, must not land at this number.
    const auto number = SectorNumberOf(page.SpinEdit1->text());
    if (!number) {
        tell(LangTexts[lang::NoSectorNumber]);
        return;
    }
    if (!SectorBufferRead) {
        tell(LangTexts[lang::SectorNotRead]);
        return;
    }
    // Each cell is one byte: an empty or a longer cell would shift every byte after it.
    const std::size_t cells = std::min<std::size_t>(SectorBuffer.size(), (SectorLastRow + 1) * BytesPerRow);
    std::vector<std::uint8_t> bytes = SectorBuffer;
    for (std::size_t at = 0; at < cells; ++at) {
        const int col = static_cast<int>(at % BytesPerRow), row = static_cast<int>(at / BytesPerRow);
        const std::string text = page.StringGrid1->cell(col, row);
        if (text.size() != 1) {
            page.StringGrid1->setSelection(col, row);
            tell(LangTexts[lang::CellNotOneCharacter]);
            return;
        }
        bytes[at] = static_cast<std::uint8_t>(text[0]);
    }
    // The write goes to the drive chosen now; one whose sectors are of another size would get a
    // part of a sector, or bytes from beyond the buffer.
    const char letter = chosenLetter(page);
    disk::TDriveInfo target;
    disk::GetDriveInfo(std::string(1, letter) + ":\\", target);
    if (target.BytesPerSector != SectorBuffer.size()) {
        tell(LangTexts[lang::SectorSizeDiffers]);
        return;
    }
    SectorBuffer = std::move(bytes);
    // The user confirmed a warning of three parts: a write the drive refused must not pass in
    // silence as done.
    if (!disk::WriteSectors(driveNumber(letter), *number, 1, SectorBuffer.data(), SectorBuffer.size()))
        tell(LangTexts[lang::SectorWriteFailed]);
}

void SaveSectorToFile(const SectorPage& page) {
    auto& dialog = *page.SaveDialog1;
    dialog.setTitle(LangTexts[lang::SaveSectorTitle]);
    struct TitleBack {
        vcl::TSaveDialog& dialog;
        ~TitleBack() { dialog.setTitle(LangTexts[lang::SaveDialogTitle]); }
    } titleBack{dialog};
    if (!dialog.Execute()) return;
    std::unique_ptr<os::File> file;
    try {
        file = os::get<os::Files>().create(dialog.fileName());
    } catch (const os::InOutError&) {
        tell(LangTexts[lang::CannotCreateFile]);
        return;
    }
    file->write(std::as_bytes(std::span(SectorBuffer)));
}

std::string GigabyteText(std::uint64_t bytes) {
    const double value = static_cast<double>(bytes) / 1073741824.0;
    if (value == 0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.2e", value);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    auto trimmed = [](std::string s) {
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0')
                s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        return s;
    };
    if (exponent < 3 && value >= 0.00001) {
        std::snprintf(text, sizeof text, "%.*f", std::max(0, 2 - exponent), value);
        return trimmed(text);
    }
    std::string mantissa(text, std::strchr(text, 'e'));
    return trimmed(mantissa) + "E" + std::to_string(exponent);
}

std::string DriveInformationText(char letter) {
    disk::GetDriveInfo(std::string(1, letter) + ":\\", DriveInfo);
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    const auto& i = DriveInfo;
    const std::string lines[] = {
        LangTexts[lang::InfoTitle],
        "",
        LangTexts[lang::InfoTotalSize] + GigabyteText(i.TotalBytes) + " GB",
        LangTexts[lang::InfoFreeSpace] + GigabyteText(i.FreeClusters * i.BytesPerCluster) + " GB",
        "",
        LangTexts[lang::InfoSectors] + std::to_string(std::uint64_t(i.SectorsPerCluster) * i.TotalClusters),
        LangTexts[lang::InfoClusters] + std::to_string(i.TotalClusters),
        LangTexts[lang::InfoBytesPerSector] + std::to_string(i.BytesPerSector) + " b",
        LangTexts[lang::InfoBytesPerCluster] + std::to_string(i.BytesPerCluster) + " b",
        "",
        LangTexts[lang::InfoVolumeLabel] + media.VolumeName,
        LangTexts[lang::InfoSerialNumber] + std::to_string(media.Serial),
        LangTexts[lang::InfoFileSystem] + media.FileSystem,
    };
    std::string text;
    for (const auto& line : lines) {
        if (&line != &lines[0]) text += '\r';
        text += line;
    }
    return text;
}

void ShowDriveInformation(const SectorPage& page) {
    tell(DriveInformationText(chosenLetter(page)));
}

} // namespace engines
