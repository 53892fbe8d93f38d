// Jobs at the edges of the worker protocol, then resumed: a stop that comes once the steps are
// done, a medium that goes before the first step, a stop with the power-off box ticked, a resume
// past an image's old size. Each case drives the real main window over the fakes and checks what
// the job list, the files and the drives hold.
#include "EdgesFixture.h"
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/Seam.h"
#include "os/Volumes.h"
#include "tests/shell/ImageFixture.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace pages_test;
using jobs_test::GatedFiles;
using jobs_test::HookedFiles;
using jobs_test::patterned;

namespace {

class StopEdges : public jobs_test::EdgesFixture {};

// A copy whose target cannot be flushed to its medium.
class NoFlushFile : public jobs_test::ForwardingFile {
  public:
    using ForwardingFile::ForwardingFile;
    bool flush() override { return false; }
};

// The target's files, made by the start or opened by the worker, fail their flush.
struct NoFlushTarget : HookedFiles {
    explicit NoFlushTarget(os::fake::FakeFiles& f, const std::string& path) : HookedFiles(f) {
        hookedPath = path;
        openHook = [](std::unique_ptr<os::File> file) -> std::unique_ptr<os::File> {
            return std::make_unique<NoFlushFile>(std::move(file));
        };
    }
    std::unique_ptr<os::File> create(const std::string& p) override {
        auto made = inner.create(p);
        return p == hookedPath ? openHook(std::move(made)) : std::move(made);
    }
};

} // namespace

// A copy whose last block is unreadable writes that block whole, as filler, so its position ends
// past its source's size. Stopped once its steps are done (its end could not write the copy
// through, or the stop came while the end waited for the main thread), the job is stored with
// that position; its source has not changed, and its resume must go on to the end, not be
// refused as a resume past the end of its source, which would leave the job listed for good.
TEST_F(StopEdges, ACopyStoppedAfterAFillerLastBlockCanBeResumed) {
    const std::size_t block = app::ReadBuffer.size();
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    const std::string data = patterned(3 * block + 10, 17);
    struct Case {
        const char* name;
        // Runs the job to its stop, the worker gone.
        std::function<void()> runAndStop;
    } cases[] = {
        {"its copy could not be flushed, then stop",
         [&] {
             NoFlushTarget failing(files, target);
             os::Scoped<os::Files> scoped(failing);
             ASSERT_TRUE(form->SpeedButton13->handleClick());
             finish();
             ASSERT_TRUE(form->SpeedButton14->enabled()) << "the failed job waits for its stop";
             ASSERT_TRUE(form->SpeedButton15->handleClick());
             finish();
         }},
        {"stopped while its end waited for the main thread",
         [&] {
             GatedFiles gated(files, source, 3 * block);
             os::Scoped<os::Files> scoped(gated);
             ASSERT_TRUE(form->SpeedButton13->handleClick());
             ASSERT_TRUE(gated.gate.reached());
             vcl::runPostedCalls();
             gated.gate.release();
             // The last block's gauge, then the end's first call (the move box), which waits.
             ASSERT_TRUE(posted(2));
             ASSERT_TRUE(form->SpeedButton15->handleClick());
             finish();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(JobPath, "");
        files.addFile(source, data).markUnreadable(source, 3 * block + 2, 1);
        if (files.has(target)) files.deleteFile(target);
        copyPage(source, target, false);
        c.runAndStop();
        if (HasFatalFailure()) return;
        const auto stored = storedJobs();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].Size, data.size());

        open(form->SpeedButton4);
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes}); // every question: go on
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        EXPECT_FALSE(shown(lang::SourceShorterThanPosition))
            << "a job whose source did not change was refused: " << ::testing::PrintToString(messageTexts());
        EXPECT_TRUE(storedJobs().empty()) << "the job is still listed after its resume";
        // Resumed and ended, not taken off the list by a question: the copy ends where its
        // source ends, without the tail of its filler block.
        EXPECT_EQ(files.contents(target).size(), data.size());
        EXPECT_EQ(files.contents(target).substr(0, 3 * block), data.substr(0, 3 * block));
        EXPECT_TRUE(form->SpeedButton13->enabled());
    }
}

namespace {

// The volume queries, but the first one that a worker thread makes finds the medium of one drive
// pulled: the user takes the medium out the moment its job's worker begins.
class PulledAtWorkerStart : public os::Volumes {
  public:
    PulledAtWorkerStart(os::Volumes& inner, os::fake::FakeDrive& drive) : inner_(inner), drive_(drive) {}
    std::optional<os::VolumeIdentity> identity(const std::string& root) override {
        pullOffMainThread();
        return inner_.identity(root);
    }
    std::optional<os::VolumeBytes> spaceInBytes(const std::string& root) override {
        pullOffMainThread();
        return inner_.spaceInBytes(root);
    }
    std::optional<os::VolumeClusters> spaceInClusters(const std::string& root) override {
        pullOffMainThread();
        return inner_.spaceInClusters(root);
    }
    bool pulled() const { return pulled_; }

  private:
    void pullOffMainThread() {
        if (pulled_ || std::this_thread::get_id() == main_) return;
        pulled_ = true;
        drive_.removeMedium();
    }
    os::Volumes& inner_;
    os::fake::FakeDrive& drive_;
    const std::thread::id main_ = std::this_thread::get_id();
    std::atomic<bool> pulled_{false};
};

} // namespace

