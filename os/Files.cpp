/*
 * Implements the checked side of the file layer: error text, reads that throw, buffered text
 * reading and writing, fixed-size record files, and folder creation down a path. Every file is
 * reached through the Files slot of os::get, so an implementation must be installed before a
 * TextReader, TextWriter or RecordFile is built or ForceDirectories is called. RecordFile works
 * only on byte offsets of one File, multiplying and dividing by the record size.
 */
#include "os/Files.h"

#include "os/Seam.h"

namespace os {

std::string ioErrorName(int code) {
    switch (code) {
    case io::FileNotFound:
        return "File not found";
    case io::PathNotFound:
        return "Path not found";
    case io::AccessDenied:
        return "File access denied";
    case io::SharingViolation:
        return "File is in use";
    case io::ReadError:
        return "Disk read error";
    case io::WriteError:
        return "Disk write error";
    case io::NotOpen:
        return "File not open";
    case io::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "Input/output error";
    }
}

InOutError::InOutError(int code, std::string path)
    : std::runtime_error("I/O error " + std::to_string(code) + " (" + ioErrorName(code) + "): " + path),
      code_(code), path_(std::move(path)) {}

// A short count at the end of the file is returned as is; only a failed read becomes ReadError.
size_t File::read(std::span<std::byte> buffer) {
    auto got = tryRead(buffer);
    if (!got) throw InOutError(io::ReadError, path());
    return *got;
}

// A short read counts as failure too, so reading a record past the last whole one throws
// ReadError.
void File::readExact(std::span<std::byte> buffer) {
    if (read(buffer) != buffer.size()) throw InOutError(io::ReadError, path());
}

// --- TextReader -------------------------------------------------------------------------------

TextReader::TextReader(const std::string& path)
    : path_(path), file_(os::get<Files>().open(path, Access::Read)) {}

// Refills the 4096-byte buffer only once it is used up; after a read gives 0 bytes, ended_ stays
// set and the file is not read again.
bool TextReader::fill() {
    if (ended_) return false;
    if (at_ < buffer_.size()) return true;
    buffer_.resize(4096);
    size_t got = file_->read(buffer_);
    buffer_.resize(got);
    at_ = 0;
    if (got == 0) ended_ = true;
    return got != 0;
}

int TextReader::peek() {
    if (!fill()) return -1;
    int c = static_cast<unsigned char>(buffer_[at_]);
    // Ctrl-Z sets ended_ without taking the byte, so fill returns false first and every later call
    // gives -1, even with bytes left in the buffer.
    if (c == 26) {
        ended_ = true;
        return -1;
    }
    return c;
}

int TextReader::get() {
    int c = peek();
    if (c >= 0) ++at_;
    return c;
}

bool TextReader::atEnd() {
    return peek() < 0;
}

std::optional<std::string> TextReader::readLine() {
    // Checking the end first makes an empty file give nothing, a last line without a line feed
    // still come back, and "a\n" give one line, not a second empty one.
    if (atEnd()) return std::nullopt;
    std::string line;
    for (int c = get(); c >= 0 && c != '\n'; c = get())
        if (c != '\r') line.push_back(static_cast<char>(c));
    return line;
}

// --- TextWriter -------------------------------------------------------------------------------

TextWriter::TextWriter(const std::string& path) : file_(os::get<Files>().create(path)) {}

void TextWriter::write(const std::string& text) {
    file_->write(std::as_bytes(std::span(text.data(), text.size())));
}

void TextWriter::writeLine(const std::string& line) {
    write(line + "\r\n");
}

// --- RecordFile -------------------------------------------------------------------------------

RecordFile::RecordFile(std::unique_ptr<File> file, size_t recordSize)
    : file_(std::move(file)), recordSize_(recordSize) {}

RecordFile::RecordFile(const std::string& path, size_t recordSize, std::optional<Access> access)
    : file_(os::get<Files>().open(path, access.value_or(FileMode.load()))), recordSize_(recordSize) {}

RecordFile RecordFile::rewrite(const std::string& path, size_t recordSize) {
    return RecordFile(get<Files>().create(path), recordSize);
}

uint64_t RecordFile::count() {
    // Rounds down: 10 bytes with records of 4 gives 2, and the 2 trailing bytes are not counted.
    return file_->size() / recordSize_;
}
uint64_t RecordFile::position() {
    return file_->position() / recordSize_;
}
void RecordFile::seek(uint64_t record) {
    file_->seek(record * recordSize_);
}
bool RecordFile::atEnd() {
    return position() >= count();
}

void RecordFile::read(std::span<std::byte> record) {
    if (record.size() != recordSize_) throw std::invalid_argument("record of the wrong size");
    file_->readExact(record);
}

void RecordFile::write(std::span<const std::byte> record) {
    if (record.size() != recordSize_) throw std::invalid_argument("record of the wrong size");
    file_->write(record);
}

void RecordFile::append(std::span<const std::byte> record) {
    // Seeks to the end of the last whole record, so a partial trailing record is overwritten: 10
    // bytes with records of 4 writes at byte 8.
    seek(count());
    write(record);
}

void RecordFile::truncate() {
    file_->truncate();
}

} // namespace os

namespace os {

// Trailing separators are dropped but never below 3 characters, so "C:\" keeps its slash. A drive
// root or empty path counts as present, and an existing name succeeds only if it is a folder.
// "C:\a\b\" becomes "C:\a\b"; if missing, the parent "C:\a" is made first, then "C:\a\b".
bool ForceDirectories(Files& files, const std::string& path) {
    std::string p = path;
    while (p.size() > 3 && (p.back() == '\\' || p.back() == '/'))
        p.pop_back();
    if (p.empty() || (p.size() <= 3 && p.size() >= 2 && p[1] == ':')) return true;
    auto attributes = files.attributes(p);
    if (attributes) return (*attributes & attr::Directory) != 0;
    auto slash = p.find_last_of("\\/");
    if (slash != std::string::npos && !ForceDirectories(files, p.substr(0, slash))) return false;
    return files.createFolder(p);
}

} // namespace os
