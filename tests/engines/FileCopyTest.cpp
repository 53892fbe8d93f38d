// The single-file copy through the real main window: the block loop with its fillers, resume,
// pause and stop, the move option and the worker's failures.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "engines/CopyJobs.h"
#include "os/Power.h"

#include <gtest/gtest.h>

using namespace jobs_test;

namespace {

// Every offset below is written in blocks of B. For example, 10 * B + 100 is ten whole blocks
// followed by a 100-byte tail.
constexpr std::size_t B = 512; // the block size of settings line 3 = 0

// setting is written into app::Settings[0]. pattern says whether the expected filler is the first
// B bytes of app::PatternBlock or B zero bytes.
struct FillerCase {
    int setting;
    bool pattern;
};
// googletest finds this overload to name each parameter in failure output, instead of dumping its
// raw bytes.
void PrintTo(const FillerCase& c, std::ostream* out) {
    *out << "filler setting " << c.setting;
}

class Fillers : public JobsFixture, public ::testing::WithParamInterface<FillerCase> {};

} // namespace

// Two unreadable ranges: the blocks they touch become fillers, every other byte is the source's.
TEST_P(Fillers, UnreadableBlocksBecomeTheChosenFillerAndTheRestIsCopied) {
    // The filler setting must be in place before the copy starts.
    app::Settings[0] = static_cast<std::uint8_t>(GetParam().setting);
    const std::string data = patterned(10 * B + 100);
    // The first range (3 bytes from 2 * B + 7) lies inside block 2. The second range starts at 5 *
    // B and is B + 1 bytes long, so it covers all of block 5 and the first byte of block 6. Blocks
    // 2, 5 and 6 are therefore the bad ones.
    files.addFile("E:\\src.bin", data)
        .markUnreadable("E:\\src.bin", 2 * B + 7, 3)
        .markUnreadable("E:\\src.bin", 5 * B, B + 1);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    startAndFinish();

    const std::string out = files.contents("C:\\out.bin");
    ASSERT_EQ(out.size(), data.size());
    const std::string filler = GetParam().pattern
                                   ? std::string(reinterpret_cast<const char*>(app::PatternBlock.data()), B)
                                   : std::string(B, '\0');
    // The last pass is block 10, which holds only 100 bytes. out.substr returns those 100 bytes,
    // and want.substr(0, 100) trims the expected block to match; earlier blocks are compared
    // whole.
    for (std::size_t block = 0; block * B < data.size(); ++block) {
        bool bad = block == 2 || block == 5 || block == 6;
        std::string want = bad ? filler : data.substr(block * B, B);
        EXPECT_EQ(out.substr(block * B, B), want.substr(0, out.size() - block * B)) << "block " << block;
    }
    if (GetParam().pattern) {
        EXPECT_NE(filler, std::string(B, '\0')); // bytes 1 to 4 of the pattern are drawn
        EXPECT_EQ(filler.substr(5), std::string(B - 5, '\0'));
    }
    // Any unreadable block leaves the error marker in DriveRec.Note after the job.
    EXPECT_EQ(engines::DriveRec.Note, engines::ErrorMarker);
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->SpeedButton14->enabled());
    EXPECT_TRUE(form->SpeedButton1->enabled()) << "the menu is enabled again";
    EXPECT_EQ(form->Gauge1->progress(), 100);
}

// Settings 0, 1 and 2 all expect zero filler; only setting 3 expects the pattern.
INSTANTIATE_TEST_SUITE_P(Jobs, Fillers,
                         ::testing::Values(FillerCase{0, false}, FillerCase{1, false}, FillerCase{2, false},
                                           FillerCase{3, true}));

