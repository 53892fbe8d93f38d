// One rip: the sectors of a range read chunk by chunk, each read overlapping the end of the
// previous one so that a drive that lands a few samples off is caught and put right.
#pragma once

#include "cdrip/Device.h"

#include <vector>

namespace cdrip {

struct ExtractionSettings {
    bool JitterCorrect = true;
    uint32_t Format = STEREO44100; // an OutputFormat ordinal
};

class Extraction {
  public:
    // Sectors delivered per chunk, sectors re-read before the chunk to find the seam, sectors
    // read past it so that a late landing still covers the whole chunk.
    static constexpr uint32_t kChunkSectors = 20;
    static constexpr uint32_t kOverlapSectors = 2;
    static constexpr uint32_t kSpareSectors = 1;
    // The seam: the last bytes delivered, looked for in the overlap of the next read.
    static constexpr uint32_t kSeamBytes = 256;
    // A read that fails this many times running is given up: its chunk is delivered as silence.
    static constexpr int kReadAttempts = 3;

    // Rips sectors first..last (inclusive) of a disc whose lead-out starts at leadOut.
    Extraction(Device& device, uint32_t first, uint32_t last, uint32_t leadOut, ExtractionSettings settings);

    // The most bytes one chunk delivers.
    uint32_t chunkBytes() const;

    // Delivers the next chunk into out (chunkBytes() bytes of room). Result: kOk, kJitterError
    // (delivered, but the seam was not found: the chunk may be off), kLastChunk (delivered, the
    // range is done) or kFailure (the drive failed; nothing delivered, the next call retries).
    int32_t next(uint8_t* out, uint32_t& bytes);

    int32_t percentCompleted() const;
    int32_t jitterErrors() const { return jitterErrors_; }
    // Sectors where the last unmatched chunk begins and ends.
    void lastJitterError(uint32_t& from, uint32_t& to) const {
        from = jitterFrom_;
        to = jitterTo_;
    }

  private:
    struct Landing {
        uint32_t offset;    // where in the read buffer the stream continues at position_
        bool matched;       // the seam was found (or none was needed)
    };
    Landing findLanding(uint32_t readFirst, uint32_t readBytes) const;
    uint32_t deliver(const uint8_t* raw, uint32_t rawBytes, uint8_t* out);
    void noteJitterError(uint32_t from, uint32_t to);

    Device& device_;
    uint64_t start_;    // byte positions in the disc's audio stream
    uint64_t end_;
    uint64_t position_; // next byte to deliver
    uint32_t leadOut_;
    ExtractionSettings settings_;
    std::vector<uint8_t> read_;
    std::vector<uint8_t> seam_; // the last kSeamBytes delivered, as read
    bool haveSeam_ = false;
    bool finished_ = false;
    int failedReads_ = 0;
    int32_t jitterErrors_ = 0;
    uint32_t jitterFrom_ = 0;
    uint32_t jitterTo_ = 0;
};

// Converts whole stereo 44100 Hz frames to the output format by averaging; gives the bytes written.
uint32_t convertFrames(const uint8_t* in, uint32_t frames, uint32_t format, uint8_t* out);

} // namespace cdrip
