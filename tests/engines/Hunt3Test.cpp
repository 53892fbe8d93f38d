// Resumes of copies that ended their steps past their source's size, their last block
// unreadable: resumed after the source grew, with larger blocks than they ran with, or from a
// medium that got worse. Each case drives the real main window over the fakes and checks what
// the job list and the files hold.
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

class Hunt3 : public jobs_test::EdgesFixture {};

} // namespace

// A copy whose last block was unreadable was stopped once its steps were done: its copy ends in
// a whole block of filler, past its source's end then. The source has grown since past that
// point (a file written on at its end). The resume goes on from the end the job measured: a job
// that ends as done holds every byte the source has past that end, not the tail of the earlier
// run's filler block where the source now has bytes the job never read.
TEST_F(Hunt3, ACopyPastItsFillerWhoseSourceGrewSinceHoldsNoFiller) {
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    const std::size_t block = app::ReadBuffer.size();
    const std::string data = patterned(3 * block + 10, 51), more = patterned(2 * block, 52);
    files.addFile(source, data + more);
    files.addFile(target, data.substr(0, 3 * block) + std::string(block, '\0'));
    files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, 4 * block, data.size())}));
    continueFirstJob();
    finish();
    ASSERT_FALSE(shown(lang::SourceShorterThanPosition)) << ::testing::PrintToString(messageTexts());
    const bool done = !running() && storedJobs().empty();
    ASSERT_TRUE(done) << ::testing::PrintToString(messageTexts());
    const std::string copy = files.contents(target);
    EXPECT_EQ(copy.size(), data.size() + more.size());
    EXPECT_EQ(copy.substr(0, 3 * block), data.substr(0, 3 * block));
    EXPECT_TRUE(copy.substr(data.size()) == more)
        << "the copy was called done with the earlier run's filler where the source has bytes"
        << " (marker set: " << engines::MarkerSet() << ")";
}

// A copy that ran with 512-byte blocks met an unreadable byte in its last block; it was stopped
// once its steps were done. The blocks before its last one were read whole by that run. Its
// resume reads none of them again, and the copy keeps the bytes the earlier run rescued: also
// when the program runs with larger blocks now, and also when the medium, worse by now, no
// longer gives a block that run read.
TEST_F(Hunt3, ACopyPastItsFillerKeepsTheBytesItRescuedBeforeItsLastBlock) {
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    const std::string data = patterned(9 * 512 + 400, 53);
    struct Case {
        const char* name;
        std::size_t blockNow;
        std::vector<std::uint64_t> unreadableNow; // single bytes
    } cases[] = {
        {"2048-byte blocks now", 2048, {9 * 512 + 100}},
        {"512-byte blocks, the block before its last unreadable now", 512, {9 * 512 + 100, 8 * 512 + 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(source, data);
        for (auto at : c.unreadableNow)
            files.markUnreadable(source, at, 1);
        // As the run with 512-byte blocks left it: nine blocks copied, the tenth a filler block.
        files.addFile(target, data.substr(0, 9 * 512) + std::string(512, '\0'));
        files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, 10 * 512, data.size())}));
        BlocksOf blocks(c.blockNow);
        continueFirstJob();
        finish();
        ASSERT_FALSE(shown(lang::SourceShorterThanPosition)) << ::testing::PrintToString(messageTexts());
        if (running()) {
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            finish();
        }
        const std::string copy = files.contents(target);
        ASSERT_GE(copy.size(), 9 * 512u);
        std::size_t lost = 0;
        for (std::size_t i = 0; i < 9 * 512; ++i)
            lost += copy[i] != data[i];
        EXPECT_EQ(lost, 0u) << "the resume put filler over bytes the earlier run had read";
    }
}
