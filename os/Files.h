// Files of the program: opening, reading and writing with automatic checking, attributes,
// existence and deletion, and the current directory. Paths are Windows paths in the ANSI code
// page ("C:\dir\name.ext"); the fake compares them without regard to letter case, as Windows does.
//
// Automatic checking: every failed open, read, write or seek throws InOutError. The one read that
// runs with checking off (the copy loops' block read) is File::tryRead, which reports a failure
// in its result instead.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace os {

// The run time's input/output error numbers. Opens carry the system's error code (2, 3, 5, 32,
// ...); reads, writes and text conversions carry the run time's own numbers.
namespace io {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int SharingViolation = 32;
constexpr int ReadError = 100;  // also: a read beyond the end of a file of records
constexpr int WriteError = 101; // also: fewer bytes written than asked (a full disk)
constexpr int NotOpen = 103;
constexpr int InvalidNumericInput = 106;
} // namespace io

// The error of automatic input/output checking. what() is the text the error box shows:
// "I/O error 2 (File not found): C:\prog\settings.ini".
class InOutError : public std::runtime_error {
  public:
    InOutError(int code, std::string path);
    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }

  private:
    int code_;
    std::string path_;
};

// The short name of an input/output error number ("File not found").
std::string ioErrorName(int code);

// File attributes, the values Windows uses.
namespace attr {
constexpr uint32_t ReadOnly = 0x01;
constexpr uint32_t Hidden = 0x02;
constexpr uint32_t System = 0x04;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Archive = 0x20;
constexpr uint32_t Normal = 0x80;
constexpr uint32_t SparseFile = 0x200;
constexpr uint32_t Compressed = 0x800;
constexpr uint32_t Encrypted = 0x4000;
} // namespace attr

enum class Access { Read, Write, ReadWrite };

// One entry of a folder as a file search returns it.
struct FoundEntry {
    std::string name; // the name alone, as stored
    uint32_t attributes = 0;
    uint64_t size = 0;
};

// The access with which files of records and untyped files are opened when the caller does not
// name one. The start-up sets it to read and write; a copy worker sets it for its source.
inline std::atomic<Access> FileMode{Access::ReadWrite};

// An open file; its destructor closes it. Failures throw InOutError with the file's path.
class File {
  public:
    virtual ~File() = default;
    virtual const std::string& path() const = 0;
    virtual uint64_t size() = 0;
    virtual uint64_t position() = 0;
    // Moves the position; past the end is allowed (a later write extends the file).
    virtual void seek(uint64_t position) = 0;
    // Reads up to `buffer.size()` bytes at the position and advances it by the bytes read; gives
    // the count (fewer only at the end of the file), or nothing when the read failed. Never throws.
    virtual std::optional<size_t> tryRead(std::span<std::byte> buffer) = 0;
    // Writes every byte at the position or throws (WriteError when fewer were written).
    virtual void write(std::span<const std::byte> bytes) = 0;
    // Cuts the file at the position.
    virtual void truncate() = 0;
    // Writes the file's buffers through to the medium; false when the system could not (a medium
    // pulled or failing after the writes were taken into the cache).
    [[nodiscard]] virtual bool flush() = 0;
    // Closes the file before its destructor would; false when the system reports that it could
    // not (what the cache still held may not have reached the medium). Nothing is done with the
    // file after it; a second call does nothing and gives true.
    [[nodiscard]] virtual bool close() = 0;

    // tryRead with checking: a failed read throws ReadError.
    size_t read(std::span<std::byte> buffer);
    // All of `buffer` or ReadError (a read beyond the end included).
    void readExact(std::span<std::byte> buffer);
};

class Files {
  public:
    virtual ~Files() = default;

    // The process's current directory as the system gives it ("C:\prog", "C:\"); empty on failure.
    virtual std::string currentDirectory() = 0;
    // Makes `path` the current directory; false when it is no folder.
    virtual bool setCurrentDirectory(const std::string& path) = 0;

