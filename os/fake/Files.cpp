/*
 * Keeps files and folders in memory, keyed by an upper-cased path with backslashes. A second map
 * holds each path as a test or caller spelled it, for display and search results. Each node is
 * held by shared_ptr in the map and in every FakeFile opened on it. A FakeFile reads and writes
 * the node's bytes under the owner's mutex and keeps its own position. The opens count and
 * exclusive flag on a node decide sharing violations. An optional free-space count shrinks as
 * writes grow files. It grows back when files are truncated, emptied, deleted or overwritten.
 */
#include "os/fake/Files.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace os::fake {

namespace {
// A key such as "C:\" always counts as an existing folder, although it has no node.
bool isDriveRoot(const std::string& key) {
    return key.size() == 3 && key[1] == ':' && key[2] == '\\';
}
} // namespace

class FakeFile : public File {
  public:
    FakeFile(FakeFiles& owner, std::string path, std::shared_ptr<FakeFiles::Node> node, Access access,
             bool exclusive)
        : owner_(owner), path_(std::move(path)), node_(std::move(node)), access_(access), exclusive_(exclusive) {
        // No lock is taken here, because openNode builds the file while its caller holds the
        // owner's mutex. The destructor runs wherever the file is dropped, so it takes the lock
        // itself.
        ++node_->opens;
        if (exclusive_) node_->exclusive = true;
    }
    ~FakeFile() override {
        std::lock_guard lock(owner_.mutex_);
        --node_->opens;
        // Only one handle can have set exclusive, because an exclusive open needs opens at 0 and
        // then blocks every further open.
        if (exclusive_) node_->exclusive = false;
    }
    const std::string& path() const override { return path_; }
    uint64_t size() override {
        std::lock_guard lock(owner_.mutex_);
        return node_->bytes.size();
    }
    // The position belongs to this handle; other handles on the same node keep their own.
    uint64_t position() override { return position_; }
    void seek(uint64_t position) override { position_ = position; }

    std::optional<size_t> tryRead(std::span<std::byte> buffer) override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Write) return std::nullopt;
        auto& bytes = node_->bytes;
        // n is the number of bytes left from the position, capped at the buffer size: a 10-byte
        // file at position 6 with an 8-byte buffer gives 4.
        size_t n =
            position_ >= bytes.size() ? 0 : std::min<uint64_t>(buffer.size(), bytes.size() - position_);
        // The whole read fails if its range overlaps any unreadable range, and the position then
        // stays unchanged. A read of 0 bytes never fails.
        for (auto [offset, length] : node_->unreadable)
            if (n > 0 && offset < position_ + n && position_ < offset + length) return std::nullopt;
        if (n) std::memcpy(buffer.data(), bytes.data() + position_, n);
        position_ += n;
        return n;
    }

    void write(std::span<const std::byte> data) override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Read) throw InOutError(io::WriteError, path_);
        auto& bytes = node_->bytes;
        uint64_t end = position_ + data.size();
        size_t fits = data.size();
        // Growth is charged against free space and cut to what remains. For example, a 10-byte
        // file at position 8 writing 6 bytes with 3 free gives end 14, growth 4 and allowed 3, so
        // fits is 5. The file becomes 13 bytes and the free space 0.
        if (end > bytes.size() && owner_.freeSpace_) {
            // Growth is measured from the larger of the old size and the position, so only bytes
            // the write itself puts past the end are charged.
            uint64_t growth = end - std::max<uint64_t>(bytes.size(), position_);
            uint64_t allowed = std::min(growth, *owner_.freeSpace_);
            fits = data.size() - (growth - allowed);
            *owner_.freeSpace_ -= allowed;
        }
        if (position_ + fits > bytes.size()) bytes.resize(position_ + fits);
        if (fits) std::memcpy(bytes.data() + position_, data.data(), fits);
        position_ += fits;
        // The bytes that fit stay written and the position moves past them before the error is
        // thrown.
        if (fits < data.size()) throw InOutError(io::WriteError, path_);
    }

    void truncate() override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Read) throw InOutError(io::WriteError, path_);
        // Truncating at or past the end changes nothing; otherwise the dropped bytes return to
        // free space.
        if (position_ < node_->bytes.size()) {
            if (owner_.freeSpace_) *owner_.freeSpace_ += node_->bytes.size() - position_;
            node_->bytes.resize(position_);
        }
    }
    // Nothing is buffered, so flush always succeeds.
    bool flush() override { return true; }

  private:
    FakeFiles& owner_;
    std::string path_;
    std::shared_ptr<FakeFiles::Node> node_;
    Access access_;
    bool exclusive_;
    uint64_t position_ = 0;
};

