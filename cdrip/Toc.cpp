/*
 * Turns a raw READ TOC reply into TocEntry records, stopping at the lead-out descriptor.
 */
#include "cdrip/Toc.h"

namespace cdrip {

namespace {
constexpr uint8_t kLeadOutTrack = 0xAA;
constexpr size_t kHeaderBytes = 4;
constexpr size_t kDescriptorBytes = 8;
} // namespace

bool parseToc(const uint8_t* reply, size_t size, std::vector<TocEntry>& entries) {
    entries.clear();
    if (size < kHeaderBytes) return false;
    // The length field counts the bytes after itself.
    size_t length = (size_t(reply[0]) << 8 | reply[1]) + 2;
    // Clamping keeps a length that claims more than was received from reading past the reply.
    if (length > size) length = size;
    for (size_t at = kHeaderBytes; at + kDescriptorBytes <= length; at += kDescriptorBytes) {
        const uint8_t* d = reply + at;
        TocEntry e;
        e.Flags = d[1];
        e.TrackNumber = d[2];
        e.StartSector = msfToSector(d[5], d[6], d[7]);
        entries.push_back(e);
        if (e.TrackNumber == kLeadOutTrack) return entries.size() >= 2;
    }
    entries.clear();
    return false;
}

} // namespace cdrip
