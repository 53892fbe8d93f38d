// The real main window over fake files and drives, with helpers to run a copy job to its end
// the way a user does: open the page, fill the fields, press start, let the worker run.
#pragma once

#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "engines/DriveRecord.h"
#include "tests/engines/ReadGate.h"
#include "tests/shell/PagesFixture.h"
#include "vcl/Threads.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jobs_test {

using pages_test::DrivePath;
using pages_test::JobPath;
using pages_test::langText;
using shell_test::Dir;

// Bytes that differ from block to block and from any filler.
inline std::string patterned(std::size_t size, unsigned seed = 1) {
    std::string s(size, '\0');
    unsigned v = seed * 2654435761u;
    for (std::size_t i = 0; i < size; ++i) {
        v = v * 1103515245u + 12345u;
        s[i] = static_cast<char>(1 + (v >> 16) % 250);
    }
    return s;
}

template <class R> std::vector<R> recordsIn(const std::string& bytes) {
    using Codec = engines::RecordCodec<R>;
    std::vector<R> records;
    for (std::size_t at = 0; at + Codec::Size <= bytes.size(); at += Codec::Size) {
        typename Codec::Bytes b{};
        std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, Codec::Size, b.begin());
        records.push_back(Codec::unpack(b));
    }
    return records;
}

// The fake files, but the opens of one path go through `openHook` first: a test makes a file
// that reports another size or fails in its own way.
struct HookedFiles : os::fake::ForwardingFiles {
    os::fake::FakeFiles& inner;
    std::string hookedPath;
    std::function<std::unique_ptr<os::File>(std::unique_ptr<os::File>)> openHook;
    explicit HookedFiles(os::fake::FakeFiles& f) : ForwardingFiles(f), inner(f) {}
    std::unique_ptr<os::File> open(const std::string& p, os::Access a) override {
        if (p == hookedPath) return openHook(inner.has(p) ? inner.open(p, a) : nullptr);
        return inner.open(p, a);
    }
    std::unique_ptr<os::File> openExclusive(const std::string& p) override {
        return p == hookedPath ? openHook(inner.openExclusive(p)) : inner.openExclusive(p);
    }
};

// The fake files, but reads of one file from an offset on wait at a gate: a test stands the
// worker inside a known read of its source.
struct GatedFiles : HookedFiles {
    ReadGate gate;
    GatedFiles(os::fake::FakeFiles& f, const std::string& path, std::uint64_t from) : HookedFiles(f), gate(from) {
        hookedPath = path;
        openHook = [this](std::unique_ptr<os::File> file) { return std::make_unique<GatedFile>(std::move(file), gate); };
    }
};

// A file that passes everything to another but reports `extra` bytes more than it has.
class LongerFile : public ForwardingFile {
  public:
    LongerFile(std::unique_ptr<os::File> inner, std::uint64_t extra) : ForwardingFile(std::move(inner)), extra_(extra) {}
    uint64_t size() override { return ForwardingFile::size() + extra_; }

  private:
    std::uint64_t extra_;
};

class JobsFixture : public pages_test::PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        volumes.drive('C').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
    }
    void TearDown() override {
        ASSERT_TRUE(vcl::waitForWorkers());
        PagesFixture::TearDown();
    }

    // Opens the copy-files page and fills its two fields.
    void fillCopyPage(const std::string& source, const std::string& target) {
        open(form->SpeedButton1);
        form->Edit1->setText(source);
        form->Edit2->setText(target);
    }
    // Presses start and lets the worker run to its end, running what it posts.
    void startAndFinish() {
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
    }
    void finish() {
        ASSERT_TRUE(vcl::waitForWorkers());
        backend.pump();
    }
    void tickWatcher() { backend.tick(*form->Timer2); }

    std::vector<engines::TCopyJob> storedJobs() {
        return recordsIn<engines::TCopyJob>(files.contents(JobPath));
    }
    std::vector<engines::TDriveRecord> listedMedia() {
        return recordsIn<engines::TDriveRecord>(files.contents(DrivePath));
    }
    std::vector<std::string> texts() { return messageTexts(); }
};

} // namespace jobs_test
