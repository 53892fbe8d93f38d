/*
 * Keeps a file tree in memory: a map from a folded full-path key to shared nodes, plus names_,
 * which holds each key's spelling as added. FakeFile handles share a node with the map. Every path
 * goes through full and then key: first slashes, dots and the current directory, then mapped
 * letters, case folding and short names. A handle holds its node, not its key, so deleting,
 * replacing or taking out the medium leaves open handles on the old node; gone marks the nodes
 * whose medium left. One mutex guards the tree, the handles' node access, and the optional
 * free-space count that writes, truncation, deletes and creation adjust.
 */
#include "os/fake/FakeFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace os::fake {

namespace {
bool isDriveRoot(const std::string& key) {
    return key.size() == 3 && key[1] == ':' && key[2] == '\\';
}
} // namespace

class FakeFile : public File {
  public:
    FakeFile(FakeFiles& owner, std::string path, std::shared_ptr<FakeFiles::Node> node, Access access,
             bool exclusive)
        : owner_(owner), path_(std::move(path)), node_(std::move(node)), access_(access),
          exclusive_(exclusive) {
        // Built only by openNode, under the owner's lock, which counts the open and marks an
        // exclusive one on the shared node.
        ++node_->opens;
        if (exclusive_) node_->exclusive = true;
    }
    ~FakeFile() override { (void)close(); }
    // Like a handle on a medium that was taken out, the file of one cannot be closed cleanly.
    bool close() override {
        std::lock_guard lock(owner_.mutex_);
        // A second close, including the destructor's after an explicit close, changes nothing and
        // reports success.
        if (closed_) return true;
        closed_ = true;
        --node_->opens;
        if (exclusive_) node_->exclusive = false;
        return !node_->gone;
    }
    const std::string& path() const override { return path_; }
    uint64_t size() override {
        std::lock_guard lock(owner_.mutex_);
        return node_->bytes.size();
    }
    // position_ and seek are not under the lock. Any position is accepted; reads past the end
    // return 0 bytes.
    uint64_t position() override { return position_; }
    void seek(uint64_t position) override { position_ = position; }

    std::optional<size_t> tryRead(std::span<std::byte> buffer) override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Write || node_->gone) return std::nullopt;
        auto& bytes = node_->bytes;
        // n is clipped to the bytes left: reading a 100-byte file at 90 with a 64-byte buffer
        // gives 10.
        size_t n =
            position_ >= bytes.size() ? 0 : std::min<uint64_t>(buffer.size(), bytes.size() - position_);
        // Unreadable ranges are (offset, length) pairs. A read touching one fails as a whole and
        // keeps its position; an empty read never fails on them.
        for (auto [offset, length] : node_->unreadable)
            if (n > 0 && offset < position_ + n && position_ < offset + length) return std::nullopt;
        if (n) std::memcpy(buffer.data(), bytes.data() + position_, n);
        position_ += n;
        return n;
    }

    void write(std::span<const std::byte> data) override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Read || node_->gone) throw InOutError(io::WriteError, path_);
        auto& bytes = node_->bytes;
        uint64_t end = position_ + data.size();
        size_t fits = data.size();
        // Only growth past the current end draws on the free space. Example: a 100-byte file,
        // position 90, 30 bytes to write and 15 free give end 120, growth 20, allowed 15 and fits
        // 25. The file becomes 115 bytes, free space drops to 0, and the error is thrown after the
        // 25 bytes are written.
        if (end > bytes.size() && owner_.freeSpace_) {
            uint64_t growth = end - std::max<uint64_t>(bytes.size(), position_);
            uint64_t allowed = std::min(growth, *owner_.freeSpace_);
            fits = data.size() - (growth - allowed);
            *owner_.freeSpace_ -= allowed;
        }
        // Resizing fills any gap between the old end and position_ with zero bytes.
        if (position_ + fits > bytes.size()) bytes.resize(position_ + fits);
        if (fits) std::memcpy(bytes.data() + position_, data.data(), fits);
        position_ += fits;
        if (fits < data.size()) throw InOutError(io::WriteError, path_);
    }

    void truncate() override {
        std::lock_guard lock(owner_.mutex_);
        if (access_ == Access::Read || node_->gone) throw InOutError(io::WriteError, path_);
        // Truncation cuts at this handle's position and returns the cut bytes to the free space;
        // at or past the end it does nothing.
        if (position_ < node_->bytes.size()) {
            if (owner_.freeSpace_) *owner_.freeSpace_ += node_->bytes.size() - position_;
            node_->bytes.resize(position_);
        }
    }
    bool flush() override {
        std::lock_guard lock(owner_.mutex_);
        return !node_->gone;
    }

  private:
    FakeFiles& owner_;
    std::string path_;
    std::shared_ptr<FakeFiles::Node> node_;
    Access access_;
    bool exclusive_;
    bool closed_ = false;
    uint64_t position_ = 0;
};

