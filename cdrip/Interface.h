// The contract of CDRip.dll as its callers see it: result codes, the drive parameter record and
// the table-of-contents entry. Shared by the library and by the ripper component that calls it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cdrip {

// Results of the calls whose result is tested: 1 is failure everywhere.
constexpr int32_t kOk = 0;
constexpr int32_t kFailure = 1;
// Results of CR_RipChunk besides kOk and kFailure: both deliver data.
constexpr int32_t kJitterError = 3;
constexpr int32_t kLastChunk = 4;

constexpr uint32_t kSectorBytes = 2352; // one raw audio sector: 588 stereo 16-bit frames
constexpr uint32_t kSectorsPerSecond = 75;

// The drive parameter record (340 bytes, little-endian). Bytes not named here belong to the
// library and travel back to it unchanged.
namespace params {
constexpr size_t kSize = 340;
constexpr size_t kIdentification = 0; // 256 bytes of text, zero-padded
constexpr size_t kIdentificationBytes = 256;
constexpr size_t kSpeed = 276;         // 32-bit
constexpr size_t kJitterCorrect = 284; // 32-bit boolean: all bits set = on, 0 = off
constexpr size_t kDriveTable = 292;    // 7 x 32-bit, in TDriveTableClass order
constexpr size_t kDriveTableValues = 7;
constexpr size_t kOutputFormat = 327; // read as 8 bits, written as 32 bits
} // namespace params

// Output formats of the delivered PCM, by ordinal.
enum OutputFormat : uint32_t {
    STEREO44100,
    MONO44100,
    STEREO22050,
    MONO22050,
    STEREO11025,
    MONO11025,
};
constexpr uint32_t kOutputFormatCount = 6;
inline uint32_t formatRate(uint32_t format) { return 44100u >> (format / 2); }
inline uint32_t formatChannels(uint32_t format) { return format % 2 == 0 ? 2 : 1; }

// One TOC entry as CR_GetTocEntry returns it (8 bytes, by value).
struct TocEntry {
    uint32_t StartSector = 0;
    uint8_t Flags = 0;       // ADR in the high nibble, control in the low: 10h is a plain audio track
    uint8_t TrackNumber = 0; // as the disc numbers it
    uint8_t Reserved[2] = {0, 0};
};
static_assert(sizeof(TocEntry) == 8);

inline uint32_t getLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void putLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace cdrip
