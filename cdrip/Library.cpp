/*
 * Keeps the state behind the CR_* calls: the list of drives, each with its own 340-byte parameter
 * record, the active index, the last table of contents and at most one open rip. init rebuilds the
 * list from the DriveSource and closes any rip. readToc and openRipper each open the active drive
 * afresh. openRipper reads the rip's settings from the record once, so a later setParameters does
 * not change a rip already open. ripChunk forwards to Extraction and copies its jitter counters,
 * so they can still be asked for after closeRipper.
 */
#include "cdrip/Library.h"

#include <cstring>
#include <string>

namespace cdrip {

namespace {
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr uint32_t kDefaultSpeed = 32;
// Drive table defaults: generic MMC drive, MMC speed command, little-endian audio, ATAPI.
constexpr uint32_t kDefaultDriveTable[params::kDriveTableValues] = {0, 0, 1, 1, 0, 0, 1};
} // namespace

// Starts from an all-zero record, so every byte not written below is zero. For example, letter 'D'
// writes the 9 bytes "CD-ROM D:", and the rest of the 256-byte identification stays zero, which
// also ends the text.
std::array<uint8_t, params::kSize> Library::defaultRecord(char letter) {
    std::array<uint8_t, params::kSize> r{};
    std::string name = std::string("CD-ROM ") + letter + ":";
    std::memcpy(r.data() + params::kIdentification, name.data(), name.size());
    putLe32(r.data() + params::kSpeed, kDefaultSpeed);
    putLe32(r.data() + params::kJitterCorrect, kAllBits);
    for (size_t i = 0; i < params::kDriveTableValues; ++i)
        putLe32(r.data() + params::kDriveTable + 4 * i, kDefaultDriveTable[i]);
    putLe32(r.data() + params::kOutputFormat, STEREO44100);
    return r;
}

// Resets everything, so a repeated init starts fresh. active_ becomes 0 even when no drive is
// found; activeDriveRecord then reports no drive.
int32_t Library::init() {
    closeRipper();
    list_.clear();
    toc_.clear();
    active_ = 0;
    for (char letter : drives_.cdromLetters()) list_.push_back({letter, defaultRecord(letter)});
    return kOk;
}

// Null whenever active_ is outside the list, which includes every index when the list is empty.
Library::Drive* Library::activeDriveRecord() {
    return active_ >= 0 && size_t(active_) < list_.size() ? &list_[size_t(active_)] : nullptr;
}
const Library::Drive* Library::activeDriveRecord() const {
    return active_ >= 0 && size_t(active_) < list_.size() ? &list_[size_t(active_)] : nullptr;
}

int32_t Library::getParameters(uint8_t* record) const {
    const Drive* drive = activeDriveRecord();
    if (!drive) return kFailure;
    std::memcpy(record, drive->record.data(), params::kSize);
    return kOk;
}

int32_t Library::setParameters(const uint8_t* record) {
    Drive* drive = activeDriveRecord();
    // Only the output format is checked, as a 32-bit value. The whole record is then copied,
    // including the bytes the library does not name.
    if (!drive || getLe32(record + params::kOutputFormat) >= kOutputFormatCount) return kFailure;
    std::memcpy(drive->record.data(), record, params::kSize);
    return kOk;
}

int32_t Library::setActiveDrive(int32_t index) {
    if (index < 0 || size_t(index) >= list_.size()) return kFailure;
    active_ = index;
    return kOk;
}

int32_t Library::readToc() {
    const Drive* drive = activeDriveRecord();
    if (!drive) return kFailure;
    std::unique_ptr<Device> device = drives_.open(drive->letter);
    std::vector<TocEntry> entries;
    // A usable table needs at least one track plus the lead-out. On failure toc_ keeps the
    // previous table.
    if (!device || !device->readToc(entries) || entries.size() < 2) return kFailure;
    toc_ = std::move(entries);
    return kOk;
}

TocEntry Library::tocEntry(int32_t index) const {
    if (index < 0 || size_t(index) >= toc_.size()) return {};
    return toc_[size_t(index)];
}

int32_t Library::openRipper(int32_t& bufferBytes, int32_t start, int32_t end) {
    // Closing first means a failed open leaves no rip open.
    closeRipper();
    const Drive* drive = activeDriveRecord();
    if (!drive || start < 0 || end < start) return kFailure;
    std::unique_ptr<Device> device = drives_.open(drive->letter);
    std::vector<TocEntry> entries;
    // The disc's own table bounds the range: a changed disc is seen here, not at the next read.
    if (!device || !device->readToc(entries) || entries.empty() || uint32_t(end) >= entries.back().StartSector)
        return kFailure;
    ExtractionSettings settings;
    // Any nonzero value switches jitter correction on. Records only come from defaultRecord or a
    // checked setParameters, so Format is a known ordinal here.
    settings.JitterCorrect = getLe32(drive->record.data() + params::kJitterCorrect) != 0;
    settings.Format = getLe32(drive->record.data() + params::kOutputFormat);
    ripDevice_ = std::move(device);
    // The Extraction holds a reference to *ripDevice_, so the device must outlive it.
    rip_.emplace(*ripDevice_, uint32_t(start), uint32_t(end), entries.back().StartSector, settings);
    bufferBytes = int32_t(rip_->chunkBytes());
    // The counters of the previous rip are cleared here, at open, not at close.
    lastJitterErrors_ = 0;
    lastJitterFrom_ = lastJitterTo_ = 0;
    return kOk;
}

int32_t Library::ripChunk(uint8_t* buffer, int32_t& bytes) {
    bytes = 0;
    if (!rip_) return kFailure;
    uint32_t delivered = 0;
    int32_t status = rip_->next(buffer, delivered);
    bytes = int32_t(delivered);
    // Copied after every chunk, so the figures of the rip just ended remain available after
    // closeRipper.
    lastJitterErrors_ = rip_->jitterErrors();
    rip_->lastJitterError(lastJitterFrom_, lastJitterTo_);
    return status;
}

void Library::lastJitterErrorPosition(uint32_t& first, uint32_t& second) const {
    first = lastJitterFrom_;
    second = lastJitterTo_;
}

// Gives 0 when no rip is open.
int32_t Library::percentCompleted() const { return rip_ ? rip_->percentCompleted() : 0; }

int32_t Library::numberOfJitterErrors() const { return lastJitterErrors_; }

void Library::closeRipper() {
    // Destroys the rip before the device it refers to.
    rip_.reset();
    ripDevice_.reset();
}

} // namespace cdrip
