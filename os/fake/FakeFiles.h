// In-memory files for the native tests: files with unreadable byte ranges, read-only and other
// attributes, locked files, a disk that fills up, and the current directory. Names follow the
// system's rules: full paths ("." and "..", "/", relative to the current directory), case
// folding beyond A to Z, short 8.3 names, and other letters of one folder (SUBST, mapped drives).
// FakeFiles is the os::Files of the tests and answers the questions about names too, since they
// are asked of the same folders and files; FakeFileNames (FakeFileNames.h) is the os::FileNames
// over it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/FileNames.h"
#include "os/Files.h"

namespace os::fake {

class FakeFiles : public Files {
  public:
    FakeFiles();

    // Builders. Folders above a file are made as needed; drive roots always exist.
    FakeFiles& addFile(const std::string& path, const std::string& contents,
                       uint32_t attributes = attr::Archive);
    FakeFiles& addFolder(const std::string& path);
    // Reads that touch [offset, offset + length) of the file fail.
    FakeFiles& markUnreadable(const std::string& path, uint64_t offset, uint64_t length);
    FakeFiles& setReadOnly(const std::string& path, bool readOnly = true);
    // Opens of the file fail with a sharing violation while it is locked.
    FakeFiles& setLocked(const std::string& path, bool locked = true);
    // Bytes that writes may still add to the disk; nothing means no limit.
    FakeFiles& setFreeSpace(std::optional<uint64_t> bytes);
    // Another letter for a folder, as SUBST or a mapped drive makes one: names on `letter` lie in
    // `folder` ("E:\" or "E:\sub"), so its files are the folder's own.
    FakeFiles& mapLetter(char letter, const std::string& folder);
    // The short 8.3 name of an existing file or folder; it opens the same file, as on Windows.
    FakeFiles& setShortName(const std::string& path, const std::string& shortName);
    // The serial of the volume of drive `letter`; each letter has its own until one is set.
    FakeFiles& setVolumeSerial(char letter, uint32_t serial);
    // The medium in drive `letter` taken out: its files and folders go, open ones included, and
    // what is still open of them fails every read, write and flush from then on, as a handle on
    // a medium that left its drive does; the letter's serial becomes 0 until one is set again.
    FakeFiles& takeOutMedium(char letter);

    // What a test reads back: the file's bytes (throws std::out_of_range for no file).
    std::string contents(const std::string& path) const;
    bool has(const std::string& path) const;
    // Files currently open.
    int openCount() const;
    // Every folder and file with size, attributes and unreadable ranges, for failing assertions.
    std::string toString() const;

    std::string currentDirectory() override;
    bool setCurrentDirectory(const std::string& path) override;
    std::optional<uint32_t> attributes(const std::string& path) override;
    bool setAttributes(const std::string& path, uint32_t attributes) override;
    bool fileExists(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    bool replaceFile(const std::string& from, const std::string& to) override;
    std::unique_ptr<File> open(const std::string& path, Access access) override;
    std::unique_ptr<File> openExclusive(const std::string& path) override;
    std::unique_ptr<File> create(const std::string& path) override;
    // Entries come in the order they were added, "." and ".." first in a folder below a root.
    std::vector<FoundEntry> search(const std::string& pattern) override;
    bool createFolder(const std::string& path) override;

    // The answers of os::FileNames about these files, which FakeFileNames gives.
    std::string fullPath(const std::string& path);
    std::string longPath(const std::string& path);
    // Letters of the Latin alphabets fold to upper case (names are taken as UTF-8 here).
    bool sameName(const std::string& a, const std::string& b);
    std::optional<FileIdentity> identity(const std::string& path);

    struct Node {
        bool folder = false;
        uint32_t attributes = attr::Archive;
        std::vector<std::byte> bytes;
        std::vector<std::pair<uint64_t, uint64_t>> unreadable; // offset, length
        bool locked = false;
        bool exclusive = false; // open by openExclusive
        int opens = 0;
        bool gone = false;  // its medium was taken out
        uint64_t order = 0; // when it was added: the order a search returns entries in
    };

  private:
    friend class FakeFile;
    // The node's key: the full path through the mapped letters and short names, upper-cased.
    std::string key(const std::string& path) const;
    std::string full(const std::string& path) const;
    uint32_t serialOf(char letter) const;
    static std::string parentOf(const std::string& key);
    Node* find(const std::string& path);
    const Node* find(const std::string& path) const;
    void makeParents(const std::string& key);
    void nameParents(const std::string& path); // folders made by makeParents keep their case
    bool folderExists(const std::string& key) const;
    std::unique_ptr<File> openNode(const std::string& path, std::shared_ptr<Node> node, Access access,
                                   bool exclusive = false);

    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::shared_ptr<Node>> nodes_; // by upper-cased path
    std::map<std::string, std::string> names_;           // upper-cased path -> path as added
    std::string current_ = "C:\\";
    std::map<char, std::string> letters_;           // mapped letter -> folder
    std::map<std::string, std::string> shortNames_; // key with the short name -> key with the long
    std::map<char, uint32_t> serials_;
    std::optional<uint64_t> freeSpace_;
    uint64_t added_ = 0;
};

// `text` with the letters of the Latin alphabets in upper case, read as UTF-8; other bytes stay.
std::string FoldCase(const std::string& text);

// Whether `name` matches a file-search pattern of * and ?, without regard to letter case, as
// Windows matches ("*.*" matches every name, a name without a dot included).
bool MatchesPattern(const std::string& name, const std::string& pattern);

} // namespace os::fake
