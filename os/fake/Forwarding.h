// Decorators of the files interface: each passes every call to another object, so a test's
// stand-in overrides only the calls it makes different and stays right when the interface grows.
#pragma once

#include "os/Files.h"

#include <memory>
#include <string>
#include <utility>

namespace os::fake {

// Owns the file it wraps, so destroying the decorator destroys that file too. Each override
// returns exactly what the wrapped file returns.
class ForwardingFile : public File {
  public:
    explicit ForwardingFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}
    const std::string& path() const override { return inner_->path(); }
    uint64_t size() override { return inner_->size(); }
    uint64_t position() override { return inner_->position(); }
    void seek(uint64_t p) override { inner_->seek(p); }
    std::optional<size_t> tryRead(std::span<std::byte> b) override { return inner_->tryRead(b); }
    void write(std::span<const std::byte> b) override { inner_->write(b); }
    void truncate() override { inner_->truncate(); }
    bool flush() override { return inner_->flush(); }
    bool close() override { return inner_->close(); }

  protected:
    // A subclass that overrides a call reaches the wrapped file through this to pass on the parts
    // it keeps unchanged.
    File& inner() { return *inner_; }

  private:
    std::unique_ptr<File> inner_;
};

class ForwardingFiles : public Files {
  public:
    // Holds only a reference and takes no ownership, unlike ForwardingFile, so the wrapped Files
    // must outlive this object.
    explicit ForwardingFiles(Files& inner) : inner_(inner) {}
    std::string currentDirectory() override { return inner_.currentDirectory(); }
    bool setCurrentDirectory(const std::string& p) override { return inner_.setCurrentDirectory(p); }
    std::optional<uint32_t> attributes(const std::string& p) override { return inner_.attributes(p); }
    bool setAttributes(const std::string& p, uint32_t a) override { return inner_.setAttributes(p, a); }
    bool fileExists(const std::string& p) override { return inner_.fileExists(p); }
    bool deleteFile(const std::string& p) override { return inner_.deleteFile(p); }
    bool replaceFile(const std::string& from, const std::string& to) override {
        return inner_.replaceFile(from, to);
    }
    std::unique_ptr<File> open(const std::string& p, Access a) override { return inner_.open(p, a); }
    std::unique_ptr<File> openExclusive(const std::string& p) override { return inner_.openExclusive(p); }
    std::unique_ptr<File> create(const std::string& p) override { return inner_.create(p); }
    std::vector<FoundEntry> search(const std::string& p) override { return inner_.search(p); }
    bool createFolder(const std::string& p) override { return inner_.createFolder(p); }

  private:
    Files& inner_;
};

} // namespace os::fake
