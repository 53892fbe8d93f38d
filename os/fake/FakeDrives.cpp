#include "os/fake/FakeDrives.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace os::fake {

namespace {
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string hex(std::uint64_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}
} // namespace

// ---- FakeDrive --------------------------------------------------------------------

FakeDrive& FakeDrive::setIdentity(std::uint32_t serial, std::string label, std::string fileSystem) {
    hasIdentity_ = true;
    identity_ = VolumeIdentity{serial, std::move(label), std::move(fileSystem)};
    return *this;
}

FakeDrive& FakeDrive::setGeometry(std::uint32_t bytesPerSector, std::uint32_t sectorsPerCluster,
                                  std::uint32_t totalClusters, std::uint32_t freeClusters) {
    hasGeometry_ = true;
    clusters_ = VolumeClusters{sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
    const std::uint64_t cluster = std::uint64_t(bytesPerSector) * sectorsPerCluster;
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
    size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
    return *this;
}

FakeDrive& FakeDrive::markUnreadable(std::uint64_t offset, std::uint64_t length) {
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
    x ^= x >> 29;
    return static_cast<std::byte>(x & 0xFF);
}

bool FakeDrive::unreadable(std::uint64_t offset, std::uint64_t length) const {
    return std::any_of(unreadable_.begin(), unreadable_.end(),
                       [&](const auto& r) { return offset < r.second && r.first < offset + length; });
}

std::byte FakeDrive::byteAt(std::uint64_t offset) const {
    auto page = pages_.find(offset / kPage);
    return page == pages_.end() ? patternAt(offset) : page->second[offset % kPage];
}

void FakeDrive::putByte(std::uint64_t offset, std::byte b) {
    auto page = pages_.find(offset / kPage);
    if (page == pages_.end()) {
        std::array<std::byte, kPage> fresh;
        const std::uint64_t base = offset / kPage * kPage;
        for (std::size_t i = 0; i < kPage; ++i)
            fresh[i] = patternAt(base + i);
        page = pages_.emplace(offset / kPage, fresh).first;
    }
    page->second[offset % kPage] = b;
}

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

// ---- an open volume ----------------------------------------------------------------

class FakeVolumeHandle : public RawVolume {
  public:
    FakeVolumeHandle(FakeDrives& drives, char letter, VolumeAccess access)
        : drives_(drives), letter_(letter), access_(access) {}

    bool seek(std::uint64_t offset) override {
        std::lock_guard<std::recursive_mutex> guard(drives_.lock_);
        drives_.note("seek " + hex(offset));
        position_ = offset;
        return true;
    }

    bool read(void* buffer, std::uint32_t length, std::uint32_t& done) override {
        std::lock_guard<std::recursive_mutex> guard(drives_.lock_);
        drives_.note("read " + std::to_string(length));
        done = 0;
        FakeDrive* d = drives_.find(letter_);
        if (!d || !d->medium_ || access_ != VolumeAccess::Read || beyondFileSystem(*d, length)) return false;
        const std::uint64_t n = std::min<std::uint64_t>(length, available(*d));
        if (d->unreadable(position_, n)) return false;
        auto* out = static_cast<std::byte*>(buffer);
        for (std::uint64_t i = 0; i < n; ++i)
            out[i] = d->byteAt(position_ + i);
        position_ += n;
        done = static_cast<std::uint32_t>(n);
        return true;
    }

    bool write(const void* buffer, std::uint32_t length, std::uint32_t& done) override {
        std::lock_guard<std::recursive_mutex> guard(drives_.lock_);
        drives_.note("write " + std::to_string(length));
        done = 0;
        FakeDrive* d = drives_.find(letter_);
        if (!d || !d->medium_ || !d->writable_ || access_ != VolumeAccess::Write ||
            beyondFileSystem(*d, length))
            return false;
        const std::uint64_t n = std::min<std::uint64_t>(length, available(*d));
        const auto* in = static_cast<const std::byte*>(buffer);
        for (std::uint64_t i = 0; i < n; ++i)
            d->putByte(position_ + i, in[i]);
        position_ += n;
        done = static_cast<std::uint32_t>(n);
        return true;
    }

    bool allowExtendedAccess() override {
        std::lock_guard<std::recursive_mutex> guard(drives_.lock_);
        drives_.note("extended");
        FakeDrive* d = drives_.find(letter_);
        extended_ = d && !d->extendedRefused_;
        return extended_;
    }

  private:
    std::uint64_t available(const FakeDrive& d) const {
        return position_ < d.size_ ? d.size_ - position_ : 0;
    }
    bool beyondFileSystem(const FakeDrive& d, std::uint64_t length) const {
        return !extended_ && d.fileSystemLength_ && position_ + length > *d.fileSystemLength_;
    }

    FakeDrives& drives_;
    char letter_;
    VolumeAccess access_;
    std::uint64_t position_ = 0;
    bool extended_ = false;
};

// ---- FakeDrives ---------------------------------------------------------------------

FakeDrive& FakeDrives::addDrive(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return drives_.insert_or_assign(upper(letter), FakeDrive(upper(letter))).first->second;
}

FakeDrive& FakeDrives::drive(char letter) {
    FakeDrive* d = find(letter);
    if (!d) throw std::out_of_range(std::string("no fake drive ") + letter);
    return *d;
}

int FakeDrives::opens() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int n = 0;
    for (const auto& [letter, d] : drives_)
        n += d.opens_;
    return n;
}

