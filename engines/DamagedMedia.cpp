/*
 * Keeps the damaged-media list: it appends a record for a job's source drive on the power-off
 * road, and the page's handlers show, delete and rewrite the note of the selected record. Each
 * handler opens DriveFile under a ClosingFile guard and walks records in file order, so the list's
 * line i stands for the file's record i. Deleting reads every record into memory, then rewrites
 * the file without the selected one and reopens the page.
 */
#include "engines/DamagedMedia.h"

#include "app/Program.h"
#include "disk/RawDiskAccess.h"
#include "engines/JobWindow.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Lists.h"
#include "vcl/StdCtrls.h"
#include "vcl/Threads.h"

#include <stdexcept>
#include <vector>

namespace engines {

using app::LangTexts;

namespace {
// The two labels carry their values after prefixes of these lengths (entries 86 and 87 of every
// language file are this long).
constexpr std::size_t LabelPrefix = 14;
constexpr std::size_t SerialPrefix = 22;

// Text no longer than the prefix gives an empty value; a 14-character label caption gives "".
std::string from(const std::string& text, std::size_t start) {
    return text.size() > start ? text.substr(start) : std::string();
}
} // namespace

char PassThroughScratch(char letter, bool deleteAfter) {
    const std::string scratch = app::ProgramDir + "\\temp";
    {
        // The writer has its own block so that the file is closed before the reader opens it.
        os::TextWriter writer(scratch);
        writer.write(std::string(1, letter));
    }
    char read;
    {
        os::TextReader reader(scratch);
        int c = reader.get();
        // An empty scratch file gives no character and throws a read error naming the scratch
        // path.
        if (c < 0) throw os::InOutError(os::io::ReadError, scratch);
        read = static_cast<char>(c);
    }
    if (deleteAfter) os::get<os::Files>().deleteFile(scratch);
    return read;
}

TDriveRecord RecordOfDrive(char letter, const std::string& noteText) {
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    TDriveRecord record;
    record.Serial = SerialText(media.Serial);
    record.VolumeLabel = media.VolumeName.empty() ? LangTexts[lang::NoLabel] : media.VolumeName;
    record.Note = noteText;
    return record;
}

void pridajzaznam(const JobWindow& window, TDriveRecord Record, TCopyJob Job) {
    vcl::Synchronize([&] { window.watcher->setEnabled(false); });
    // A job without a source passes a space through the scratch file.
    char letter = PassThroughScratch(Job.Source.empty() ? ' ' : Job.Source[0], false);
    Record = RecordOfDrive(letter, LangTexts[lang::PowerOffNote]);
    DriveFile.assign(app::ProgramDir + "\\drives.qrv");
    app::resetEX(DriveFile.path());
    DriveFile.reset();
    ClosingFile closing(DriveFile);
    DriveFile.seek(DriveFile.fileSize());
    DriveFile.write(Record);
}

void ShowSelectedRecord(const DamagedMediaPage& page) {
    app::resetEX(DriveFile.path());
    DriveFile.reset();
    ClosingFile closing(DriveFile);
    // An empty list leaves the labels and note as they were.
    if (DriveFile.fileSize() == 0) return;
    for (int line = 0; line < page.list->count(); ++line) {
        // Every record up to the last line is read, so the record read at step i belongs to line
        // i.
        DriveFile.read(DriveRec);
        if (line == page.list->itemIndex()) {
            page.labelLine->setCaption(LangTexts[lang::VolumeLabelPrefix] + DriveRec.VolumeLabel.str());
            page.serialLine->setCaption(LangTexts[lang::SerialNumberPrefix] + DriveRec.Serial.str());
            page.note->setText(DriveRec.Note);
        }
    }
}

void DeleteSelectedRecord(const DamagedMediaPage& page) {
    std::vector<TDriveRecord> records;
    app::resetEX(DriveFile.path());
    DriveFile.reset();
    {
        ClosingFile closing(DriveFile);
        while (!DriveFile.eof()) {
            // The 51st record throws before the file is rewritten, so the file keeps all its
            // records.
            if (static_cast<int>(records.size()) == MaxRecordsForDelete)
                throw std::out_of_range(LangTexts[lang::TooManyRecordsToDelete]);
            DriveFile.read(records.emplace_back());
        }
    }
    DriveFile.rewrite();
    {
        ClosingFile closing(DriveFile);
        // Bounded by both counts, so a list longer than the file writes no record that was never
        // read.
        for (int line = 0; line < page.list->count() && line < static_cast<int>(records.size()); ++line)
            if (line != page.list->itemIndex()) DriveFile.write(records[line]);
    }
    page.reopen();
}

void SaveSelectedNote(const DamagedMediaPage& page) {
    app::resetEX(DriveFile.path());
    DriveFile.reset();
    ClosingFile closing(DriveFile);
    for (int line = 0; line < page.list->count(); ++line) {
        // Seeking to the line's index lets the one selected record be overwritten in place.
        DriveFile.seek(line);
        if (line != page.list->itemIndex()) continue;
        TDriveRecord record;
        record.Serial = from(page.serialLine->caption(), SerialPrefix);
        record.VolumeLabel = from(page.labelLine->caption(), LabelPrefix);
        record.Note = page.note->text();
        DriveFile.write(record);
    }
}

} // namespace engines