// An image job whose medium is pulled as its worker begins, before its first step, has read or
// written no sector of it: it is not called done (no end, no summary; the window waits for its
// stop with the drive named), and a resumed one is still listed with its point after the stop,
// instead of being taken off the list as finished.
TEST_F(StopEdges, AnImageJobWhoseMediumGoesBeforeItsFirstStepIsNotDone) {
    app::LangTexts[lang::SourceMediumGone] = "293 %1";
    const std::string image = patterned(100 * SectorBytes, 23);
    for (const auto& c : jobs_test::ImageJobCases) {
        SCOPED_TRACE(c.name);
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(SectorBytes, 4, 25, 0);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x11}));
        files.deleteFile(ImagePath);
        if (c.toDrive)
            files.addFile(ImagePath, image);
        else if (c.resumedAt)
            files.addFile(ImagePath, driveBytes(driveE(), 0, *c.resumedAt * SectorBytes));
        const auto job = c.toDrive ? fileJob(ImagePath, "EE", c.resumedAt.value_or(0), 100)
                                   : fileJob("EE", ImagePath, c.resumedAt.value_or(0), 100);
        files.addFile(JobPath, c.resumedAt ? recordsFile(std::vector{job}) : "");
        PulledAtWorkerStart pulling(os::get<os::Volumes>(), driveE());
        {
            os::Scoped<os::Volumes> slot(pulling);
            backend.clearRecords();
            if (c.resumedAt) {
                open(form->SpeedButton4);
                backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes}); // every question: go on
                ASSERT_TRUE(form->SpeedButton20->handleClick());
            } else {
                if (c.toDrive)
                    imageToDrivePage('E', ImagePath);
                else
                    imagePage();
                ASSERT_TRUE(form->SpeedButton13->handleClick());
            }
            finish();
        }
        ASSERT_TRUE(pulling.pulled()) << "no worker began: " << ::testing::PrintToString(messageTexts());
        // After the resume's questions, the one box is the failure's.
        const auto texts = messageTexts();
        EXPECT_EQ(texts.empty() ? std::string() : texts.back(), langText(lang::JobCannotGoOn) + "\r\r293 E:")
            << "the job was called done with no sector of its medium read or written: "
            << ::testing::PrintToString(texts);
        EXPECT_TRUE(form->SpeedButton14->enabled()) << "the job left the running state as finished";
        if (form->SpeedButton14->enabled()) {
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            finish();
        }
        if (c.resumedAt) {
            const auto stored = storedJobs();
            EXPECT_EQ(stored.size(), 1u) << "the resumed job is no longer listed";
            if (!stored.empty()) EXPECT_EQ(stored[0].Position, *c.resumedAt);
        }
    }
}

// The power-off box powers the computer off when a job ends by itself, nobody there to see its
// end. A job the user stops is not ended so: the user is at the window, the job is stored to be
// resumed, and it gets no summary and no offer. Stopped while its worker is inside a step, after
// it met unreadable blocks, the job is stored; the computer stays on and no medium is recorded.
TEST_F(StopEdges, AJobTheUserStopsNeverPowersTheComputerOff) {
    const std::size_t block = app::ReadBuffer.size();
    struct Case {
        const char* name;
        bool image;
    } cases[] = {{"a copy", false}, {"an image", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(JobPath, "");
        files.addFile(DrivePath, "");
        files.deleteFile(ImagePath);
        files.addFile("E:\\src.bin", patterned(8 * block, 29)).markUnreadable("E:\\src.bin", 10, 1);
        driveE().markUnreadable(10 * SectorBytes, 1);
        jobs_test::ReadGate gate(c.image ? 64 * SectorBytes : 4 * block);
        GatedVolumes gatedDrive(volumes, gate);
        GatedFiles gatedFile(files, "E:\\src.bin", 4 * block);
        os::Scoped<os::RawVolumes> drives(gatedDrive);
        os::Scoped<os::Files> scoped(gatedFile);
        if (c.image)
            imagePage();
        else
            copyPage("E:\\src.bin", "C:\\out\\dst.bin", false);
        form->checkbox6->setChecked(true);
        const int powerOffs = power.powerOffs();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(c.image ? gate.reached() : gatedFile.gate.reached());
        ASSERT_TRUE(engines::MarkerSet()) << "no unreadable block was met before the stop";
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        gate.release();
        gatedFile.gate.release();
        finish();
        EXPECT_EQ(storedJobs().size(), 1u);
        EXPECT_EQ(power.powerOffs(), powerOffs) << "the computer was powered off after the user's stop";
        EXPECT_TRUE(files.contents(DrivePath).empty()) << "the stopped job's medium was recorded as damaged";
        form->checkbox6->setChecked(false);
    }
}

// An image stopped once its steps were done (at its end's hand-back) is stored with its point
// a whole step past its size. Resumed from a medium that has grown since (answered Yes to the
// question on its other size), the image goes on from where it really ends: the sectors between
// the old size and that point are read like every other, not left as a hole of zeros in an image
// called done.
TEST_F(StopEdges, AnImageResumedFromALargerMediumPastItsOldSizeLeavesNoHole) {
    std::vector<std::byte> bytes(200 * SectorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(1 + (i / SectorBytes + i) % 251);
    driveE().setGeometry(SectorBytes, 4, 50, 0).setBytes(0, bytes);
    files.addFile(ImagePath, driveBytes(driveE(), 0, 100 * SectorBytes));
    files.addFile(JobPath, recordsFile(std::vector{fileJob("EE", ImagePath, 128, 100)}));
    open(form->SpeedButton4);
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes}); // the other size, the image: go on
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    const std::string image = files.contents(ImagePath);
    ASSERT_EQ(image.size(), 200 * SectorBytes) << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(image.substr(100 * SectorBytes, 28 * SectorBytes) ==
                driveBytes(driveE(), 100 * SectorBytes, 28 * SectorBytes))
        << "sectors 100 to 127 of the image were never read";
    EXPECT_TRUE(image == driveBytes(driveE(), 0, 200 * SectorBytes));
}