std::vector<std::string> FakeDrives::log() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return log_;
}

std::string FakeDrives::toString() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::string s;
    for (const auto& [letter, d] : drives_)
        s += d.toString() + "\n";
    s += "asked:";
    for (const auto& line : log_)
        s += " [" + line + "]";
    return s;
}

FakeDrive* FakeDrives::find(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = drives_.find(upper(letter));
    return it == drives_.end() ? nullptr : &it->second;
}

// The system takes "X:\" for every query and "X:" for the space queries alone.
FakeDrive* FakeDrives::findRoot(const std::string& root, bool needBackslash) {
    const bool withBackslash = root.size() == 3 && root[1] == ':' && root[2] == '\\';
    const bool bare = root.size() == 2 && root[1] == ':';
    if (!withBackslash && (needBackslash || !bare)) return nullptr;
    FakeDrive* d = find(root[0]);
    return d && d->medium_ ? d : nullptr;
}

void FakeDrives::note(std::string line) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    log_.push_back(std::move(line));
}

std::optional<VolumeIdentity> FakeDrives::identity(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("identity " + root);
    FakeDrive* d = findRoot(root, true);
    if (!d || !d->hasIdentity_) return std::nullopt;
    return d->identity_;
}

std::optional<VolumeBytes> FakeDrives::spaceInBytes(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("bytes " + root);
    FakeDrive* d = findRoot(root, false);
    if (!d || !d->hasBytes_) return std::nullopt;
    return d->bytes_;
}

std::optional<VolumeClusters> FakeDrives::spaceInClusters(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("clusters " + root);
    FakeDrive* d = findRoot(root, false);
    if (!d || !d->hasGeometry_) return std::nullopt;
    return d->clusters_;
}

std::unique_ptr<RawVolume> FakeDrives::open(char letter, VolumeAccess access) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note(std::string("open ") + letter + (access == VolumeAccess::Read ? ": read" : ": write"));
    FakeDrive* d = find(letter);
    if (!d) return nullptr;
    ++d->opens_;
    return std::make_unique<FakeVolumeHandle>(*this, letter, access);
}

std::optional<std::uint64_t> FakeDrives::volumeLength(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note(std::string("length ") + letter + ":");
    FakeDrive* d = find(letter);
    if (!d || !d->medium_) return std::nullopt;
    return d->size_;
}

} // namespace os::fake
