// The CR_* calls of CDRip.dll as a portable class over the machine's CD-ROM drives. The DLL's
// exports forward to one instance of it; tests drive it over a simulated drive.
#pragma once

#include "cdrip/Device.h"
#include "cdrip/Extraction.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace cdrip {

class Library {
  public:
    static constexpr int32_t kVersion = 111;

    explicit Library(DriveSource& drives) : drives_(drives) {}

    int32_t version() const { return kVersion; }
    // Lists the CD-ROM drives; none at all is not a failure. The first drive becomes active.
    int32_t init();
    // Copies the active drive's parameter record (params::kSize bytes); kFailure with no drive.
    int32_t getParameters(uint8_t* record) const;
    // Takes the active drive's speed, jitter switch and output format from a record; kFailure
    // with no drive or an output format the library does not know.
    int32_t setParameters(const uint8_t* record);
    int32_t activeDrive() const { return active_; }
    int32_t setActiveDrive(int32_t index);
    // Reads the active drive's table of contents; kFailure with no drive or no readable disc,
    // and the last table read stays.
    int32_t readToc();
    // Tracks of the last table read (the lead-out not counted).
    int32_t numTocEntries() const { return toc_.empty() ? 0 : int32_t(toc_.size()) - 1; }
    // Entry `index` of the last table read (index numTocEntries() is the lead-out); all zero
    // outside the table.
    TocEntry tocEntry(int32_t index) const;
    // Opens a rip of sectors start..end (inclusive) on the active drive; bufferBytes receives
    // the most bytes one chunk delivers. kFailure when the drive, its disc or the range is wrong.
    int32_t openRipper(int32_t& bufferBytes, int32_t start, int32_t end);
    // See Extraction::next; kFailure when no rip is open.
    int32_t ripChunk(uint8_t* buffer, int32_t& bytes);
    void lastJitterErrorPosition(uint32_t& first, uint32_t& second) const;
    int32_t percentCompleted() const;
    int32_t numberOfJitterErrors() const;
    void closeRipper();

  private:
    struct Drive {
        char letter;
        std::array<uint8_t, params::kSize> record;
    };
    static std::array<uint8_t, params::kSize> defaultRecord(char letter);
    Drive* activeDriveRecord();
    const Drive* activeDriveRecord() const;

    DriveSource& drives_;
    std::vector<Drive> list_;
    int32_t active_ = 0;
    std::vector<TocEntry> toc_;
    std::unique_ptr<Device> ripDevice_;
    std::optional<Extraction> rip_;
    // Kept after the rip closes, so the counts of the rip just ended can still be asked.
    int32_t lastJitterErrors_ = 0;
    uint32_t lastJitterFrom_ = 0, lastJitterTo_ = 0;
};

} // namespace cdrip