FakeFiles::FakeFiles() = default;

// For example, "c:/Dir/" gives "C:\DIR" and "c:" gives "C:\". Trailing backslashes are dropped,
// except the drive root's own.
std::string FakeFiles::key(const std::string& path) {
    std::string k = path;
    for (char& c : k) {
        if (c == '/') c = '\\';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    while (k.size() > 3 && k.back() == '\\')
        k.pop_back();
    if (k.size() == 2 && k[1] == ':') k += '\\';
    return k;
}

// "C:\A\B" gives "C:\A" and "C:\A" gives "C:\". A key without a backslash gives an empty string.
std::string FakeFiles::parentOf(const std::string& k) {
    auto slash = k.find_last_of('\\');
    if (slash == std::string::npos) return "";
    if (slash == 2 && k[1] == ':') return k.substr(0, 3);
    return k.substr(0, slash);
}

bool FakeFiles::folderExists(const std::string& k) const {
    if (isDriveRoot(k)) return true;
    auto it = nodes_.find(k);
    return it != nodes_.end() && it->second->folder;
}

// Records the spelling of each ancestor folder, stopping at the drive root, where the slash is at
// index 2. For "C:\Data\Sub\f.txt" it records "C:\Data\Sub" and then "C:\Data". emplace keeps a
// spelling that was recorded earlier.
void FakeFiles::nameParents(const std::string& path) {
    std::string p = path;
    for (auto slash = p.find_last_of("\\/"); slash != std::string::npos && slash > 2;
         slash = p.find_last_of("\\/")) {
        p = p.substr(0, slash);
        names_.emplace(key(p), p);
    }
}

// Creates each missing ancestor as a folder node, up to but not including the drive root. Existing
// nodes, files included, are left as they are.
void FakeFiles::makeParents(const std::string& k) {
    for (std::string p = parentOf(k); !p.empty() && !isDriveRoot(p); p = parentOf(p)) {
        auto& node = nodes_[p];
        if (!node) {
            node = std::make_shared<Node>();
            // order counts every node ever added, so search lists entries in the order they were
            // created and not by name.
            node->order = ++added_;
            node->folder = true;
            node->attributes = attr::Directory;
        }
    }
}

FakeFiles::Node* FakeFiles::find(const std::string& path) {
    auto it = nodes_.find(key(path));
    return it == nodes_.end() ? nullptr : it->second.get();
}

const FakeFiles::Node* FakeFiles::find(const std::string& path) const {
    auto it = nodes_.find(key(path));
    return it == nodes_.end() ? nullptr : it->second.get();
}

FakeFiles& FakeFiles::addFile(const std::string& path, const std::string& contents, uint32_t attributes) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    makeParents(k);
    auto node = std::make_shared<Node>();
    node->order = ++added_;
    node->attributes = attributes;
    node->bytes.resize(contents.size());
    if (!contents.empty()) std::memcpy(node->bytes.data(), contents.data(), contents.size());
    // Replaces any node already at this key. Handles still open on the old node keep the old
    // bytes.
    nodes_[k] = node;
    names_[k] = path;
    nameParents(path);
    return *this;
}

FakeFiles& FakeFiles::addFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    makeParents(k);
    auto node = std::make_shared<Node>();
    node->order = ++added_;
    node->folder = true;
    node->attributes = attr::Directory;
    nodes_[k] = node;
    names_[k] = path;
    nameParents(path);
    return *this;
}

FakeFiles& FakeFiles::markUnreadable(const std::string& path, uint64_t offset, uint64_t length) {
    std::lock_guard lock(mutex_);
    find(path)->unreadable.emplace_back(offset, length);
    return *this;
}

FakeFiles& FakeFiles::setReadOnly(const std::string& path, bool readOnly) {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    // Only the ReadOnly bit changes; the other attributes stay as they were.
    node->attributes = readOnly ? node->attributes | attr::ReadOnly : node->attributes & ~attr::ReadOnly;
    return *this;
}

FakeFiles& FakeFiles::setLocked(const std::string& path, bool locked) {
    std::lock_guard lock(mutex_);
    find(path)->locked = locked;
    return *this;
}

FakeFiles& FakeFiles::setFreeSpace(std::optional<uint64_t> bytes) {
    std::lock_guard lock(mutex_);
    freeSpace_ = bytes;
    return *this;
}

