// Resumes of single-file copies that stand past their source's size: a source that grew by less
// than the tail of the filler block, a record further past its size than any block reaches, and
// a source that shrinks while the start waits for an answer. Each case drives the real main
// window over the fakes, with Move ticked, and checks what the job list and the files hold.
#include "EdgesFixture.h"
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/Seam.h"
#include "tests/shell/ImageFixture.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pages_test;
using jobs_test::BlocksOf;
using jobs_test::patterned;

namespace {

class Hunt4 : public jobs_test::EdgesFixture {
  protected:
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
};

} // namespace

// A copy with 512-byte blocks whose last block was unreadable, stopped once its steps were done:
// its copy ends in a whole filler block, past the source's end. The source has grown since, by
// less than that block's tail (a log written on). The source is no shorter than the part the job
// copied, so the job goes on: the copy ends holding the bytes the source gained, and the job is
// not lost from the list on a question that calls the source shrunk.
TEST_F(Hunt4, ASourceThatGrewByLessThanTheFillerTailIsCopiedOnAndTheJobIsKept) {
    const std::size_t block = 512, size = 3 * block + 10, position = 4 * block;
    struct Case {
        const char* name;
        std::size_t grownBy;
    } cases[] = {{"one byte more", 1}, {"one byte short of the filler's end", position - size - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = patterned(size, 61), more = patterned(c.grownBy, 62);
        files.addFile(source, data + more);
        files.markUnreadable(source, 3 * block + 4, 1); // the block that was filled: still bad
        const std::string earlier = data.substr(0, 3 * block) + std::string(block, '\0');
        files.addFile(target, earlier);
        files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, position, size)}));
        BlocksOf blocks(block);
        continueFirstJob(true);
        finish();
        ASSERT_FALSE(running());
        const std::string copy = files.contents(target);
        const bool listed = storedJobs().size() == 1;
        EXPECT_TRUE(listed || copy.size() == data.size() + more.size())
            << "the job was taken off the list and its copy left as it was ("
            << ::testing::PrintToString(messageTexts()) << ")";
        EXPECT_TRUE(copy.size() >= size + more.size() && copy.substr(size, more.size()) == more)
            << "the copy holds the earlier run's filler where the source has bytes: "
            << ::testing::PrintToString(messageTexts());
        EXPECT_TRUE(files.has(source)) << "a source whose last block is still unreadable was deleted";
    }
}

// A record further past its size than a block of any size reaches was never left by a run: its
// target holds, between the size and the point, bytes that are no copy of the source. Also when
// the source has grown past that point since, the resume is refused; it never ends as done with
// those bytes in the copy, nor deletes the source.
TEST_F(Hunt4, ARecordAWholeLargestBlockOrMorePastItsSizeIsRefusedAlsoWhenTheSourceGrew) {
    struct Case {
        const char* name;
        std::size_t pastBy;
    } cases[] = {{"exactly 2048 past", 2048}, {"3000 past", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t size = 2 * 2048 + 100, position = size + c.pastBy;
        const std::string data = patterned(position + 4096, 63);
        files.addFile(source, data);
        const std::string held = data.substr(0, size) + std::string(c.pastBy, '\0');
        files.addFile(target, held);
        files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, position, size)}));
        continueFirstJob(true);
        finish();
        if (running()) {
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            finish();
        }
        const std::string copy = files.contents(target);
        const bool calledDone = storedJobs().empty();
        EXPECT_FALSE(calledDone && copy != data)
            << "the job ended as done with bytes between its size and its point that the source does not"
            << " hold; messages: " << ::testing::PrintToString(messageTexts());
        EXPECT_TRUE(shown(lang::SourceShorterThanPosition) && storedJobs().size() == 1 && copy == held)
            << "the resume was not refused: " << ::testing::PrintToString(messageTexts());
        EXPECT_TRUE(files.has(source));
    }
}

// The start measures the source, asks whether the target's medium (listed as damaged) may be
// written, and measures it again once answered. A source cut short while the question waits (its writer
// truncating it) leaves the resume's point past its end: the job is not called done with a copy longer than
// its source, holding bytes the source no longer has.
TEST_F(Hunt4, ASourceCutShortWhileTheStartAsksIsNotCalledCopied) {
    const std::size_t block = app::ReadBuffer.size();
    struct Case {
        const char* name;
        std::size_t size, position, cutTo;
    } cases[] = {
        {"past its filler", 3 * block + 10, 4 * block, 2 * block},
        {"stopped half way", 4 * block, 2 * block, block},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = patterned(c.size, 64);
        files.addFile(source, data);
        std::string held = data.substr(0, std::min(c.position, c.size));
        held.resize(c.position, '\0');
        files.addFile(target, held);
        files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, c.position, c.size)}));
        // C: has the serial 0x1234: the start asks whether to write onto it.
        files.addFile(DrivePath, recordsFile(std::vector<engines::TDriveRecord>{{"4660", "SYSTEM", ""}}));
        bool cut = false;
        backend.onMessageBox = [&](const std::string& text) {
            if (!cut && text == langText(lang::TargetMediumListed)) {
                cut = true;
                auto file = files.open(source, os::Access::ReadWrite);
                file->seek(c.cutTo);
                file->truncate();
            }
        };
        continueFirstJob(true);
        finish();
        backend.onMessageBox = nullptr;
        ASSERT_TRUE(cut) << ::testing::PrintToString(messageTexts());
        if (running()) {
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            finish();
        }
        const std::string copy = files.contents(target), now = files.contents(source);
        const bool calledDone = storedJobs().empty();
        EXPECT_TRUE(files.has(source)) << "the source of a copy that does not match it was deleted";
        EXPECT_FALSE(calledDone && copy.size() != now.size())
            << "done with a copy of " << copy.size() << " bytes of a source of " << now.size()
            << "; messages: " << ::testing::PrintToString(messageTexts());
    }
}
