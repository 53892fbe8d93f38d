#include "cdrip/Extraction.h"

#include <algorithm>
#include <cstring>

namespace cdrip {

namespace {

constexpr uint32_t kFrameBytes = 4; // one stereo 16-bit frame
// How far off a read may land and still be put right: the seam must lie within the overlap.
constexpr int64_t kMaxShiftBytes =
    int64_t(Extraction::kOverlapSectors) * kSectorBytes - Extraction::kSeamBytes;

uint32_t decimation(uint32_t format) { return 1u << (format / 2); }

int32_t sampleAt(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

void putSample(uint8_t*& out, int32_t v) {
    uint16_t u = uint16_t(int16_t(v));
    *out++ = uint8_t(u);
    *out++ = uint8_t(u >> 8);
}

uint32_t sectorsCovering(uint64_t bytes) { return uint32_t((bytes + kSectorBytes - 1) / kSectorBytes); }

} // namespace

uint32_t convertFrames(const uint8_t* in, uint32_t frames, uint32_t format, uint8_t* out) {
    const uint32_t factor = decimation(format);
    const bool mono = formatChannels(format) == 1;
    uint8_t* start = out;
    for (uint32_t f = 0; f + factor <= frames; f += factor) {
        int32_t left = 0, right = 0;
        for (uint32_t k = 0; k < factor; ++k) {
            left += sampleAt(in + (f + k) * kFrameBytes);
            right += sampleAt(in + (f + k) * kFrameBytes + 2);
        }
        if (mono) {
            putSample(out, (left + right) / int32_t(2 * factor));
        } else {
            putSample(out, left / int32_t(factor));
            putSample(out, right / int32_t(factor));
        }
    }
    return uint32_t(out - start);
}

Extraction::Extraction(Device& device, uint32_t first, uint32_t last, uint32_t leadOut,
                       ExtractionSettings settings)
    : device_(device), start_(uint64_t(first) * kSectorBytes), end_((uint64_t(last) + 1) * kSectorBytes),
      position_(start_), leadOut_(leadOut), settings_(settings),
      read_((kChunkSectors + kOverlapSectors + kSpareSectors + 1) * kSectorBytes) {}

uint32_t Extraction::chunkBytes() const { return kChunkSectors * kSectorBytes; }

int32_t Extraction::percentCompleted() const {
    if (end_ <= start_) return 100;
    return int32_t((position_ - start_) * 100 / (end_ - start_));
}

void Extraction::noteJitterError(uint32_t from, uint32_t to) {
    ++jitterErrors_;
    jitterFrom_ = from;
    jitterTo_ = to;
}

// Where the stream goes on in a read of readBytes bytes from sector readFirst: just behind the
// seam where it is found, searching outward from where it should be so that silence (which
// matches anywhere) keeps the nominal place; the nominal place, unmatched, when it is not there.
Extraction::Landing Extraction::findLanding(uint32_t readFirst, uint32_t readBytes) const {
    const int64_t nominal = int64_t(position_) - int64_t(readFirst) * kSectorBytes;
    const int64_t expected = nominal - kSeamBytes;
    for (int64_t step = 0; step <= kMaxShiftBytes; step += kFrameBytes) {
        for (int64_t candidate : {expected + step, expected - step}) {
            if (candidate < 0 || candidate + kSeamBytes > readBytes) continue;
            if (std::memcmp(read_.data() + candidate, seam_.data(), kSeamBytes) == 0)
                return {uint32_t(candidate + kSeamBytes), true};
            if (step == 0) break;
        }
    }
    return {uint32_t(nominal), false};
}

uint32_t Extraction::deliver(const uint8_t* raw, uint32_t rawBytes, uint8_t* out) {
    seam_.insert(seam_.end(), raw, raw + rawBytes);
    if (seam_.size() > kSeamBytes) seam_.erase(seam_.begin(), seam_.end() - kSeamBytes);
    haveSeam_ = seam_.size() == kSeamBytes;
    if (settings_.Format == STEREO44100) {
        std::memcpy(out, raw, rawBytes);
        return rawBytes;
    }
    return convertFrames(raw, rawBytes / kFrameBytes, settings_.Format, out);
}

int32_t Extraction::next(uint8_t* out, uint32_t& bytes) {
    bytes = 0;
    if (finished_ || position_ >= end_) {
        finished_ = true;
        return kLastChunk;
    }
    const uint64_t want = std::min<uint64_t>(chunkBytes(), end_ - position_);
    const bool seamed = settings_.JitterCorrect && haveSeam_;
    const uint32_t positionSector = uint32_t(position_ / kSectorBytes);
    const uint32_t lastSector = sectorsCovering(position_ + want) - 1;
    const uint32_t readFirst =
        seamed ? positionSector - std::min(positionSector, kOverlapSectors) : positionSector;
    uint32_t readEnd = lastSector + 1 + (seamed ? kSpareSectors : 0);
    readEnd = std::min(readEnd, std::max(leadOut_, lastSector + 1));
    const uint32_t readBytes = (readEnd - readFirst) * kSectorBytes;

    if (!device_.readAudio(readFirst, readEnd - readFirst, read_.data())) {
        if (++failedReads_ < kReadAttempts) return kFailure;
        // A spot the drive cannot read at all: deliver it as silence, reported like a seam
        // that was not found, rather than retry for ever.
        failedReads_ = 0;
        std::fill(read_.begin(), read_.end(), 0);
        noteJitterError(positionSector, lastSector);
        bytes = deliver(read_.data(), uint32_t(want), out);
        haveSeam_ = false; // silence is no seam to measure the next read against
        position_ += want;
        return kJitterError;
    }
    failedReads_ = 0;

    Landing landing{uint32_t(position_ - uint64_t(readFirst) * kSectorBytes), true};
    if (seamed) landing = findLanding(readFirst, readBytes);
    uint64_t take = std::min<uint64_t>(want, readBytes - std::min(readBytes, landing.offset));
    // Keep chunks whole frames of the output rate, except the range's very end.
    const uint32_t unit = kFrameBytes * decimation(settings_.Format);
    if (position_ + take < end_) take -= take % unit;
    if (take == 0) {
        landing = {uint32_t(position_ - uint64_t(readFirst) * kSectorBytes), false};
        take = want;
    }
    if (!landing.matched) noteJitterError(positionSector, uint32_t((position_ + take - 1) / kSectorBytes));

    bytes = deliver(read_.data() + landing.offset, uint32_t(take), out);
    position_ += take;
    if (!landing.matched) {
        // What was delivered may sit anywhere: the next read is taken as it comes, not
        // measured against it.
        haveSeam_ = false;
        return kJitterError;
    }
    if (position_ >= end_) {
        finished_ = true;
        return kLastChunk;
    }
    return kOk;
}

} // namespace cdrip
