// Jobs resumed or begun at the edges of what their start checked: a medium that is out of its
// drive for a moment as the worker begins, a job stored before its worker measured anything, a
// copy resumed after its block size was changed, a write-back resumed from an image that has
// grown. Each case drives the real main window over the fakes and checks what the job list, the
// files and the drives hold.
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
#include <optional>
#include <thread>

using namespace pages_test;
using jobs_test::patterned;

namespace {

class Hunt2 : public jobs_test::EdgesFixture {};

// The volume queries of one drive, but the first geometry that a worker thread asks for finds
// the drive empty: its medium is out for that moment and back at once (a loose contact, a
// medium pulled and pushed back in as the worker begins).
class OutForTheWorkersFirstGeometry : public os::Volumes {
  public:
    explicit OutForTheWorkersFirstGeometry(os::Volumes& inner) : inner_(inner) {}
    std::optional<os::VolumeIdentity> identity(const std::string& root) override {
        return inner_.identity(root);
    }
    std::optional<os::VolumeBytes> spaceInBytes(const std::string& root) override {
        if (outNow(root, bytesAsked_)) return std::nullopt;
        return inner_.spaceInBytes(root);
    }
    std::optional<os::VolumeClusters> spaceInClusters(const std::string& root) override {
        if (outNow(root, clustersAsked_)) return std::nullopt;
        return inner_.spaceInClusters(root);
    }
    bool happened() const { return clustersAsked_; }

  private:
    bool outNow(const std::string& root, std::atomic<bool>& asked) {
        if (std::this_thread::get_id() == main_ || root.empty() || std::toupper(root[0]) != 'E') return false;
        return !asked.exchange(true);
    }
    os::Volumes& inner_;
    const std::thread::id main_ = std::this_thread::get_id();
    std::atomic<bool> bytesAsked_{false}, clustersAsked_{false};
};

// The volume queries, but drive E's medium is out from the first query a worker thread makes
// until the test puts it back.
class OutFromTheWorkersStart : public os::Volumes {
  public:
    explicit OutFromTheWorkersStart(os::Volumes& inner) : inner_(inner) {}
    std::optional<os::VolumeIdentity> identity(const std::string& root) override {
        return out(root) ? std::nullopt : inner_.identity(root);
    }
    std::optional<os::VolumeBytes> spaceInBytes(const std::string& root) override {
        return out(root) ? std::nullopt : inner_.spaceInBytes(root);
    }
    std::optional<os::VolumeClusters> spaceInClusters(const std::string& root) override {
        return out(root) ? std::nullopt : inner_.spaceInClusters(root);
    }
    void putBack() { back_ = true; }
    bool pulled() const { return pulled_; }

  private:
    bool out(const std::string& root) {
        if (back_ || root.empty() || std::toupper(root[0]) != 'E') return false;
        if (std::this_thread::get_id() != main_) pulled_ = true;
        return pulled_;
    }
    os::Volumes& inner_;
    const std::thread::id main_ = std::this_thread::get_id();
    std::atomic<bool> pulled_{false}, back_{false};
};

} // namespace