// The gauge's percentage: the nearest whole number, halves to even.
TEST(Progress, IsTheNearestPercentWithHalvesToEven) {
    // Worked halves: 1 of 8 is 12.5, giving 12; 3 of 8 is 37.5, giving 38; 3 of 200 is 1.5, giving
    // 2; 1 of 199 is just over 0.5, giving 1. 0 of 0 gives 0. 12 of 10 gives 120, so the result is
    // not capped at 100. The two 64-bit cases need 50, even though 2^62 times 100 does not fit in
    // 64 bits.
    struct Case {
        std::uint64_t position, size;
        int percent;
    } cases[] = {
        {0, 0, 0},          {0, 10, 0},       {10, 10, 100},    {1, 8, 12},   {3, 8, 38},
        {1, 3, 33},         {2, 3, 67},       {1, 200, 0},      {3, 200, 2},  {1, 199, 1},
        {5, 1000, 0},       {15, 1000, 2},    {12, 10, 120},    {std::uint64_t(1) << 62, std::uint64_t(1) << 63, 50},
        {(std::uint64_t(1) << 40) + 1, std::uint64_t(1) << 41, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engines::ProgressOf(c.position, c.size), c.percent) << c.position << " of " << c.size;
}

// The source ends 10 bytes into block 3, and byte 3 * B + 2 of that tail is unreadable. The whole
// block becomes filler, so the target is 4 * B = 2048 bytes against a source of 1546.
TEST_F(JobsFixture, AnUnreadableLastBlockIsWrittenWholeAndThePositionEndsPastTheSize) {
    const std::string data = patterned(3 * B + 10);
    files.addFile("E:\\src.bin", data).markUnreadable("E:\\src.bin", 3 * B + 2, 1);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    startAndFinish();
    const std::string out = files.contents("C:\\out.bin");
    EXPECT_EQ(out.size(), 4 * B) << "a whole filler block, B - 10 bytes past the source";
    EXPECT_EQ(out.substr(0, 3 * B), data.substr(0, 3 * B));
    EXPECT_EQ(out.substr(3 * B), std::string(B, '\0'));
    // Position counts the filler block whole, so it ends at 2048 while Size stays at the source's
    // 1546.
    EXPECT_EQ(engines::CopyJob.Position, 4 * B);
    EXPECT_EQ(engines::CopyJob.Size, data.size());
}

// Move deletes even an empty source once its zero-byte copy is complete.
TEST_F(JobsFixture, AnEmptySourceGivesAnEmptyTargetAndWithMoveTickedIsDeleted) {
    files.addFile("E:\\empty.txt", "");
    fillCopyPage("E:\\empty.txt", "C:\\copy.txt");
    form->CheckBox1->setChecked(true);
    startAndFinish();
    ASSERT_TRUE(files.has("C:\\copy.txt"));
    EXPECT_EQ(files.contents("C:\\copy.txt"), "");
    // The source was deleted because Move was ticked and the copy finished.
    EXPECT_FALSE(files.has("E:\\empty.txt"));
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

TEST_F(JobsFixture, MoveDeletesTheSourceOnlyAfterACompleteCopy) {
    const std::string data = patterned(4 * B);
    files.addFile("E:\\src.bin", data);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->CheckBox1->setChecked(true);
    startAndFinish();
    EXPECT_EQ(files.contents("C:\\out.bin"), data);
    EXPECT_FALSE(files.has("E:\\src.bin"));
}

// A job starts paused (the caption is set before the worker takes its first step), is stopped,
// and resumed from its stored record: the target ends byte-identical and the bytes before the
// stored position are never written again.
TEST_F(JobsFixture, PauseThenStopStoresOneRecordAndTheResumeCompletesTheCopy) {
    const std::string data = patterned(20 * B + 3);
    files.addFile("E:\\src.bin", data);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->CheckBox1->setChecked(true); // a stopped job's source is never deleted
    // The pause button is enabled by hand so it can be pressed before the job exists; the job then
    // starts in the paused state.
    form->SpeedButton14->setEnabled(true);
    ASSERT_TRUE(form->SpeedButton14->handleClick());
    ASSERT_EQ(form->SpeedButton14->caption(), langText(lang::Continue));
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    // Exactly one worker is running and held by the pause while stop is pressed.
    EXPECT_EQ(vcl::runningWorkers(), 1);
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    EXPECT_EQ(files.contents("C:\\out.bin"), "") << "a paused job does no work";
    EXPECT_EQ(form->SpeedButton14->caption(), langText(lang::Pause));
    EXPECT_FALSE(form->SpeedButton14->enabled());
    EXPECT_FALSE(form->Timer2->enabled());
    EXPECT_TRUE(files.has("E:\\src.bin"));
    // The job file holds exactly one record.
    EXPECT_EQ(files.contents(JobPath).size(), engines::CopyJobRecordSize);
    auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Source, "E:\\src.bin");
    EXPECT_EQ(jobs[0].Target, "C:\\out.bin");
    // Nothing was copied while paused, so the stored resume point is still the start.
    EXPECT_EQ(jobs[0].Position, 0u);
    EXPECT_EQ(jobs[0].Size, data.size());
    EXPECT_EQ(jobs[0].StartDate, 46372.0);
    EXPECT_EQ(jobs[0].StartTime, 0.5);
}

TEST_F(JobsFixture, AResumeStartsAtTheStoredPositionAndKeepsWhatLiesBefore) {
    const std::string data = patterned(8 * B + 17);
    files.addFile("E:\\src.bin", data);
    // The target as a stopped job left it, with marks the resume must not touch.
    files.addFile("C:\\out.bin", std::string(3 * B, 'x'));
    // The fields follow the order checked in the pause test: source, target, Position 3 * B, Size,
    // StartDate, StartTime. The resume must begin at the fourth block.
    engines::CopyJob = {"E:\\src.bin", "C:\\out.bin", 3 * B, static_cast<std::uint32_t>(data.size()),
                        46000,         0.25};
    open(form->SpeedButton1);
    backend.answerMessages({vcl::mrYes}); // the target exists: copy into it
    // Calling the start handler with SpeedButton20 as sender takes the resume path, which copies
    // from engines::CopyJob instead of from the edit boxes.
    form->SpeedButton13Click(form->SpeedButton20);
    finish();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TargetExists)});
    EXPECT_EQ(form->Edit1->text(), "E:\\src.bin");
    const std::string out = files.contents("C:\\out.bin");
    // The 'x' bytes before the stored position survive, which shows that the resume seeks rather
    // than rewriting from zero.
    EXPECT_EQ(out, std::string(3 * B, 'x') + data.substr(3 * B));
    EXPECT_EQ(engines::CopyJob.StartDate, 46000) << "a resumed job keeps its first start";
    EXPECT_EQ(engines::CopyJob.StartTime, 0.25);
}

