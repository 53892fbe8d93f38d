// The table of contents as the CD-ROM device control returns it (the READ TOC format 0 reply).
#pragma once

#include "cdrip/Interface.h"

#include <vector>

namespace cdrip {

// Parses a format-0 TOC reply: a 4-byte header (data length, first and last track) and 8-byte
// track descriptors with MSF addresses, the lead-out (track AAh) last. Gives the tracks followed
// by the lead-out, or false when the reply is short or holds no lead-out.
bool parseToc(const uint8_t* reply, size_t size, std::vector<TocEntry>& entries);

// Logical sector of an MSF address (the first 2 seconds of the disc are not addressable).
inline uint32_t msfToSector(uint8_t m, uint8_t s, uint8_t f) {
    uint32_t frames = (uint32_t(m) * 60 + s) * kSectorsPerSecond + f;
    return frames >= 150 ? frames - 150 : 0;
}

} // namespace cdrip