// A medium out of its drive for a moment as the worker begins, and back in by the time the
// worker looks whether it is still there, leaves the worker without a geometry. Whatever the
// worker makes of that, a job that ends as done has every sector of the medium in its image (or
// of its image on the medium), and a resumed job that is not done is still listed with its point.
TEST_F(Hunt2, AMediumOutForAMomentAsTheWorkerBeginsLeavesNoJobCalledDone) {
    std::vector<std::byte> bytes(100 * SectorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(1 + (i / SectorBytes + i) % 251);
    const std::string image = patterned(100 * SectorBytes, 31);
    for (const auto& c : jobs_test::ImageJobCases) {
        SCOPED_TRACE(c.name);
        driveE().setBytes(0, bytes);
        files.deleteFile(ImagePath);
        if (c.toDrive) {
            files.addFile(ImagePath, image);
            if (c.resumedAt)
                driveE().setBytes(0, std::vector<std::byte>(reinterpret_cast<const std::byte*>(image.data()),
                                                            reinterpret_cast<const std::byte*>(image.data()) +
                                                                *c.resumedAt * SectorBytes));
        } else if (c.resumedAt) {
            files.addFile(ImagePath, driveBytes(driveE(), 0, *c.resumedAt * SectorBytes));
        }
        const auto job = c.toDrive ? fileJob(ImagePath, "EE", c.resumedAt.value_or(0), 100)
                                   : fileJob("EE", ImagePath, c.resumedAt.value_or(0), 100);
        files.addFile(JobPath, c.resumedAt ? recordsFile(std::vector{job}) : "");
        OutForTheWorkersFirstGeometry blinking(os::get<os::Volumes>());
        {
            os::Scoped<os::Volumes> slot(blinking);
            backend.clearRecords();
            if (c.resumedAt) {
                continueFirstJob();
                finish();
            } else {
                if (c.toDrive)
                    imageToDrivePage('E', ImagePath);
                else
                    imagePage();
                backend.answerMessages({vcl::mrYes, vcl::mrYes});
                ASSERT_TRUE(form->SpeedButton13->handleClick());
                finish();
            }
        }
        ASSERT_TRUE(blinking.happened()) << "no worker began: " << ::testing::PrintToString(messageTexts());
        const bool wasRunning = running();
        const bool complete = c.toDrive ? driveBytes(driveE(), 0, image.size()) == image
                                        : files.contents(ImagePath) == driveBytes(driveE(), 0, bytes.size());
        EXPECT_TRUE(complete || wasRunning)
            << "the job left the running state with its " << (c.toDrive ? "medium" : "image")
            << " not complete, and no stop can store it: " << ::testing::PrintToString(messageTexts());
        if (wasRunning) stop();
        if (c.resumedAt && !complete) {
            const auto stored = storedJobs();
            EXPECT_EQ(stored.size(), 1u)
                << "the resumed job is lost: " << ::testing::PrintToString(messageTexts());
            if (!stored.empty()) {
                EXPECT_EQ(stored[0].Position, *c.resumedAt);
            }
        }
        files.addFile(JobPath, "");
    }
}

// A new image job whose medium is pulled as its worker begins is stored by the stop as a job of
// the medium the start measured: with that medium back in its drive, the resume goes on without
// asking whether it is another medium of another size, and its image is the medium's.
TEST_F(Hunt2, AnImageJobPulledAsItsWorkerBeginsIsStoredWithItsMediumsSize) {
    std::vector<std::byte> bytes(100 * SectorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(1 + (i / SectorBytes + i) % 251);
    driveE().setBytes(0, bytes);
    // A copy of 5000 bytes ran before, so that the job the page last held had another size.
    files.addFile("C:\\data\\a.bin", patterned(5000, 3));
    copyPage("C:\\data\\a.bin", "C:\\out\\a.bin", false);
    startAndFinish();
    ASSERT_EQ(files.contents("C:\\out\\a.bin"), files.contents("C:\\data\\a.bin"));
    files.addFile(JobPath, "");
    vcl::runPostedCalls();
    backend.clearRecords();

    OutFromTheWorkersStart pulling(os::get<os::Volumes>());
    {
        os::Scoped<os::Volumes> slot(pulling);
        imagePage();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        ASSERT_TRUE(pulling.pulled()) << ::testing::PrintToString(messageTexts());
        ASSERT_TRUE(running()) << "the job was called done: " << ::testing::PrintToString(messageTexts());
        stop();
        pulling.putBack();
    }
    const auto stored = storedJobs();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Size, 100u) << "the stored job names another size than its medium's";

    continueFirstJob();
    finish();
    EXPECT_FALSE(asked(lang::AskOtherMediumSize))
        << "the same medium put back was asked about as one of another size: "
        << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(files.contents(ImagePath) == driveBytes(driveE(), 0, bytes.size()));
    EXPECT_TRUE(storedJobs().empty());
}

// A job that ran with 2048-byte blocks and whose last block could not be read stands a part of a
// block past its source's end. The block size is a setting, taken when the program starts: after
// a restart with 512-byte blocks the job, whose source has not changed, is resumed to its end as
// with the blocks it ran with, not refused as one past the end of its source for good.
TEST_F(Hunt2, ACopyPastItsFillerIsResumedAfterTheBlockSizeWasChanged) {
    ASSERT_EQ(app::ReadBuffer.size(), 512u);
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    const std::string data = patterned(3 * 2048 + 10, 41);
    files.addFile(source, data);
    // As the run with 2048-byte blocks left it: three blocks copied, the fourth a filler block.
    files.addFile(target, data.substr(0, 3 * 2048) + std::string(2048, '\0'));
    files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, 4 * 2048, data.size())}));
    continueFirstJob();
    finish();
    EXPECT_FALSE(shown(lang::SourceShorterThanPosition))
        << "a job whose source did not change was refused: " << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(storedJobs().empty()) << "the job is still listed after its resume";
    EXPECT_EQ(files.contents(target).substr(0, 3 * 2048), data.substr(0, 3 * 2048));
    EXPECT_TRUE(files.has(source));
}

