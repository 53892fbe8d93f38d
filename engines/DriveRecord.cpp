/*
 * Lays out a damaged-media record as three ShortString fields at fixed offsets in a 768-byte
 * block, and reads it back. pack and unpackDriveRecord use the same offsets, so a record packed by
 * one unpacks equal by the other. ScanForMedium walks a list file from its first record to its
 * last and hands each record that ListsMedium accepts to the caller's callback.
 */
#include "engines/DriveRecord.h"

namespace engines {

TDriveRecord DriveRec;
TypedFile<TDriveRecord> DriveFile;

namespace {
// The static_assert makes these offsets fit exactly: 512 + FieldSize = 768 means each field is 256
// bytes, so the three fields sit end to end without overlap.
constexpr std::size_t SerialAt = 0, VolumeLabelAt = 256, NoteAt = 512;
static_assert(NoteAt + ShortString::FieldSize == DriveRecordSize);
} // namespace

DriveRecordBytes pack(const TDriveRecord& record) {
    // The buffer starts zeroed, so any byte that a field's pack does not write stays 0.
    DriveRecordBytes out{};
    std::span<std::uint8_t, DriveRecordSize> b(out);
    record.Serial.pack(b.subspan<SerialAt, ShortString::FieldSize>());
    record.VolumeLabel.pack(b.subspan<VolumeLabelAt, ShortString::FieldSize>());
    record.Note.pack(b.subspan<NoteAt, ShortString::FieldSize>());
    return out;
}

TDriveRecord unpackDriveRecord(std::span<const std::uint8_t, DriveRecordSize> b) {
    TDriveRecord record;
    record.Serial = ShortString::unpack(b.subspan<SerialAt, ShortString::FieldSize>());
    record.VolumeLabel = ShortString::unpack(b.subspan<VolumeLabelAt, ShortString::FieldSize>());
    record.Note = ShortString::unpack(b.subspan<NoteAt, ShortString::FieldSize>());
    return record;
}

// The serial is unsigned, so the text never has a sign: 0xFFFFFFFF becomes "4294967295".
std::string SerialText(std::uint32_t serial) {
    return std::to_string(serial);
}

bool ListsMedium(const TDriveRecord& record, std::uint32_t serial) {
    return record.Serial == SerialText(serial);
}

bool ScanForMedium(TypedFile<TDriveRecord>& file, std::uint32_t serial,
                   const std::function<bool(const TDriveRecord&)>& onMatch) {
    file.reset();
    // The guard is made right after reset, so the file is closed on every way out, including the
    // early return below.
    ClosingFile closing(file);
    TDriveRecord record;
    while (!file.eof()) {
        file.read(record);
        // onMatch runs only for matching records; the first false it returns stops the read, and
        // the records after it are never read.
        if (ListsMedium(record, serial) && !onMatch(record)) return false;
    }
    return true;
}

} // namespace engines