std::string FakeFiles::contents(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    if (!node || node->folder) throw std::out_of_range("no file " + path + " in\n" + toString());
    return std::string(reinterpret_cast<const char*>(node->bytes.data()), node->bytes.size());
}

bool FakeFiles::has(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    return node && !node->folder;
}

// Counts open handles, so one file opened twice adds 2.
int FakeFiles::openCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [k, node] : nodes_)
        n += node->opens;
    return n;
}

std::string FakeFiles::toString() const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    out << "current directory " << current_ << "\n";
    for (auto& [k, node] : nodes_) {
        // Falls back to the upper-cased key when no spelling was recorded.
        auto name = names_.count(k) ? names_.at(k) : k;
        out << (node->folder ? "  [folder] " : "  ") << name;
        if (!node->folder) out << " (" << node->bytes.size() << " bytes)";
        out << " attributes " << std::hex << node->attributes << std::dec;
        for (auto [offset, length] : node->unreadable)
            out << " unreadable " << offset << "+" << length;
        if (node->locked) out << " locked";
        out << "\n";
    }
    if (freeSpace_) out << "free space " << *freeSpace_ << " bytes\n";
    return out.str();
}

std::string FakeFiles::currentDirectory() {
    std::lock_guard lock(mutex_);
    return current_;
}

bool FakeFiles::setCurrentDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Only an existing folder or drive root can become current. The path is stored as given, not
    // as its key.
    if (!folderExists(key(path))) return false;
    current_ = path;
    return true;
}

std::optional<uint32_t> FakeFiles::attributes(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A drive root has no node but still reports Directory.
    if (isDriveRoot(key(path))) return attr::Directory;
    auto* node = find(path);
    if (!node) return std::nullopt;
    return node->attributes;
}

bool FakeFiles::setAttributes(const std::string& path, uint32_t attributes) {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    if (!node) return false;
    // The Directory bit comes from the node and not from the caller, so a file never gains it and
    // a folder never loses it.
    node->attributes = (attributes & ~attr::Directory) | (node->folder ? attr::Directory : 0);
    return true;
}

bool FakeFiles::fileExists(const std::string& path) {
    return has(path);
}

bool FakeFiles::deleteFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    auto it = nodes_.find(k);
    // Folders, read-only files and files with any open handle are refused. On success the file's
    // bytes return to free space.
    if (it == nodes_.end() || it->second->folder || (it->second->attributes & attr::ReadOnly) ||
        it->second->opens)
        return false;
    if (freeSpace_) *freeSpace_ += it->second->bytes.size();
    nodes_.erase(it);
    names_.erase(k);
    return true;
}

bool FakeFiles::replaceFile(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    auto source = nodes_.find(key(from));
    if (source == nodes_.end() || source->second->folder || source->second->opens) return false;
    const std::string target = key(to);
    if (!folderExists(parentOf(target))) return false;
    if (auto old = nodes_.find(target); old != nodes_.end()) {
        // An existing target is overwritten only if it is a file that is neither read-only nor
        // open. Its bytes return to free space, while the moved file's bytes stay charged.
        if (old->second->folder || (old->second->attributes & attr::ReadOnly) || old->second->opens) return false;
        if (freeSpace_) *freeSpace_ += old->second->bytes.size();
    }
    // The node itself moves, so its order, attributes and contents follow it to the new name.
    nodes_[target] = source->second;
    names_[target] = to;
    nodes_.erase(source);
    names_.erase(key(from));
    return true;
}

std::unique_ptr<File> FakeFiles::openNode(const std::string& path, std::shared_ptr<Node> node,
                                          Access access, bool exclusive) {
    // Sharing comes first: a locked node, a node with an exclusive handle, or an exclusive request
    // on a node already open gives SharingViolation. Only after that is writing to a read-only
    // file refused.
    if (node->locked || node->exclusive || (exclusive && node->opens > 0))
        throw InOutError(io::SharingViolation, path);
    if (access != Access::Read && (node->attributes & attr::ReadOnly))
        throw InOutError(io::AccessDenied, path);
    return std::make_unique<FakeFile>(*this, path, node, access, exclusive);
}

std::unique_ptr<File> FakeFiles::open(const std::string& path, Access access) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    auto it = nodes_.find(k);
    if (it == nodes_.end())
        throw InOutError(folderExists(parentOf(k)) ? io::FileNotFound : io::PathNotFound, path);
    if (it->second->folder) throw InOutError(io::AccessDenied, path);
    return openNode(path, it->second, access);
}