FakeFiles::FakeFiles() = default;

namespace {

char upperAscii(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Writes one- or two-byte UTF-8 only; every code point passed here is below 0x180.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The upper case of a letter of Latin-1 or Latin Extended-A.
unsigned upperOf(unsigned cp) {
    // Latin-1 lower case from 0xE0 to 0xFE maps 0x20 down, so 0xE9 becomes 0xC9; 0xF7 is skipped.
    // 0xFF goes to 0x178 in Latin Extended-A.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    // In these blocks the upper-case letter is even and the lower-case one odd, so clearing bit 0
    // maps 0x101 to 0x100. In the next two blocks upper is odd and lower even, so 0x13A becomes
    // 0x139.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp & ~1u;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1u) ? cp : cp - 1;
    return cp;
}

// The names between the backslashes of `path` from `from` on, empty ones left out.
std::vector<std::string> partsOf(const std::string& path, std::size_t from) {
    std::vector<std::string> parts;
    // Running to size() inclusive catches the last name: "a\\b\" yields "a" and "b", and the empty
    // pieces are dropped.
    while (from <= path.size()) {
        auto slash = path.find('\\', from);
        std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (!part.empty()) parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

std::string FoldCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        // Lead bytes 0xC2 to 0xC5 followed by a continuation byte cover U+0080 to U+017F. They are
        // decoded and upper-cased as one letter, so C3 A9 becomes C3 89. Every other byte,
        // including a lone lead byte, is upper-cased on its own.
        if (c >= 0xC2 && c <= 0xC5 && (next & 0xC0) == 0x80) {
            appendUtf8(out, upperOf(((c & 0x1Fu) << 6) | (next & 0x3Fu)));
            ++i;
        } else {
            out += upperAscii(static_cast<char>(c));
        }
    }
    return out;
}

// The full path as the system makes it: "/" as "\", a name without a root below the current
// directory, "." and ".." taken out; a final backslash stays.
std::string FakeFiles::full(const std::string& path) const {
    if (path.empty()) return path;
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    std::string root, rest;
    // A UNC path gets the root "\\server\share\", and the rest is what follows the share. Without
    // a share, the whole string plus a backslash becomes the root.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        auto server = p.find('\\', 2);
        auto share = server == std::string::npos ? std::string::npos : p.find('\\', server + 1);
        root = share == std::string::npos ? p : p.substr(0, share);
        rest = share == std::string::npos ? "" : p.substr(share + 1);
        root += '\\';
    } else if (p.size() >= 2 && p[1] == ':') {
        root = p.substr(0, 2) + '\\';
        rest = p.substr(2);
        if (!rest.empty() && rest[0] == '\\') {
            rest.erase(0, 1);
        } else if (upperAscii(current_[0]) == upperAscii(p[0]) && current_.size() > 3) {
            rest = current_.substr(3) + '\\' + rest; // relative to the drive's current folder
        }
    } else if (p[0] == '\\') {
        root = current_.substr(0, 3);
        rest = p.substr(1);
    } else {
        root = current_.substr(0, 3);
        rest = (current_.size() > 3 ? current_.substr(3) + '\\' : std::string()) + p;
    }
    // Example: with current directory "C:\Work", the path "..\x\.\y" gives root "C:\", rest
    // "Work\..\x\.\y" and the result "C:\x\y". A ".." at the root stays at the root.
    std::vector<std::string> parts;
    for (auto& part : partsOf(rest, 0)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out = root;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "\\" : "") + parts[i];
    // A bare root keeps its single backslash, because the trailing one is added only after a name.
    if (!parts.empty() && p.back() == '\\') out += '\\';
    return out;
}

std::string FakeFiles::key(const std::string& path) const {
    std::string k = full(path);
    // A letter mapped by mapLetter is swapped for its folder before folding, so the keys of "M:\x"
    // and of the folder's own path coincide.
    if (k.size() >= 3 && k[1] == ':') {
        auto mapped = letters_.find(upperAscii(k[0]));
        if (mapped != letters_.end()) {
            const std::string& folder = mapped->second;
            k = folder + (k.size() > 3 ? (folder.back() == '\\' ? "" : "\\") + k.substr(3) : std::string());
        }
    }
    k = FoldCase(k);
    // Short names, folder by folder from the root.
    if (!shortNames_.empty() && k.size() > 3 && k[1] == ':') {
        std::string built = k.substr(0, 2);
        for (const auto& part : partsOf(k, 3)) {
            built += '\\' + part;
            // Each folded prefix found among the short names is replaced by the long key it maps
            // to, and later names are appended to that. With "C:\PROGRA~1" mapped to "C:\PROGRAM
            // FILES", "c:\progra~1\x" keys as "C:\PROGRAM FILES\X".
            if (auto found = shortNames_.find(built); found != shortNames_.end()) built = found->second;
        }
        k = built;
    }
    // Keys end without a backslash, except a drive root, which always has one.
    while (k.size() > 3 && k.back() == '\\')
        k.pop_back();
    if (k.size() == 2 && k[1] == ':') k += '\\';
    return k;
}

// The parent of "C:\A" is "C:\", and the parent of a root is the root itself. A key without a
// backslash has no parent.
std::string FakeFiles::parentOf(const std::string& k) {
    auto slash = k.find_last_of('\\');
    if (slash == std::string::npos) return "";
    if (slash == 2 && k[1] == ':') return k.substr(0, 3);
    return k.substr(0, slash);
}

bool FakeFiles::folderExists(const std::string& k) const {
    // Any drive root counts as existing, whether or not it has a node.
    if (isDriveRoot(k)) return true;
    auto it = nodes_.find(k);
    return it != nodes_.end() && it->second->folder;
}

void FakeFiles::nameParents(const std::string& path) {
    std::string p = path;
    // Records the spelling of each ancestor as written, down to but not including the root;
    // emplace keeps a spelling recorded earlier.
    for (auto slash = p.find_last_of("\\/"); slash != std::string::npos && slash > 2;
         slash = p.find_last_of("\\/")) {
        p = p.substr(0, slash);
        names_.emplace(key(p), p);
    }
}

void FakeFiles::makeParents(const std::string& k) {
    // Creates only missing ancestors, each a folder with the next order number; existing nodes are
    // left alone.
    for (std::string p = parentOf(k); !p.empty() && !isDriveRoot(p); p = parentOf(p)) {
        auto& node = nodes_[p];
        if (!node) {
            node = std::make_shared<Node>();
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
    // A node already at this key is replaced by a new one, and open handles keep the old node.
    // Files added this way do not draw on the free space.
    auto k = key(path);
    makeParents(k);
    auto node = std::make_shared<Node>();
    node->order = ++added_;
    node->attributes = attributes;
    node->bytes.resize(contents.size());
    if (!contents.empty()) std::memcpy(node->bytes.data(), contents.data(), contents.size());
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
    // The path must already name a node.
    find(path)->unreadable.emplace_back(offset, length);
    return *this;
}

FakeFiles& FakeFiles::setReadOnly(const std::string& path, bool readOnly) {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    // Only the read-only bit changes.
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
    // A missing file throws, with the whole tree in the message.
    if (!node || node->folder) throw std::out_of_range("no file " + path + " in\n" + toString());
    return std::string(reinterpret_cast<const char*>(node->bytes.data()), node->bytes.size());
}

bool FakeFiles::has(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    return node && !node->folder;
}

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
    // The folder must exist. The path is stored as given, and full later reads its first three
    // characters as the root.
    if (!folderExists(key(path))) return false;
    current_ = path;
    return true;
}

std::optional<uint32_t> FakeFiles::attributes(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Drive roots report Directory even without a node.
    if (isDriveRoot(key(path))) return attr::Directory;
    auto* node = find(path);
    if (!node) return std::nullopt;
    return node->attributes;
}

bool FakeFiles::setAttributes(const std::string& path, uint32_t attributes) {
    std::lock_guard lock(mutex_);
    auto* node = find(path);
    if (!node) return false;
    // Callers cannot set or clear the Directory bit; it always matches whether the node is a
    // folder.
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
    // Refuses folders, read-only files and files with any open handle; otherwise the file's bytes
    // go back to the free space.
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
    // The source may be read-only but must not be open or a folder. The target's folder must
    // exist, and an existing target must be a file that is neither read-only nor open.
    if (source == nodes_.end() || source->second->folder || source->second->opens) return false;
    const std::string target = key(to);
    if (!folderExists(parentOf(target))) return false;
    if (auto old = nodes_.find(target); old != nodes_.end()) {
        if (old->second->folder || (old->second->attributes & attr::ReadOnly) || old->second->opens)
            return false;
        if (freeSpace_) *freeSpace_ += old->second->bytes.size();
    }
    // The node itself moves, so its order, and with it the identity, follows the file to its new
    // name.
    nodes_[target] = source->second;
    names_[target] = to;
    nodes_.erase(source);
    names_.erase(key(from));
    return true;
}

std::unique_ptr<File> FakeFiles::openNode(const std::string& path, std::shared_ptr<Node> node, Access access,
                                          bool exclusive) {
    // Checked in this order. A locked node, one already held exclusively, or an exclusive request
    // while any handle is open gives a sharing violation; only after that does writing to a
    // read-only file give access denied.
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
    // A missing file reports FileNotFound when its folder exists and PathNotFound when it does
    // not.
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
    // A new name gets a node with the next order. An existing file keeps its node, so handles
    // already open see it emptied.
    auto& node = nodes_[k];
    if (!node) {
        node = std::make_shared<Node>();
        node->order = ++added_;
        names_[k] = path;
    } else if (node->folder) {
        throw InOutError(io::AccessDenied, path);
    }
    // Opening comes before emptying, so a sharing or access error leaves the old contents and the
    // free space untouched.
    auto file = openNode(path, node, Access::ReadWrite);
    if (freeSpace_) *freeSpace_ += node->bytes.size();
    node->bytes.clear();
    return file;
}

std::vector<FoundEntry> FakeFiles::search(const std::string& pattern) {
    std::lock_guard lock(mutex_);
    std::string k = key(pattern);
    auto slash = k.find_last_of('\\');
    if (slash == std::string::npos) return {};
    std::string folder = slash == 2 && k[1] == ':' ? k.substr(0, 3) : k.substr(0, slash);
    // The folder comes from the resolved key; the wildcard part comes from the pattern as written,
    // after its last slash or backslash.
    std::string wanted = pattern.substr(pattern.find_last_of("\\/") + 1);
    if (!folderExists(folder)) return {};
    std::vector<std::pair<uint64_t, FoundEntry>> found;
    // Folders other than a root list "." and ".." first, with order 0. Matches then follow in the
    // order they were added, because the stable sort keeps ties in place.
    if (!isDriveRoot(folder))
        for (const char* dots : {".", ".."})
            if (MatchesPattern(dots, wanted)) found.push_back({0, {dots, attr::Directory, 0}});
    for (auto& [nodeKey, node] : nodes_) {
        if (nodeKey.size() <= folder.size() || parentOf(nodeKey) != folder) continue;
        auto named = names_.find(nodeKey);
        const std::string& added = named != names_.end() ? named->second : nodeKey;
        // Names come from the spelling recorded when they were added, so a folded key never shows.
        std::string name = added.substr(added.find_last_of("\\/") + 1);
        if (!MatchesPattern(name, wanted)) continue;
        found.push_back({node->order, {name, node->attributes, node->bytes.size()}});
    }
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<FoundEntry> entries;
    for (auto& f : found)
        entries.push_back(f.second);
    return entries;
}

bool FakeFiles::createFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto k = key(path);
    if (folderExists(k)) return true;
    // An existing folder counts as success. Creation fails when a file already holds the name or
    // the parent folder is missing.
    if (nodes_.count(k) || !folderExists(parentOf(k))) return false;
    addFolder(path);
    return true;
}

FakeFiles& FakeFiles::mapLetter(char letter, const std::string& folder) {
    std::lock_guard lock(mutex_);
    // Stored as a full path without a trailing backslash (a root keeps its one); key splices it
    // into paths that use the letter.
    std::string target = full(folder);
    while (target.size() > 3 && target.back() == '\\')
        target.pop_back();
    letters_[upperAscii(letter)] = target;
    return *this;
}

FakeFiles& FakeFiles::setShortName(const std::string& path, const std::string& shortName) {
    std::lock_guard lock(mutex_);
    const std::string k = key(path);
    // The entry is keyed by the folded short name inside the target's parent folder and maps to
    // the long key; key substitutes it folder by folder.
    shortNames_[parentOf(k) + (isDriveRoot(parentOf(k)) ? "" : "\\") + FoldCase(shortName)] = k;
    return *this;
}

FakeFiles& FakeFiles::setVolumeSerial(char letter, uint32_t serial) {
    std::lock_guard lock(mutex_);
    serials_[upperAscii(letter)] = serial;
    return *this;
}

FakeFiles& FakeFiles::takeOutMedium(char letter) {
    std::lock_guard lock(mutex_);
    const std::string root{upperAscii(letter), ':', '\\'};
    // Nodes under the letter's root are dropped and marked gone, so open handles on them fail.
    // Keys are folded, hence the upper-case root. The serial then reads 0.
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        if (it->first.compare(0, root.size(), root) != 0) {
            ++it;
            continue;
        }
        it->second->gone = true;
        names_.erase(it->first);
        it = nodes_.erase(it);
    }
    serials_[upperAscii(letter)] = 0;
    return *this;
}