// The idle box is only acted on when it changes while a job runs. Its state at the start sets no
// priority.
TEST_F(JobsFixture, TheIdleBoxTakesEffectOnlyWhenToggledDuringTheJob) {
    const std::string data = patterned(6 * B);
    files.addFile("E:\\src.bin", data);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->CheckBox2->setChecked(true);
    form->SpeedButton14->setEnabled(true);
    // The pause holds the worker while the box is toggled, so the worker cannot finish before the
    // toggles are seen.
    form->SpeedButton14->handleClick(); // hold the worker while the box is toggled
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    // Polls for up to about 100 ms so that a wrong priority call at the start would have time to
    // show up.
    for (int i = 0; i < 50 && power.priorityCalls().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(power.priorityCalls().empty()) << "ticked before the start: no effect";
    // Unticking while the job runs should bring a Normal priority call; the loop waits up to about
    // a second for it.
    form->CheckBox2->setChecked(false);
    for (int i = 0; i < 500 && power.priorityCalls().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Ticking again should add an Idle call, making two in all.
    form->CheckBox2->setChecked(true);
    for (int i = 0; i < 500 && power.priorityCalls().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    form->SpeedButton14->handleClick();
    finish();
    // Exactly two calls, in toggle order: Normal for the untick, then Idle for the tick.
    EXPECT_EQ(power.priorityCalls(), (std::vector<std::uint32_t>{os::priority::Normal, os::priority::Idle}));
    EXPECT_EQ(files.contents("C:\\out.bin"), data);
}
