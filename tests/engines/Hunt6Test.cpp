// A source that a writer takes past what a job's record can hold while the start's questions
// wait. Each case drives the real main window over the fakes and checks what the job list and
// the target hold.
#include "EdgesFixture.h"
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/Seam.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace pages_test;
using jobs_test::HookedFiles;
using jobs_test::LongerFile;
using jobs_test::patterned;

namespace {

class Hunt6 : public jobs_test::EdgesFixture {
  protected:
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    std::uint64_t sizeOf(const std::string& path) { return files.open(path, os::Access::Read)->size(); }
};

} // namespace

// The source grows by 4 GiB while the start asks whether the target's medium (listed as damaged)
// may be written. A job's positions and sizes are 32-bit: a size measured then would wrap to
// what lies past 4 GiB. The start refuses such a source as it refuses one that large from the
// first; it never ends a job as done with a copy of a few bytes of it, nor stores a wrapped size.
TEST_F(Hunt6, ASourceGrownPastTheRecordsRangeWhileTheStartAsksIsRefused) {
    const std::size_t block = app::ReadBuffer.size();
    struct Case {
        const char* name;
        std::optional<std::uint32_t> resumedAt; // else a new job
    } cases[] = {{"a new job", std::nullopt}, {"a resume", static_cast<std::uint32_t>(2 * block)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = patterned(4 * block, 71);
        files.addFile(source, data);
        if (files.has(target)) files.deleteFile(target);
        if (c.resumedAt) {
            files.addFile(target, data.substr(0, *c.resumedAt + block));
            files.addFile(JobPath,
                          recordsFile(std::vector{fileJob(source, target, *c.resumedAt, data.size())}));
        } else {
            files.addFile(JobPath, recordsFile(std::vector<engines::TCopyJob>{}));
        }
        // C: has the serial 0x1234: the start asks whether to write onto it.
        files.addFile(DrivePath, recordsFile(std::vector<engines::TDriveRecord>{{"4660", "SYSTEM", ""}}));
        // Once the question is open, the source reports 4 GiB more than the fake holds.
        bool grown = false;
        HookedFiles growing(files);
        growing.hookedPath = source;
        growing.openHook = [&](std::unique_ptr<os::File> file) -> std::unique_ptr<os::File> {
            if (!grown) return file;
            return std::make_unique<LongerFile>(std::move(file), std::uint64_t{1} << 32);
        };
        backend.onMessageBox = [&](const std::string& text) {
            if (text == langText(lang::TargetMediumListed)) grown = true;
        };
        {
            os::Scoped<os::Files> slot(growing);
            if (c.resumedAt) {
                continueFirstJob();
            } else {
                open(form->SpeedButton1);
                form->Edit1->setText(source);
                form->Edit2->setText(target);
                backend.clearRecords();
                backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes});
                ASSERT_TRUE(form->SpeedButton13->handleClick());
            }
            finish();
            if (running()) stop();
        }
        backend.onMessageBox = nullptr;
        ASSERT_TRUE(grown) << ::testing::PrintToString(messageTexts());
        const std::uint64_t copied = files.has(target) ? sizeOf(target) : 0;
        EXPECT_TRUE(shown(lang::SourceTooLarge))
            << "a source grown by 4 GiB was started on; the copy holds " << copied
            << " bytes; messages: " << ::testing::PrintToString(messageTexts());
        if (c.resumedAt) {
            const auto jobs = storedJobs();
            ASSERT_EQ(jobs.size(), 1u)
                << "the job was taken off the list with a copy of " << copied << " bytes";
            EXPECT_EQ(jobs[0].Size, data.size()) << "the stored size wrapped";
            EXPECT_EQ(jobs[0].Position, *c.resumedAt);
        }
    }
}