uint32_t FakeFiles::serialOf(char letter) const {
    auto it = serials_.find(upperAscii(letter));
    // Without a set serial, each letter gets its own default: 'C' gives 0x19700043.
    return it != serials_.end() ? it->second : 0x19700000u + static_cast<unsigned char>(upperAscii(letter));
}

std::string FakeFiles::fullPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    return full(path);
}

std::string FakeFiles::longPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    const std::string f = full(path);
    // Paths without a drive letter come back unchanged, as does any path with a part that does not
    // exist.
    if (f.size() < 3 || f[1] != ':') return path;
    std::string out = f.substr(0, 3), walked = f.substr(0, 2);
    for (const auto& part : partsOf(f, 3)) {
        walked += '\\' + part;
        const std::string k = key(walked);
        if (!nodes_.count(k)) return path;
        auto named = names_.find(k);
        const std::string name = named != names_.end() ? named->second : part;
        if (out.size() > 3) out += '\\';
        // Each part takes the last name of the spelling recorded for its key, so a short name
        // resolved by key shows in its long form.
        out += name.substr(name.find_last_of("\\/") + 1);
    }
    if (f.back() == '\\' && out.size() > 3) out += '\\';
    return out;
}

bool FakeFiles::sameName(const std::string& a, const std::string& b) {
    return FoldCase(a) == FoldCase(b);
}

