// The real main window over fake files and drives, with helpers to run a copy job to its end
// the way a user does: open the page, fill the fields, press start, let the worker run.
#pragma once

#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "engines/DriveRecord.h"
#include "tests/pages/PagesFixture.h"
#include "vcl/Threads.h"

#include <gtest/gtest.h>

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
