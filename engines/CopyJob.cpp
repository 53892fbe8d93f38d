#include "engines/CopyJob.h"

#include "engines/LittleEndian.h"

namespace engines {

TCopyJob CopyJob;
TCopyJob EndedJob;
TypedFile<TCopyJob> JobFile;

namespace {
constexpr std::size_t SourceAt = 0, TargetAt = 256, PositionAt = 512, SizeAt = 516, StartDateAt = 520,
                      StartTimeAt = 528;
static_assert(StartTimeAt + 8 == CopyJobRecordSize);
} // namespace

CopyJobBytes pack(const TCopyJob& job) {
    CopyJobBytes out{};
    std::span<std::uint8_t, CopyJobRecordSize> b(out);
    job.Source.pack(b.subspan<SourceAt, ShortString::FieldSize>());
    job.Target.pack(b.subspan<TargetAt, ShortString::FieldSize>());
    le::putU32(b.subspan<PositionAt, 4>(), job.Position);
    le::putU32(b.subspan<SizeAt, 4>(), job.Size);
    le::putF64(b.subspan<StartDateAt, 8>(), job.StartDate);
    le::putF64(b.subspan<StartTimeAt, 8>(), job.StartTime);
    return out;
}

TCopyJob unpackCopyJob(std::span<const std::uint8_t, CopyJobRecordSize> b) {
    TCopyJob job;
    job.Source = ShortString::unpack(b.subspan<SourceAt, ShortString::FieldSize>());
    job.Target = ShortString::unpack(b.subspan<TargetAt, ShortString::FieldSize>());
    job.Position = le::getU32(b.subspan<PositionAt, 4>());
    job.Size = le::getU32(b.subspan<SizeAt, 4>());
    job.StartDate = le::getF64(b.subspan<StartDateAt, 8>());
    job.StartTime = le::getF64(b.subspan<StartTimeAt, 8>());
    return job;
}

bool IsDriveSide(const ShortString& side) {
    // Exactly the letter written twice: a network path ("\\server\share") or a relative one
    // ("..\x.bin") also begins with two equal characters, and read as a drive it would have a
    // resume image a drive into the file or write the file raw onto a drive.
    if (side.length() != 2 || side[0] != side[1]) return false;
    const char c = side[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

ShortString DriveSide(char letter) {
    return ShortString(std::string(2, letter));
}

} // namespace engines
