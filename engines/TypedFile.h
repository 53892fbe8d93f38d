// A typed file variable: a name bound by the window's activation and a file of fixed-size
// records opened and closed within one handler or worker. Every open, read and write runs with
// automatic checking (os::InOutError).
#pragma once

#include "os/Files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace engines {

// How a record type meets its file: RecordCodec<R>::Size bytes, pack(R) and unpack(bytes).
template <class Record> struct RecordCodec;

template <class Record> class TypedFile {
  public:
    using Codec = RecordCodec<Record>;

    // Binds the name; nothing is opened.
    void assign(std::string path) { path_ = std::move(path); }
    const std::string& path() const { return path_; }

    // Opens the existing file at record 0 (missing, locked: InOutError).
    void reset() { file_.emplace(path_, Codec::Size); }
    // Creates the file empty (an existing one is cut to 0) and opens it.
    void rewrite() { file_.emplace(os::RecordFile::rewrite(path_, Codec::Size)); }
    void close() { file_.reset(); }
    bool isOpen() const { return file_.has_value(); }

    std::uint64_t fileSize() { return open().count(); }
    std::uint64_t filePos() { return open().position(); }
    bool eof() { return open().atEnd(); }
    void seek(std::uint64_t record) { open().seek(record); }

    // Reads the record at the position and advances (ReadError past the end).
    void read(Record& record) {
        typename Codec::Bytes bytes{};
        open().read(std::as_writable_bytes(std::span(bytes)));
        record = Codec::unpack(bytes);
    }
    // Writes the record at the position and advances.
    void write(const Record& record) {
        auto bytes = Codec::pack(record);
        open().write(std::as_bytes(std::span(bytes)));
    }
    // Cuts the file at the position.
    void truncate() { open().truncate(); }

  private:
    os::RecordFile& open() {
        if (!file_) throw os::InOutError(os::io::NotOpen, path_);
        return *file_;
    }

    std::string path_;
    std::optional<os::RecordFile> file_;
};

// Closes a typed file when the handler that opened it ends, also by an error.
template <class Record> class ClosingFile {
  public:
    explicit ClosingFile(TypedFile<Record>& file) : file_(file) {}
    ~ClosingFile() { file_.close(); }
    ClosingFile(const ClosingFile&) = delete;
    ClosingFile& operator=(const ClosingFile&) = delete;

  private:
    TypedFile<Record>& file_;
};

} // namespace engines
