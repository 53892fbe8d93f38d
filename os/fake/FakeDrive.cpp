/*
 * Builds one drive in memory through chained setters and keeps its bytes in a sparse map of
 * 4096-byte pages; any page never written reads as the offset pattern. setGeometry derives the
 * byte figures and the raw size from the cluster figures, and setSpaceInBytes and setSize replace
 * them. FakeDriveSet and FakeVolumeHandle are friends: they read the flags and call byteAt,
 * putByte and unreadable directly. toString puts the whole state on one line.
 */
#include "os/fake/FakeDrive.h"

#include <algorithm>
#include <sstream>

namespace os::fake {

namespace {
std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}
} // namespace

FakeDrive& FakeDrive::setIdentity(std::uint32_t serial, std::string label, std::string fileSystem) {
    hasIdentity_ = true;
    identity_ = VolumeIdentity{serial, std::move(label), std::move(fileSystem)};
    return *this;
}

FakeDrive& FakeDrive::setGeometry(std::uint32_t bytesPerSector, std::uint32_t sectorsPerCluster,
                                  std::uint32_t totalClusters, std::uint32_t freeClusters) {
    hasGeometry_ = true;
    clusters_ = VolumeClusters{sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
    // Example: 512 bytes per sector and 8 sectors per cluster give a 4096-byte cluster. Then 1000
    // clusters with 250 free give 4,096,000 bytes in all, 1,024,000 free, and a raw size of
    // 4,096,000. The product is 64-bit, so large volumes do not wrap.
    const std::uint64_t cluster = std::uint64_t(bytesPerSector) * sectorsPerCluster;
    // Byte figures are derived only when none exist yet, whether they came from setSpaceInBytes or
    // from an earlier setGeometry. The raw size below is replaced on every call.
    if (!hasBytes_)
        bytes_ = VolumeBytes{freeClusters * cluster, totalClusters * cluster, freeClusters * cluster};
    hasBytes_ = true;
    size_ = totalClusters * cluster;
    return *this;
}

FakeDrive& FakeDrive::setSpaceInBytes(std::uint64_t total, std::uint64_t free) {
    hasBytes_ = true;
    bytesGiven_ = true;
    bytes_ = VolumeBytes{free, total, free};
    return *this;
}

FakeDrive& FakeDrive::setSize(std::uint64_t bytes) {
    size_ = bytes;
    return *this;
}

FakeDrive& FakeDrive::setBytes(std::uint64_t offset, const std::vector<std::byte>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        putByte(offset + i, bytes[i]);
    // The raw size grows to cover the written range but never shrinks; writes inside it leave it
    // unchanged.
    size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
    return *this;
}

FakeDrive& FakeDrive::markUnreadable(std::uint64_t offset, std::uint64_t length) {
    // Stored as a half-open range; overlapping or repeated ranges are kept side by side.
    unreadable_.emplace_back(offset, offset + length);
    return *this;
}

FakeDrive& FakeDrive::setFileSystemLength(std::uint64_t bytes) {
    fileSystemLength_ = bytes;
    return *this;
}

FakeDrive& FakeDrive::refuseExtendedAccess() {
    extendedRefused_ = true;
    return *this;
}

FakeDrive& FakeDrive::removeMedium() {
    medium_ = false;
    return *this;
}

FakeDrive& FakeDrive::refuseWrites() {
    writable_ = false;
    return *this;
}

std::vector<std::byte> FakeDrive::bytesAt(std::uint64_t offset, std::size_t length) const {
    std::vector<std::byte> out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = byteAt(offset + i);
    return out;
}

std::byte FakeDrive::patternAt(std::uint64_t offset) {
    // Differs between neighbouring sectors and between offsets 4 GB apart.
    std::uint64_t x = offset * 0x9E3779B97F4A7C15ull;
    // The shift folds high bits of the product into the low byte before only the lowest eight bits
    // are kept.
    x ^= x >> 29;
    return static_cast<std::byte>(x & 0xFF);
}

bool FakeDrive::unreadable(std::uint64_t offset, std::uint64_t length) const {
    // Half-open overlap test. With a range [512, 1024), a 100-byte read at 1000 overlaps (1000 <
    // 1024 and 512 < 1100), but one at 1024 does not. A zero length overlaps only when offset lies
    // strictly inside a range.
    return std::any_of(unreadable_.begin(), unreadable_.end(),
                       [&](const auto& r) { return offset < r.second && r.first < offset + length; });
}

std::byte FakeDrive::byteAt(std::uint64_t offset) const {
    // Offset 5000 lies in page 1 at index 904. A page absent from the map reads as the pattern.
    auto page = pages_.find(offset / kPage);
    return page == pages_.end() ? patternAt(offset) : page->second[offset % kPage];
}

void FakeDrive::putByte(std::uint64_t offset, std::byte b) {
    auto page = pages_.find(offset / kPage);
    if (page == pages_.end()) {
        // A page is created on its first write and filled with the pattern, so its other 4095
        // bytes keep reading as they did before.
        std::array<std::byte, kPage> fresh;
        const std::uint64_t base = offset / kPage * kPage;
        for (std::size_t i = 0; i < kPage; ++i)
            fresh[i] = patternAt(base + i);
        page = pages_.emplace(offset / kPage, fresh).first;
    }
    page->second[offset % kPage] = b;
}

// Gives the flags first, then identity and space only where set, then raw size, written page
// count, unreadable ranges in hex and the open count.
std::string FakeDrive::toString() const {
    std::ostringstream s;
    s << letter_ << ":";
    if (!medium_) s << " no medium;";
    if (!writable_) s << " refuses writes;";
    if (hasIdentity_)
        s << " serial " << hex(identity_.serial) << " label \"" << identity_.label << "\" fs \""
          << identity_.fileSystem << "\";";
    if (hasGeometry_)
        s << " " << clusters_.bytesPerSector << " B/sector, " << clusters_.sectorsPerCluster
          << " sectors/cluster, " << clusters_.totalClusters << " clusters (" << clusters_.freeClusters
          << " free);";
    if (hasBytes_) s << " " << bytes_.total << " bytes (" << bytes_.free << " free);";
    s << " raw size " << size_ << ", " << pages_.size() << " written pages";
    for (const auto& r : unreadable_)
        s << ", unreadable [" << hex(r.first) << ", " << hex(r.second) << ")";
    s << ", opened " << opens_ << " times";
    return s.str();
}

} // namespace os::fake