// A write-back stopped once its steps were done is stored with its point a whole step past the
// image's size then. Its image has grown since (its imaging job was resumed from a medium that
// had grown): the write-back goes on from where the medium really holds the image, and the
// sectors between the old size and that point are written like every other, not left holding
// what the medium held before.
TEST_F(Hunt2, AWriteBackResumedFromAnImageThatGrewLeavesNoUnwrittenSectors) {
    driveE().setGeometry(SectorBytes, 4, 50, 0);
    driveE().setBytes(0, std::vector<std::byte>(200 * SectorBytes, std::byte{0x11}));
    const std::string image = patterned(200 * SectorBytes, 43);
    // The earlier run wrote the image's first 100 sectors.
    driveE().setBytes(
        0, std::vector<std::byte>(reinterpret_cast<const std::byte*>(image.data()),
                                  reinterpret_cast<const std::byte*>(image.data()) + 100 * SectorBytes));
    files.addFile(ImagePath, image);
    files.addFile(JobPath, recordsFile(std::vector{fileJob(ImagePath, "EE", 128, 100)}));
    continueFirstJob();
    finish();
    EXPECT_FALSE(running()) << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(storedJobs().empty());
    EXPECT_TRUE(driveBytes(driveE(), 100 * SectorBytes, 28 * SectorBytes) ==
                image.substr(100 * SectorBytes, 28 * SectorBytes))
        << "sectors 100 to 127 of the medium were never written";
    EXPECT_TRUE(driveBytes(driveE(), 0, image.size()) == image);
}

// A copy past its filler is resumed only to be ended: its source has the size the job measured.
// A source that grows while the start asks about the target's medium (a program writes on at its
// end) has bytes past that size that the job never read, where the copy holds the filler of its
// last block: a job that ends as done holds them as they are in the source.
TEST_F(Hunt2, ACopyPastItsFillerWhoseSourceGrowsWhileTheStartAsksHoldsNoFillerForReadBytes) {
    const std::string source = "C:\\data\\src.bin", target = "C:\\out\\dst.bin";
    const std::size_t block = app::ReadBuffer.size();
    const std::string data = patterned(3 * block + 10, 47), more = patterned(block, 48);
    files.addFile(source, data);
    files.addFile(target, data.substr(0, 3 * block) + std::string(block, '\0'));
    files.addFile(JobPath, recordsFile(std::vector{fileJob(source, target, 4 * block, data.size())}));
    // C: has the serial 0x1234: the start asks whether to write onto it.
    files.addFile(DrivePath, recordsFile(std::vector<engines::TDriveRecord>{{"4660", "SYSTEM", ""}}));
    bool grown = false;
    backend.onMessageBox = [&](const std::string& text) {
        if (grown || text != langText(lang::TargetMediumListed)) return;
        grown = true;
        auto writer = files.open(source, os::Access::ReadWrite);
        writer->seek(data.size());
        writer->write(std::as_bytes(std::span(more.data(), more.size())));
    };
    continueFirstJob();
    finish();
    backend.onMessageBox = nullptr;
    ASSERT_TRUE(grown) << ::testing::PrintToString(messageTexts());
    const bool done = !running() && storedJobs().empty();
    const std::string copy = files.contents(target);
    if (done) {
        EXPECT_TRUE(copy.size() >= 4 * block && copy.substr(data.size(), 4 * block - data.size()) ==
                                                    more.substr(0, 4 * block - data.size()))
            << "the copy was called done with filler where the source's bytes are: "
            << ::testing::PrintToString(messageTexts());
    }
    EXPECT_TRUE(copy.substr(0, 3 * block) == data.substr(0, 3 * block));
}

// A resumed image whose medium is smaller now than the job's (answered Yes to the question on its
// other size), and whose file holds more sectors than the point (the stop came while the worker
// was inside a step), is the image of the medium in the drive once it is done: it ends where that
// medium ends, without the old medium's sectors after it.
TEST_F(Hunt2, AnImageResumedFromASmallerMediumEndsWhereThatMediumEnds) {
    std::vector<std::byte> bytes(100 * SectorBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::byte>(1 + (i / SectorBytes + i) % 251);
    driveE().setBytes(0, bytes);
    // The image of the first 96 sectors, as the step from 64 left it after the stop.
    files.addFile(ImagePath, driveBytes(driveE(), 0, 96 * SectorBytes));
    files.addFile(JobPath, recordsFile(std::vector{fileJob("EE", ImagePath, 64, 100)}));
    driveE().setGeometry(SectorBytes, 4, 20, 0); // 80 sectors now
    continueFirstJob();
    finish();
    ASSERT_TRUE(asked(lang::AskOtherMediumSize)) << ::testing::PrintToString(messageTexts());
    EXPECT_FALSE(running()) << ::testing::PrintToString(messageTexts());
    EXPECT_TRUE(storedJobs().empty());
    const std::string image = files.contents(ImagePath);
    EXPECT_EQ(image.size(), 80 * SectorBytes) << "the image holds sectors past its medium's end";
    EXPECT_TRUE(image.substr(0, 80 * SectorBytes) == driveBytes(driveE(), 0, 80 * SectorBytes));
}