    // The attributes of a file or folder; nothing when they cannot be read (it does not exist).
    virtual std::optional<uint32_t> attributes(const std::string& path) = 0;
    // Writes the attributes; false on failure.
    virtual bool setAttributes(const std::string& path, uint32_t attributes) = 0;
    // True for an existing file (not a folder).
    virtual bool fileExists(const std::string& path) = 0;
    // Deletes a file; false on failure (missing, read-only, open).
    virtual bool deleteFile(const std::string& path) = 0;
    // Puts the file `from` in the place of `to` in one step, replacing an existing `to`, so a
    // reader finds either the old file whole or the new one; false on failure (then both stay).
    virtual bool replaceFile(const std::string& from, const std::string& to) = 0;

    // Opens an existing file at position 0. Throws InOutError: FileNotFound, PathNotFound,
    // AccessDenied (also a read-only file opened for writing), SharingViolation.
    virtual std::unique_ptr<File> open(const std::string& path, Access access) = 0;
    // Opens an existing file at position 0 for reading and writing and shares it with no one:
    // it fails with SharingViolation while another handle has the file open, and no other open
    // succeeds while this one lives. Throws InOutError as open does.
    virtual std::unique_ptr<File> openExclusive(const std::string& path) = 0;
    // Creates the file empty (an existing one is emptied) and opens it for reading and writing.
    // Throws InOutError as open does.
    virtual std::unique_ptr<File> create(const std::string& path) = 0;

    // The entries of one folder whose names match the pattern's last part ("D:\docs\*.txt";
    // * and ? as Windows matches them, "*.*" matching every name), in the order the file system
    // returns them, "." and ".." included where the folder has them. Empty when nothing
    // matches or the folder cannot be searched.
    virtual std::vector<FoundEntry> search(const std::string& pattern) = 0;
    // Creates one folder; false when it cannot be made (its parent missing, a file of the name).
    // True also when the folder exists already.
    virtual bool createFolder(const std::string& path) = 0;
};

// Creates every missing folder of `path`, from its root down; false when one cannot be made.
bool ForceDirectories(Files& files, const std::string& path);

// Reads a text file from its start. Ctrl-Z (code 26) counts as the end of the file.
class TextReader {
  public:
    // Opens an existing file for reading (text files ignore FileMode); throws InOutError.
    explicit TextReader(const std::string& path);
    bool atEnd();
    // The next character without taking it; -1 at the end.
    int peek();
    // Takes the next character; -1 at the end.
    int get();
    // Takes one line: up to a line feed, which ends it and is not part of it; carriage returns
    // are dropped wherever they stand. Nothing at the end of the file.
    std::optional<std::string> readLine();
    const std::string& path() const { return path_; }

  private:
    bool fill();
    std::string path_;
    std::unique_ptr<File> file_;
    std::vector<std::byte> buffer_;
    size_t at_ = 0;
    bool ended_ = false;
};

// Writes a text file anew, lines ended by CR LF.
class TextWriter {
  public:
    // Creates the file (emptying an existing one); throws InOutError.
    explicit TextWriter(const std::string& path);
    void writeLine(const std::string& line);
    void write(const std::string& text);

  private:
    std::unique_ptr<File> file_;
};

// A file of records of one fixed size, as a typed file: record n at byte n x recordSize.
class RecordFile {
  public:
    // Opens the existing file with `access` (by default FileMode); throws InOutError.
    RecordFile(const std::string& path, size_t recordSize, std::optional<Access> access = std::nullopt);
    // Creates the file empty; throws InOutError.
    static RecordFile rewrite(const std::string& path, size_t recordSize);

    size_t recordSize() const { return recordSize_; }
    // Whole records in the file.
    uint64_t count();
    // Record position of the next read or write.
    uint64_t position();
    void seek(uint64_t record);
    bool atEnd();
    // Reads the record at the position and advances; ReadError beyond the end.
    void read(std::span<std::byte> record);
    // Writes the record at the position and advances.
    void write(std::span<const std::byte> record);
    // Writes the record after the last one; the position ends behind it.
    void append(std::span<const std::byte> record);
    // Cuts the file at the position.
    void truncate();

  private:
    RecordFile(std::unique_ptr<File> file, size_t recordSize);
    std::unique_ptr<File> file_;
    size_t recordSize_;
};

} // namespace os