std::optional<FileIdentity> FakeFiles::identity(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (path.empty()) return std::nullopt;
    const std::string k = key(path);
    // Only drive-letter paths have an identity; UNC paths get none.
    if (k.size() < 3 || k[1] != ':') return std::nullopt;
    // A drive root's file number is its letter code, below 0x100. Other nodes get 0x100 plus their
    // order, so the two never collide and a replaced file keeps its number.
    if (isDriveRoot(k)) return FileIdentity{serialOf(k[0]), static_cast<unsigned char>(k[0])};
    auto it = nodes_.find(k);
    if (it == nodes_.end()) return std::nullopt;
    return FileIdentity{serialOf(k[0]), 0x100 + it->second->order};
}

namespace {
bool matchFrom(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
    for (; p < pattern.size(); ++p) {
        char c = pattern[p];
        if (c == '*') {
            // '*' tries every split of the rest of the name, shortest first: "a*.txt" against
            // "abc.txt" succeeds when '*' takes "bc".
            for (std::size_t rest = n; rest <= name.size(); ++rest)
                if (matchFrom(name, rest, pattern, p + 1)) return true;
            return false;
        }
        // '?' needs exactly one character; other characters compare without regard to ASCII case.
        if (n >= name.size()) return false;
        if (c != '?' &&
            std::toupper(static_cast<unsigned char>(c)) != std::toupper(static_cast<unsigned char>(name[n])))
            return false;
        ++n;
    }
    // The match holds only if the whole name was used.
    return n == name.size();
}
} // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // A final ".*" also matches a name without any dot, as the system's search does.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return matchFrom(name, 0, pattern.substr(0, pattern.size() - 2), 0);
    // Names with a dot, and patterns without a final ".*", use the whole pattern. So "*.*" matches
    // "README" through the branch above and "a.b" here.
    return matchFrom(name, 0, pattern, 0);
}

} // namespace os::fake
