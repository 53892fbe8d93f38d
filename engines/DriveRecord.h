// A damaged-media entry: the record of the list file "drives.qrv", keyed by the volume serial
// number written as unsigned decimal text. The shared buffer DriveRec also carries the copy
// workers' error marker in its Note while a job runs.
#pragma once

#include "engines/ShortString.h"
#include "engines/TypedFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engines {

struct TDriveRecord {
    ShortString Serial;      // unsigned decimal, no sign, no leading zeros; "0" for a drive not ready
    ShortString VolumeLabel; // the label, or the "no label" text where the appender put it
    ShortString Note;        // free text; "CHYBA" in DriveRec while a worker has met an unreadable block

    friend bool operator==(const TDriveRecord&, const TDriveRecord&) = default;
};

// One record of the list file: Serial at 0, VolumeLabel at 256, Note at 512.
inline constexpr std::size_t DriveRecordSize = 768;
using DriveRecordBytes = std::array<std::uint8_t, DriveRecordSize>;

DriveRecordBytes pack(const TDriveRecord& record);
TDriveRecord unpackDriveRecord(std::span<const std::uint8_t, DriveRecordSize> bytes);

// The one form of a serial number in the list: the 32-bit number taken unsigned, in decimal.
std::string SerialText(std::uint32_t serial);

// A medium is listed by a record when the record's Serial is the medium's serial text, compared
// as whole strings.
bool ListsMedium(const TDriveRecord& record, std::uint32_t serial);

// The error marker a worker puts into DriveRec.Note on an unreadable block.
inline constexpr const char* ErrorMarker = "CHYBA";

// The shared record buffer of the damaged-media list; no lock guards it.
extern TDriveRecord DriveRec;

template <> struct RecordCodec<TDriveRecord> {
    static constexpr std::size_t Size = DriveRecordSize;
    using Bytes = DriveRecordBytes;
    static Bytes pack(const TDriveRecord& record) { return engines::pack(record); }
    static TDriveRecord unpack(const Bytes& bytes) { return unpackDriveRecord(bytes); }
};

// The damaged-media list ProgramDir + "\drives.qrv": TDriveRecord records in the order they were
// added, no header. Bound at every activation of the main window.
extern TypedFile<TDriveRecord> DriveFile;

// Opens `file` (it must exist), reads it from the first record to the last and calls `onMatch`
// for every record that lists the medium, until `onMatch` gives false; closes the file. Gives
// false when `onMatch` ended the scan. The records are read into a buffer of their own, so the
// error marker in DriveRec survives a lookup. The caller clears the read-only attribute first.
bool ScanForMedium(TypedFile<TDriveRecord>& file, std::uint32_t serial,
                   const std::function<bool(const TDriveRecord&)>& onMatch);

} // namespace engines