std::unique_ptr<File> FakeFiles::openExclusive(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    auto it = nodes_.find(k);
    if (it == nodes_.end())
        throw InOutError(folderExists(parentOf(k)) ? io::FileNotFound : io::PathNotFound, path);
    if (it->second->folder) throw InOutError(io::AccessDenied, path);
    return openNode(path, it->second, Access::ReadWrite, true);
}

std::unique_ptr<File> FakeFiles::create(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    if (!folderExists(parentOf(k))) throw InOutError(io::PathNotFound, path);
    // operator[] inserts an empty pointer for a new key, and the branch below fills it.
    auto& node = nodes_[k];
    if (!node) {
        node = std::make_shared<Node>();
        node->order = ++added_;
        names_[k] = path;
    } else if (node->folder) {
        throw InOutError(io::AccessDenied, path);
    }
    // The file is opened before it is cleared, so a sharing or read-only failure leaves the old
    // contents untouched. Only a successful open returns the old bytes to free space and empties
    // the file.
    auto file = openNode(path, node, Access::ReadWrite);
    if (freeSpace_) *freeSpace_ += node->bytes.size();
    node->bytes.clear();
    return file;
}

std::vector<FoundEntry> FakeFiles::search(const std::string& pattern) {
    std::lock_guard lock(mutex_);
    std::string k = key(pattern);
    auto slash = k.find_last_of('\\');
    // A pattern with no backslash finds nothing.
    if (slash == std::string::npos) return {};
    std::string folder = slash == 2 && k[1] == ':' ? k.substr(0, 3) : k.substr(0, slash);
    // The name pattern is whatever follows the last slash of either kind.
    std::string wanted = pattern.substr(pattern.find_last_of("\\/") + 1);
    if (!folderExists(folder)) return {};
    std::vector<std::pair<uint64_t, FoundEntry>> found;
    // "." and ".." appear in every folder except a drive root. They get order 0, so they sort
    // ahead of every child.
    if (!isDriveRoot(folder))
        for (const char* dots : {".", ".."})
            if (MatchesPattern(dots, wanted)) found.push_back({0, {dots, attr::Directory, 0}});
    for (auto& [nodeKey, node] : nodes_) {
        // Only direct children are listed: parentOf must equal the folder exactly, so "C:\A\B\C"
        // is not listed under "C:\A".
        if (nodeKey.size() <= folder.size() || parentOf(nodeKey) != folder) continue;
        auto named = names_.find(nodeKey);
        const std::string& added = named != names_.end() ? named->second : nodeKey;
        // The name returned is the last part of the node's recorded spelling, so its case is the
        // case it was added with.
        std::string name = added.substr(added.find_last_of("\\/") + 1);
        if (!MatchesPattern(name, wanted)) continue;
        found.push_back({node->order, {name, node->attributes, node->bytes.size()}});
    }
    // The sort is stable, so the two dot entries, both at 0, keep "." before "..".
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<FoundEntry> entries;
    for (auto& f : found)
        entries.push_back(f.second);
    return entries;
}

bool FakeFiles::createFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    // An existing folder counts as success. A file at the path, or a missing parent, fails, so
    // only one level is ever created.
    if (folderExists(k)) return true;
    if (nodes_.count(k) || !folderExists(parentOf(k))) return false;
    addFolder(path);
    return true;
}

namespace {
// Matches name from position n against pattern from position p, letters compared without regard to
// case. '?' takes exactly one character, and '*' tries every split of the rest of the name. For
// "a*c" against "abbc", '*' tries each rest position until "c" lines up with the last character.
bool matchFrom(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
    for (; p < pattern.size(); ++p) {
        char c = pattern[p];
        if (c == '*') {
            for (std::size_t rest = n; rest <= name.size(); ++rest)
                if (matchFrom(name, rest, pattern, p + 1)) return true;
            return false;
        }
        // The name ran out while a character other than '*' was still left in the pattern.
        if (n >= name.size()) return false;
        if (c != '?' &&
            std::toupper(static_cast<unsigned char>(c)) != std::toupper(static_cast<unsigned char>(name[n])))
            return false;
        ++n;
    }
    // The match holds only if the whole name has been used up.
    return n == name.size();
}
} // namespace

// For example, "*.*" matches "README" by trying "*", and "data.*" matches "data" by trying "data".
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // A final ".*" also matches a name without any dot, as the system's search does.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return matchFrom(name, 0, pattern.substr(0, pattern.size() - 2), 0);
    return matchFrom(name, 0, pattern, 0);
}

} // namespace os::fake
