// What the library asks of a CD-ROM drive. The Win32 implementation uses the CD-ROM device
// controls; tests use a simulated drive.
#pragma once

#include "cdrip/Interface.h"

#include <memory>
#include <vector>

namespace cdrip {

// An opened CD-ROM drive.
class Device {
  public:
    virtual ~Device() = default;
    // The disc's tracks in order followed by the lead-out entry; false when there is no readable
    // table of contents (no disc, or the drive refuses).
    virtual bool readToc(std::vector<TocEntry>& entries) = 0;
    // Reads `count` raw audio sectors (kSectorBytes each) from sector `first` into `out`; false
    // when the drive could not read them all.
    virtual bool readAudio(uint32_t first, uint32_t count, uint8_t* out) = 0;
};

// The machine's CD-ROM drives.
class DriveSource {
  public:
    virtual ~DriveSource() = default;
    // Letters of the CD-ROM drives, A to Z in letter order.
    virtual std::vector<char> cdromLetters() = 0;
    // Opens a drive; null when it cannot be opened.
    virtual std::unique_ptr<Device> open(char letter) = 0;
};

} // namespace cdrip
