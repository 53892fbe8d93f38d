/*
 * Answers the volume queries and opens raw volume handles for the drives, from one map guarded by
 * a recursive mutex, and appends every call to a shared log. The mutex must be recursive because
 * public calls take it and then call find and note, which take it again; handles also call back
 * into the set while holding it. FakeVolumeHandle keeps only the letter and looks the drive up on
 * every call. So replacing a drive with addDrive, or removing its medium, affects handles already
 * open.
 */
#include "os/fake/FakeDriveSet.h"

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

// ---- an open volume ----------------------------------------------------------------

class FakeVolumeHandle : public RawVolume {
  public:
    FakeVolumeHandle(FakeDriveSet& drives, char letter, VolumeAccess access)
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
        // Only a handle opened for Read can read. The file-system limit is checked against the
        // requested length, not the clipped one.
        if (!d || !d->medium_ || access_ != VolumeAccess::Read || beyondFileSystem(*d, length)) return false;
        // Clipped to the raw size. With size 1000, position 900 and length 512, 100 bytes come
        // back with success; at or past the end the call succeeds with done 0.
        const std::uint64_t n = std::min<std::uint64_t>(length, available(*d));
        // A failed read leaves position_ unchanged and done at 0. When n is 0, the read fails only
        // if the position lies strictly inside an unreadable range.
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
        // Writes need a medium that accepts writes and a handle opened for Write; unreadable
        // ranges do not stop them.
        if (!d || !d->medium_ || !d->writable_ || access_ != VolumeAccess::Write ||
            beyondFileSystem(*d, length))
            return false;
        // Bytes past the raw size are dropped and done reports the shorter count. Writes never
        // grow size_, even though putByte creates pages.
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
        // The grant belongs to this handle alone and is recorded even on a drive with no medium. A
        // refusal or a missing drive clears it.
        extended_ = d && !d->extendedRefused_;
        return extended_;
    }

  private:
    std::uint64_t available(const FakeDrive& d) const {
        return position_ < d.size_ ? d.size_ - position_ : 0;
    }
    bool beyondFileSystem(const FakeDrive& d, std::uint64_t length) const {
        // Example: with a file-system length of 1,048,576, a 1024-byte request at 1,048,064 would
        // end at 1,049,088. It fails until allowExtendedAccess succeeds. Without a set length,
        // nothing counts as beyond.
        return !extended_ && d.fileSystemLength_ && position_ + length > *d.fileSystemLength_;
    }

    FakeDriveSet& drives_;
    char letter_;
    VolumeAccess access_;
    std::uint64_t position_ = 0;
    bool extended_ = false;
};

// ---- FakeDriveSet -------------------------------------------------------------------

FakeDrive& FakeDriveSet::addDrive(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // insert_or_assign replaces an existing drive of that letter with a fresh one, so its settings
    // and open count start over. The returned reference stays valid because map nodes do not move.
    return drives_.insert_or_assign(upper(letter), FakeDrive(upper(letter))).first->second;
}

FakeDrive& FakeDriveSet::drive(char letter) {
    FakeDrive* d = find(letter);
    // The message shows the letter as passed, before upper-casing.
    if (!d) throw std::out_of_range(std::string("no fake drive ") + letter);
    return *d;
}

int FakeDriveSet::opens() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int n = 0;
    for (const auto& [letter, d] : drives_)
        n += d.opens_;
    return n;
}

std::vector<std::string> FakeDriveSet::log() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Returns a copy, so the caller can read it while other calls keep appending.
    return log_;
}

std::string FakeDriveSet::toString() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::string s;
    // One line per drive in letter order, then every logged call in order.
    for (const auto& [letter, d] : drives_)
        s += d.toString() + "\n";
    s += "asked:";
    for (const auto& line : log_)
        s += " [" + line + "]";
    return s;
}

FakeDrive* FakeDriveSet::find(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Letters are compared in upper case, so 'c' finds drive C.
    auto it = drives_.find(upper(letter));
    return it == drives_.end() ? nullptr : &it->second;
}

// The system takes "X:\" for every query and "X:" for the space queries alone.
FakeDrive* FakeDriveSet::findRoot(const std::string& root, bool needBackslash) {
    // Accepts "C:\" always and "C:" only when needBackslash is false. "C:\Data" or an empty string
    // give null before root[0] is read.
    const bool withBackslash = root.size() == 3 && root[1] == ':' && root[2] == '\\';
    const bool bare = root.size() == 2 && root[1] == ':';
    if (!withBackslash && (needBackslash || !bare)) return nullptr;
    FakeDrive* d = find(root[0]);
    // A drive without a medium answers as if it were absent, so every query on it gives nothing.
    return d && d->medium_ ? d : nullptr;
}

void FakeDriveSet::note(std::string line) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    log_.push_back(std::move(line));
}

std::optional<VolumeIdentity> FakeDriveSet::identity(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("identity " + root);
    FakeDrive* d = findRoot(root, true);
    if (!d || !d->hasIdentity_) return std::nullopt;
    return d->identity_;
}

std::optional<VolumeBytes> FakeDriveSet::spaceInBytes(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("bytes " + root);
    FakeDrive* d = findRoot(root, false);
    if (!d || !d->hasBytes_) return std::nullopt;
    return d->bytes_;
}

std::optional<VolumeClusters> FakeDriveSet::spaceInClusters(const std::string& root) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note("clusters " + root);
    FakeDrive* d = findRoot(root, false);
    if (!d || !d->hasGeometry_) return std::nullopt;
    return d->clusters_;
}

std::unique_ptr<RawVolume> FakeDriveSet::open(char letter, VolumeAccess access) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The letter is logged as passed, so a lower-case request shows as "open c: read".
    note(std::string("open ") + letter + (access == VolumeAccess::Read ? ": read" : ": write"));
    FakeDrive* d = find(letter);
    // Only an unknown letter fails. A drive without a medium still opens, and the handle's reads
    // and writes fail instead; every open is counted, whatever happens later.
    if (!d) return nullptr;
    ++d->opens_;
    return std::make_unique<FakeVolumeHandle>(*this, letter, access);
}

std::optional<std::uint64_t> FakeDriveSet::volumeLength(char letter) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    note(std::string("length ") + letter + ":");
    FakeDrive* d = find(letter);
    if (!d || !d->medium_) return std::nullopt;
    // This is the raw size, not the file-system length set by setFileSystemLength.
    return d->size_;
}

} // namespace os::fake
