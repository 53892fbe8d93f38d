// A copy job: the current job that the starts fill and the workers advance, and the record of
// the job-list file "databaza.qrv", in which a stopped single-file or disk-image job waits to be
// resumed.
#pragma once

#include "engines/ShortString.h"
#include "engines/TypedFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engines {

struct TCopyJob {
    // A file path, or a whole drive written as its letter twice (drive C is "CC"; IsDriveSide).
    ShortString Source;
    ShortString Target;
    // Bytes for file jobs, sectors for disk-image jobs; where a resume begins.
    std::uint32_t Position = 0;
    std::uint32_t Size = 0;
    // Date-time values (days since 30 December 1899) of the job's first start: the date alone
    // (whole days) and the time of day alone (the fraction).
    double StartDate = 0;
    double StartTime = 0;

    friend bool operator==(const TCopyJob&, const TCopyJob&) = default;
};

// One record of the job-list file: Source at 0, Target at 256, Position at 512, Size at 516,
// StartDate at 520, StartTime at 528; little-endian, no gaps.
inline constexpr std::size_t CopyJobRecordSize = 536;
using CopyJobBytes = std::array<std::uint8_t, CopyJobRecordSize>;

CopyJobBytes pack(const TCopyJob& job);
TCopyJob unpackCopyJob(std::span<const std::uint8_t, CopyJobRecordSize> bytes);

// True when a side of a job names a whole drive: exactly two equal letters A to Z (in either
// case, the same case twice). Every other text is a file path.
bool IsDriveSide(const ShortString& side);

// A side naming drive `letter`: the letter written twice.
ShortString DriveSide(char letter);

// The one current job of the program, shared by the main thread and one worker without a lock;
// it keeps the last job's values until the next start or the job-list page overwrites them.
extern TCopyJob CopyJob;
// The job whose end the watcher reports (its summary, the medium it offers): set when a job ends
// by itself, so that a page that loads another job into CopyJob before the watcher ticks does
// not have another medium offered as damaged.
extern TCopyJob EndedJob;

template <> struct RecordCodec<TCopyJob> {
    static constexpr std::size_t Size = CopyJobRecordSize;
    using Bytes = CopyJobBytes;
    static Bytes pack(const TCopyJob& job) { return engines::pack(job); }
    static TCopyJob unpack(const Bytes& bytes) { return unpackCopyJob(bytes); }
};

// The job list ProgramDir + "\databaza.qrv": TCopyJob records in the order they were stored, no
// header. Bound at every activation of the main window.
extern TypedFile<TCopyJob> JobFile;

} // namespace engines
