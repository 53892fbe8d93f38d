// Stops and moves at the edges of a job's steps: the last step, the source of a Move whose copy
// did not reach its medium, a stop the job list cannot take, an image resumed into a shorter
// one. Each case drives the real main window over the fakes and checks what lands in the job list
// and on the files.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/Process.h"
#include "os/RawVolumes.h"
#include "tests/shell/ImageFixture.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace pages_test;
using jobs_test::GatedFiles;
using jobs_test::HookedFiles;
using jobs_test::patterned;
using jobs_test::ReadGate;

namespace {

class Hunt : public JobImageFixture {
  protected:
    void SetUp() override {
        JobImageFixture::SetUp();
        if (HasFatalFailure()) return;
        std::vector<std::byte> bytes(100 * SectorBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::byte>(1 + i % 251);
        volumes.drive('E').setBytes(0, bytes);
    }
    void TearDown() override {
        backend.onMessageBox = nullptr;
        JobImageFixture::TearDown();
    }
};

} // namespace

// A stop that comes while the worker reads the image's last step stores the job as a drive job:
// its source is the drive ("EE"), also when unreadable sectors were met, never the one letter
// that the end's summary and offer name the drive by, which the job list would read as a file.
TEST_F(Hunt, AnImageStoppedInItsLastStepIsStoredAsADriveJob) {
    driveE().markUnreadable(10 * SectorBytes, 1);
    ReadGate gate(96 * SectorBytes); // the last step of 100 sectors begins at sector 96
    GatedVolumes gated(volumes, gate);
    os::Scoped<os::RawVolumes> slot(gated);
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(gate.reached());
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    gate.release();
    finish();
    const auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Source, "EE");
    EXPECT_EQ(jobs[0].Target, ImagePath);
    EXPECT_LE(jobs[0].Position, jobs[0].Size);
}

// A file that passes everything to another but whose flush fails, as when the medium under it
// cannot take the buffers the system still holds.
class UnflushedFile : public jobs_test::ForwardingFile {
  public:
    using ForwardingFile::ForwardingFile;
    bool flush() override { return false; }
};

// The same for a close that the system reports as failed.
class UnclosedFile : public jobs_test::ForwardingFile {
  public:
    using ForwardingFile::ForwardingFile;
    bool close() override {
        (void)ForwardingFile::close();
        return false;
    }
};

// The two ways a written file can fail to reach its medium.
struct FailingFile {
    const char* name;
    std::unique_ptr<os::File> (*wrap)(std::unique_ptr<os::File>);
};
const FailingFile FailingFiles[] = {
    {"the flush fails",
     [](std::unique_ptr<os::File> f) -> std::unique_ptr<os::File> {
         return std::make_unique<UnflushedFile>(std::move(f));
     }},
    {"the close fails",
     [](std::unique_ptr<os::File> f) -> std::unique_ptr<os::File> {
         return std::make_unique<UnclosedFile>(std::move(f));
     }},
};

// Move deletes the source only once its copy is on the target's medium: a target whose buffers
// cannot be flushed there, or that cannot be closed cleanly, holds no copy the user can count
// on. The job is not called finished: its end names the target, the source is kept, and stop
// stores the job.
TEST_F(Hunt, MoveKeepsTheSourceWhenTheCopyCannotBeFlushedOrClosed) {
    const std::string data = patterned(8 * 512, 5);
    for (const auto& c : FailingFiles) {
        SCOPED_TRACE(c.name);
        files.addFile("E:\\src.bin", data);
        files.deleteFile("C:\\out\\dst.bin");
        files.addFile(JobPath, "");
        // The target is made by the start or the worker; either way it is the failing file.
        struct Failing : HookedFiles {
            using HookedFiles::HookedFiles;
            std::unique_ptr<os::File> create(const std::string& p) override {
                auto made = inner.create(p);
                return p == hookedPath ? openHook(std::move(made)) : std::move(made);
            }
        } failing(files);
        failing.hookedPath = "C:\\out\\dst.bin";
        failing.openHook = c.wrap;
        os::Scoped<os::Files> scoped(failing);
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(true);
        form->Edit1->setText("E:\\src.bin");
        form->Edit2->setText("C:\\out\\dst.bin");
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_TRUE(files.has("E:\\src.bin") && files.contents("E:\\src.bin") == data);
        const auto shown = messageTexts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(langText(lang::JobCannotGoOn), 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find("C:\\out\\dst.bin"), std::string::npos) << shown[0];
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
        ASSERT_EQ(storedJobs().size(), 1u);
        EXPECT_EQ(storedJobs()[0].Source.str(), "E:\\src.bin");
    }
}

// An image is taken only once it is on its medium: an image file whose flush or close fails is
// not called complete; the end names the image file and stop stores the job.
TEST_F(Hunt, AnImageWhoseFileCannotBeFlushedOrClosedIsNotCalledComplete) {
    for (const auto& c : FailingFiles) {
        SCOPED_TRACE(c.name);
        files.deleteFile(ImagePath);
        files.addFile(JobPath, "");
        HookedFiles failing(files);
        failing.hookedPath = ImagePath;
        failing.openHook = c.wrap;
        os::Scoped<os::Files> scoped(failing);
        imagePage();
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        const auto shown = messageTexts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(langText(lang::JobCannotGoOn), 0), 0u) << shown[0];
        EXPECT_NE(shown[0].find(ImagePath), std::string::npos) << shown[0];
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
        ASSERT_EQ(storedJobs().size(), 1u);
        EXPECT_EQ(storedJobs()[0].Source.str(), "EE");
    }
}

// A stop that comes while the worker reads the last block: the job list and the files agree. A
// job stored for a resume still has the source it copies from; a source that Move deleted
// leaves no job behind that names it.
TEST_F(Hunt, AStopDuringTheLastBlockNeverStoresAJobWhoseSourceWasMoved) {
    const std::string data = patterned(20 * 512, 3);
    files.addFile("C:\\data\\src.bin", data);
    GatedFiles hooked(files, "C:\\data\\src.bin", data.size() - 512);
    ReadGate& gate = hooked.gate;
    {
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(true);
        form->Edit1->setText("C:\\data\\src.bin");
        form->Edit2->setText("C:\\out\\dst.bin");
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        gate.release();
        finish();
    }
    const bool stored = !storedJobs().empty();
    EXPECT_EQ(stored, files.has("C:\\data\\src.bin")) << (stored ? "a job stored for a source that was moved"
                                                                 : "the source kept but its job lost");
    EXPECT_EQ(files.contents("C:\\out\\dst.bin").substr(0, stored ? 19 * 512 : data.size()),
              data.substr(0, stored ? 19 * 512 : data.size()));
}

// A stop whose job list cannot be written says that the job could not be stored, with the
// reason, and leaves the running state: a job that can never be stored must not keep the menu
// locked for good.
TEST_F(Hunt, AStopThatCannotStoreItsJobLeavesTheWindowUsable) {
    files.addFile("C:\\data\\src.bin", patterned(20 * 512, 6));
    files.addFile(JobPath, "").setReadOnly(JobPath);
    files.setFreeSpace(3 * 512 + 100); // the worker fails on a full target: the job waits for its stop
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\data\\src.bin");
    form->Edit2->setText("C:\\out\\dst.bin");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_TRUE(form->SpeedButton14->enabled()) << "the failed job waits for its stop";
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    files.setFreeSpace(std::nullopt);
    const auto shown = messageTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(langText(lang::JobNotStored) + "\r\r", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("databaza.qrv"), std::string::npos) << "the reason names the job list";
    EXPECT_TRUE(form->SpeedButton4->enabled()) << "the menu stays locked";
    EXPECT_FALSE(form->SpeedButton14->enabled()) << "a job that can never be stored still runs";
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

// A stored imaging job whose image is now shorter than the point stored goes on from where the
// image really ends, as a file job does: the image ends equal to the drive, with no sectors of
// zeros that were never read. So does one whose point lies at or past its size (a stop during the
// last step): it is never called done with sectors missing.
TEST_F(Hunt, AnImageResumedIntoAShorterImageLeavesNoHole) {
    for (const std::uint32_t point : {64u, 128u}) {
        SCOPED_TRACE("stored at sector " + std::to_string(point));
        files.addFile(ImagePath, driveBytes(driveE(), 0, 10 * SectorBytes));
        files.addFile(JobPath, recordsFile(std::vector{fileJob("EE", ImagePath, point, 100)}));
        open(form->SpeedButton4);
        backend.answerMessages({vcl::mrYes}); // the image exists: go on into it
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        const std::string image = files.contents(ImagePath);
        ASSERT_EQ(image.size(), 100 * SectorBytes);
        EXPECT_EQ(image.substr(10 * SectorBytes, 54 * SectorBytes),
                  driveBytes(driveE(), 10 * SectorBytes, 54 * SectorBytes))
            << "sectors 10 to 63 are the drive's, not a hole";
        EXPECT_TRUE(image == driveBytes(driveE(), 0, 100 * SectorBytes))
            << "the image holds sectors that were never read";
    }
}

// A worker that could not go on, then pause and stop: the stop puts the pause button's caption
// back as the worker's end steps would have, so the next job does not begin paused.
TEST_F(Hunt, AStopAfterAFailedPausedWorkerLeavesTheNextJobRunning) {
    files.addFile("C:\\data\\src.bin", patterned(4096, 21));
    files.setFreeSpace(0);
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\data\\src.bin");
    form->Edit2->setText("C:\\out\\dst.bin");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish(); // the first write finds the disk full: the worker has ended, the window runs on
    ASSERT_TRUE(form->SpeedButton14->enabled());
    ASSERT_TRUE(form->SpeedButton14->handleClick()); // pause
    ASSERT_EQ(form->SpeedButton14->caption(), langText(lang::Continue));
    files.setFreeSpace(std::nullopt);
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    EXPECT_EQ(form->SpeedButton14->caption(), langText(lang::Pause));
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes}); // the target exists
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    EXPECT_EQ(files.contents("C:\\out\\dst.bin"), patterned(4096, 21)) << "the next job ran to its end";
}

// An image job reads and writes only the medium it began with. Another medium put in under the
// letter, or the medium pulled, stops the job with the drive named and leaves it storable: no
// sector of another medium reaches the image, a pulled medium is no damage (no filler, no marker),
// and another medium is never written.
TEST_F(Hunt, AnImageJobStopsWhenTheMediumInItsDriveIsPulledOrChanged) {
    app::LangTexts[lang::SourceMediumGone] = "293 %1";
    const std::string image = patterned(100 * SectorBytes, 9);
    struct Case {
        const char* name;
        bool toDrive;
        std::function<void(os::fake::FakeDrive&)> change;
        std::uint32_t at = 64; // the sector of the step at which the medium is changed
    } cases[] = {
        {"imaging, another medium put in", false,
         [](os::fake::FakeDrive& e) {
             e.setIdentity(0x9999, "OTHER", "FAT32");
             e.setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x33}));
         }},
        {"imaging, the medium pulled", false, [](os::fake::FakeDrive& e) { e.removeMedium(); }},
        {"writing back, another medium put in", true,
         [](os::fake::FakeDrive& e) {
             e.setIdentity(0x9999, "OTHER", "FAT32").setGeometry(SectorBytes, 4, 50, 0);
             e.setBytes(0, std::vector<std::byte>(200 * SectorBytes, std::byte{0x33}));
         }},
        // A medium of the same length is told apart by its serial and label before the job has
        // written anything, and afterwards by not holding what the job wrote last.
        {"writing back, another medium of the same length and name put in midway", true,
         [](os::fake::FakeDrive& e) { e.setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x33})); }},
        {"writing back, another medium of the same length put in before the first step", true,
         [](os::fake::FakeDrive& e) {
             e.setIdentity(0x9999, "OTHER", "FAT32");
             e.setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x33}));
         },
         0},
        {"writing back, the medium pulled", true, [](os::fake::FakeDrive& e) { e.removeMedium(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(SectorBytes, 4, 25, 0);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x11}));
        files.addFile(JobPath, "");
        files.deleteFile(ImagePath);
        if (c.toDrive) files.addFile(ImagePath, image);
        ReadGate gate(std::uint64_t{c.at} * SectorBytes);
        GatedVolumes gatedDrive(volumes, gate);
        GatedFiles gatedImage(files, ImagePath, std::uint64_t{c.at} * SectorBytes);
        os::Scoped<os::RawVolumes> drives(gatedDrive);
        os::Scoped<os::Files> scoped(gatedImage);
        if (c.toDrive)
            imageToDrivePage('E', ImagePath);
        else
            imagePage();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(c.toDrive ? gatedImage.gate.reached() : gate.reached());
        c.change(driveE());
        const std::string after = driveBytes(driveE(), 0, 200 * SectorBytes);
        backend.clearRecords();
        gate.release();
        gatedImage.gate.release();
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::JobCannotGoOn) + "\r\r293 E:"});
        EXPECT_FALSE(engines::MarkerSet());
        if (c.toDrive) {
            EXPECT_TRUE(driveBytes(driveE(), 0, 200 * SectorBytes) == after) << "the drive was written";
        } else {
            const std::string taken = files.contents(ImagePath);
            EXPECT_LE(taken.size(), 64u * SectorBytes);
            EXPECT_TRUE(taken == std::string(taken.size(), '\x11')) << "the image holds sectors of another medium";
        }
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
        ASSERT_EQ(storedJobs().size(), 1u);
        EXPECT_EQ(storedJobs()[0].Position, c.at);
    }
}

// A file whose reads fail from the moment its medium is taken out.
class PulledFile : public jobs_test::ForwardingFile {
  public:
    PulledFile(std::unique_ptr<os::File> inner, const bool& pulled) : ForwardingFile(std::move(inner)), pulled_(pulled) {}
    std::optional<size_t> tryRead(std::span<std::byte> b) override {
        if (pulled_) return std::nullopt;
        return ForwardingFile::tryRead(b);
    }

  private:
    const bool& pulled_;
};

// A medium pulled during a copy is no damage of it: the rest of the source is not turned into
// filler, nothing is called finished and Move deletes nothing; the job stops with the drive named
// and, for a single file, is stored by the stop to go on when the medium is back. A block that
// cannot be read while the medium stays is still filler.
TEST_F(Hunt, AMediumPulledDuringACopyStopsTheJobAndIsNotTakenForDamage) {
    app::LangTexts[lang::SourceMediumGone] = "293 %1";
    const std::size_t block = app::ReadBuffer.size();
    struct Case {
        const char* name;
        bool wholeMedium;
        bool mediumGoes; // else only the reads fail: damaged blocks
    } cases[] = {
        {"a single file, its medium pulled", false, true},
        {"a whole medium, pulled", true, true},
        {"a single file whose reads fail on a medium that stays", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(JobPath, "");
        files.setVolumeSerial('E', 0x5678);
        const std::string data = patterned(6 * block, 90);
        files.addFile("e:\\src.bin", data);
        bool pulled = false;
        HookedFiles hooked(files);
        hooked.hookedPath = "e:\\src.bin";
        hooked.openHook = [&](std::unique_ptr<os::File> f) { return std::make_unique<PulledFile>(std::move(f), pulled); };
        {
            os::Scoped<os::Files> scoped(hooked);
            if (c.wholeMedium) {
                wholeMediumPage("C:\\out\\", false);
            } else {
                open(form->SpeedButton1);
                form->Edit1->setText("e:\\src.bin");
                form->Edit2->setText("C:\\out\\src.bin");
            }
            form->CheckBox1->setChecked(true);
            form->SpeedButton14->setEnabled(true);
            ASSERT_TRUE(form->SpeedButton14->handleClick()); // the job begins paused
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            pulled = true;
            if (c.mediumGoes) files.setVolumeSerial('E', 0);
            backend.clearRecords();
            form->SpeedButton14->handleClick();
            finish();
        }
        form->CheckBox1->setChecked(false);
        EXPECT_TRUE(files.has("e:\\src.bin")) << "the source was deleted";
        if (c.mediumGoes) {
            const int reason = c.wholeMedium ? lang::MediumCopyCannotGoOn : lang::JobCannotGoOn;
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(reason) + "\r\r293 E:"});
            EXPECT_FALSE(engines::MarkerSet());
            EXPECT_TRUE(!files.has("C:\\out\\src.bin") || files.contents("C:\\out\\src.bin").empty())
                << "filler was written for a pulled medium";
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            finish();
            EXPECT_EQ(storedJobs().size(), c.wholeMedium ? 0u : 1u);
        } else {
            EXPECT_TRUE(engines::MarkerSet());
            EXPECT_EQ(files.contents("C:\\out\\src.bin"), std::string(6 * block, '\0'));
        }
        if (files.has("C:\\out\\src.bin")) files.deleteFile("C:\\out\\src.bin");
        files.deleteFile("e:\\src.bin");
        backend.pump();
        backend.clearRecords();
    }
}

// A source that grows while it is copied: the copy holds what the job's size measured at the
// start, read no further, and Move keeps the source, which is longer than its copy.
TEST_F(Hunt, ASourceThatGrowsIsCopiedToTheSizeMeasuredAtTheStartAndKept) {
    const std::size_t block = app::ReadBuffer.size();
    const std::string data = patterned(2 * block + block / 2, 95);
    const std::string grown = data + patterned(1000, 96);
    files.addFile("C:\\data\\src.bin", data);
    {
        GatedFiles hooked(files, "C:\\data\\src.bin", 2 * block); // the last, partial block
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton1);
        form->Edit1->setText("C:\\data\\src.bin");
        form->Edit2->setText("C:\\out\\dst.bin");
        form->CheckBox1->setChecked(true);
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(hooked.gate.reached());
        files.addFile("C:\\data\\src.bin", grown);
        hooked.gate.release();
        finish();
    }
    EXPECT_TRUE(files.contents("C:\\out\\dst.bin") == data) << files.contents("C:\\out\\dst.bin").size() << " bytes";
    EXPECT_TRUE(files.has("C:\\data\\src.bin") && files.contents("C:\\data\\src.bin") == grown);
}

// The end of a Move says how many sources it kept and why: a copy with filler keeps its source,
// as does a source that changed while it was copied; a healthy Move deletes its source and says
// nothing more.
TEST_F(Hunt, TheEndOfAMoveSaysHowManySourcesItKeptAndWhy) {
    app::LangTexts[lang::MoveKeptSources] = "294 %1 %2";
    const std::size_t block = app::ReadBuffer.size();
    files.addFile("e:\\bad.bin", patterned(4 * block, 31)).markUnreadable("e:\\bad.bin", block + 3, 1);
    files.addFile("e:\\changes.bin", patterned(4 * block, 32));
    files.addFile("e:\\good.bin", patterned(4 * block, 33));
    {
        GatedFiles hooked(files, "e:\\changes.bin", 3 * block);
        os::Scoped<os::Files> scoped(hooked);
        wholeMediumPage("C:\\out\\", true);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(hooked.gate.reached());
        files.addFile("e:\\changes.bin", patterned(4 * block, 34));
        hooked.gate.release();
        finish();
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"294 1 1"});
    EXPECT_TRUE(files.has("e:\\bad.bin") && files.has("e:\\changes.bin"));
    EXPECT_FALSE(files.has("e:\\good.bin"));

    files.addFile("C:\\data\\good.bin", patterned(4 * block, 35));
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\data\\good.bin");
    form->Edit2->setText("C:\\out\\one.bin");
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    EXPECT_FALSE(files.has("C:\\data\\good.bin"));
}

// An imaging job resumed from a medium that holds fewer sectors now than were imaged already is
// refused with both figures: nothing is read or written and the job stays listed, never ended as
// done.
TEST_F(Hunt, AnImageResumedFromAMediumSmallerThanItsPointIsRefused) {
    app::LangTexts[lang::MediumSmallerThanPoint] = "296 %1 %2 %3";
    volumes.drive('E').setGeometry(SectorBytes, 4, 8, 0); // 32 sectors
    files.addFile(ImagePath, driveBytes(driveE(), 0, 64 * SectorBytes));
    const auto job = fileJob("EE", ImagePath, 64, 200);
    files.addFile(JobPath, recordsFile(std::vector{job}));
    const std::string image = files.contents(ImagePath);
    open(form->SpeedButton4);
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"296 E: 32 64"});
    EXPECT_TRUE(files.contents(ImagePath) == image);
    EXPECT_EQ(storedJobs(), std::vector{job});
}

// A job that met unreadable blocks and is stopped while its worker is still in its last read,
// on a disk that has just become full: the worker still hands its job back, and the stop says
// that the job could not be stored, naming the job list; nothing is lost in silence.
TEST_F(Hunt, AStopOnAFullDiskAfterUnreadableBlocksIsSaidAndNotLost) {
    const std::size_t block = app::ReadBuffer.size();
    files.addFile("C:\\data\\src.bin", patterned(4 * block, 41)).markUnreadable("C:\\data\\src.bin", 5, 1);
    {
        GatedFiles hooked(files, "C:\\data\\src.bin", 3 * block);
        os::Scoped<os::Files> scoped(hooked);
        copyPage("C:\\data\\src.bin", "C:\\out\\dst.bin", false);
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(hooked.gate.reached());
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        files.setFreeSpace(0);
        backend.clearRecords();
        hooked.gate.release();
        finish();
    }
    files.setFreeSpace(std::nullopt);
    const auto shown = messageTexts();
    const auto said = std::find_if(shown.begin(), shown.end(), [](const std::string& text) {
        return text.rfind(langText(lang::JobNotStored) + "\r\r", 0) == 0;
    });
    ASSERT_NE(said, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_NE(said->find("databaza.qrv"), std::string::npos);
    EXPECT_TRUE(form->SpeedButton4->enabled()) << "the menu stays locked";
}

// A Move deletes only the source the job began with. A letter given to another medium or folder
// during the copy (a clone of the medium put in, a SUBST made anew over a folder that holds the
// same bytes) makes the source's name stand for another file: that file is no part of the job
// and stays, as does the source, which is now elsewhere.
TEST_F(Hunt, AMoveDeletesNoFileThatTheSourcesLetterNamesOnlySinceTheCopyBegan) {
    app::LangTexts[lang::MoveKeptSources] = "294 %1 %2";
    const std::size_t block = app::ReadBuffer.size();
    const std::string data = patterned(3 * block, 61);
    struct Case {
        const char* name;
        std::function<void(os::fake::FakeFiles&)> before, change;
        std::vector<std::string> kept; // the source as the job began and what its name stands for now
    } cases[] = {
        {"a clone of the medium put in under the letter",
         [&](os::fake::FakeFiles& f) { f.addFile("E:\\src.bin", data).setVolumeSerial('E', 0x5678); },
         [](os::fake::FakeFiles& f) { f.setVolumeSerial('E', 0x7777); },
         {"E:\\src.bin"}},
        {"the SUBST letter made anew over another folder with the same bytes",
         [&](os::fake::FakeFiles& f) {
             f.addFile("C:\\work\\src.bin", data)
                 .addFile("C:\\backup\\src.bin", data)
                 .mapLetter('E', "C:\\work");
         },
         [](os::fake::FakeFiles& f) { f.mapLetter('E', "C:\\backup"); },
         {"C:\\work\\src.bin", "C:\\backup\\src.bin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(files);
        GatedFiles hooked(files, "E:\\src.bin", 2 * block);
        {
            os::Scoped<os::Files> scoped(hooked);
            copyPage("E:\\src.bin", "C:\\out\\dst.bin", true);
            backend.clearRecords();
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            ASSERT_TRUE(hooked.gate.reached());
            c.change(files);
            hooked.gate.release();
            finish();
        }
        EXPECT_TRUE(files.contents("C:\\out\\dst.bin") == data);
        for (const auto& path : c.kept)
            EXPECT_TRUE(files.has(path) && files.contents(path) == data) << path << " was deleted";
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"294 0 1"});
        form->CheckBox1->setChecked(false);
        files.deleteFile("C:\\out\\dst.bin");
        for (const auto& path : c.kept)
            files.deleteFile(path);
    }
}

// The start's questions wait for the user, who may meanwhile give a letter another meaning. A
// target that, by the answer, names the source itself (its SUBST letter made anew over the
// source's medium) is refused as the same file: the answer was about another file, and the source
// is neither emptied by a new job nor written over by a resumed one.
TEST_F(Hunt, ATargetThatNamesTheSourceOnlyByTheAnswerToAQuestionIsRefused) {
    const std::string data = patterned(4096, 71);
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume ? "a resumed job" : "a new job");
        files.addFile("E:\\a.bin", data)
            .addFile("C:\\other\\a.bin", patterned(resume ? 512 + 2048 : 100, 72));
        files.mapLetter('F', "C:\\other");
        volumes.addDrive('F').setSpaceInBytes(1 << 30, 1 << 30);
        files.addFile(JobPath, recordsFile(std::vector{fileJob("E:\\a.bin", "F:\\a.bin", 512, 4096)}));
        bool remapped = false;
        backend.onMessageBox = [&](const std::string& text) {
            if (remapped || text != langText(lang::TargetExists)) return;
            remapped = true;
            files.mapLetter('F', "E:\\");
        };
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes, vcl::mrYes, vcl::mrYes});
        if (resume) {
            open(form->SpeedButton4);
            ASSERT_TRUE(form->SpeedButton20->handleClick());
        } else {
            copyPage("E:\\a.bin", "F:\\a.bin", false);
            ASSERT_TRUE(form->SpeedButton13->handleClick());
        }
        finish();
        backend.onMessageBox = nullptr;
        ASSERT_TRUE(remapped) << "the start asked whether to go on into the target";
        EXPECT_TRUE(files.contents("E:\\a.bin") == data) << "the source was written";
        const auto shown = messageTexts();
        EXPECT_NE(std::find(shown.begin(), shown.end(), langText(lang::SameSourceAndTarget)),
                  shown.end())
            << ::testing::PrintToString(shown);
        EXPECT_FALSE(form->SpeedButton14->enabled()) << "a job runs";
        EXPECT_EQ(storedJobs().size(), 1u) << "the refused resume is still listed";
        files.deleteFile("C:\\other\\a.bin");
    }
}

// A resumed image job asks about the medium in its drive, and waits for the answer: a medium
// changed meanwhile is not the one the answer was about. Its sectors are neither appended to an
// image of another medium nor written over: the start asks again, naming the medium in the drive
// now, and No leaves the drive, the image and the job as they were.
TEST_F(Hunt, AMediumChangedWhileAnImageResumeAsksIsAskedAboutAgain) {
    app::LangTexts[lang::AskWriteOntoMedium] = "283 %1|%2|%3|%4";
    app::LangTexts[lang::AskImageOtherMedium] = "297 %1|%2|%3|%4";
    struct Case {
        const char* name;
        bool toDrive;
        int askedFirst; // the box at which the medium is changed
        std::string askedAgain;
    } cases[] = {
        {"imaging, changed at the question on the existing image", false, lang::ImageExists,
         "297 E:|OTHER|100|32"},
        {"writing back, changed at the question on the medium", true, lang::AskWriteOntoMedium,
         "283 E:|OTHER|100|32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(SectorBytes, 4, 25, 0);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x11}));
        const std::string image =
            c.toDrive ? patterned(100 * SectorBytes, 73) : driveBytes(driveE(), 0, 32 * SectorBytes);
        files.addFile(ImagePath, image);
        const auto job = c.toDrive ? fileJob(ImagePath, "EE", 32, 100) : fileJob("EE", ImagePath, 32, 100);
        files.addFile(JobPath, recordsFile(std::vector{job}));
        const std::string firstBox =
            c.askedFirst == lang::ImageExists ? langText(c.askedFirst) : "283 E:|DATA|100|32";
        bool changed = false;
        backend.onMessageBox = [&](const std::string& text) {
            if (changed || text != firstBox) return;
            changed = true;
            driveE().setIdentity(0x9999, "OTHER", "FAT32");
            driveE().setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x33}));
        };
        open(form->SpeedButton4);
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes, vcl::mrNo}); // go on; No to the medium put in
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        backend.onMessageBox = nullptr;
        const auto shown = messageTexts();
        ASSERT_TRUE(changed) << ::testing::PrintToString(shown);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.askedAgain), shown.end())
            << ::testing::PrintToString(shown);
        EXPECT_TRUE(driveBytes(driveE(), 0, 100 * SectorBytes) == std::string(100 * SectorBytes, '\x33'))
            << "the medium put in was written";
        EXPECT_TRUE(files.contents(ImagePath) == image) << "the image took sectors of another medium";
        EXPECT_EQ(storedJobs(), std::vector{job});
    }
}

// A stop pressed once an image's steps are all done, while the worker waits for the main thread
// to begin its end, stores the job at the hand-back: as a drive job ("EE"), also when unreadable
// sectors were met, never with the one letter that the summary and the offer name the drive by,
// which the job list would read as a file in the current folder.
TEST_F(Hunt, AnImageStoppedAtItsHandBackIsStoredAsADriveJob) {
    driveE().markUnreadable(10 * SectorBytes, 1);
    ReadGate gate(96 * SectorBytes); // the last step of 100 sectors begins at sector 96
    GatedVolumes gated(volumes, gate);
    os::Scoped<os::RawVolumes> slot(gated);
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(gate.reached());
    vcl::runPostedCalls();
    gate.release();
    // The last step's gauge, then the end's first call, which waits for the main thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (vcl::postedCalls() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(vcl::postedCalls(), 2u);
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    const auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Source, "EE");
    EXPECT_EQ(jobs[0].Target, ImagePath);
}

// The close icon holds a running job while it asks whether to end the program. A job the user
// paused stays paused while the question is open (its medium may be out of its drive just
// then), and is still paused after No.
TEST_F(Hunt, TheCloseIconLeavesAPausedJobPausedWhileItAsks) {
    files.addFile("C:\\data\\src.bin", patterned(20 * 512, 81));
    copyPage("C:\\data\\src.bin", "C:\\out\\dst.bin", false);
    form->SpeedButton14->setEnabled(true);
    ASSERT_TRUE(form->SpeedButton14->handleClick()); // the job begins paused
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_EQ(form->SpeedButton14->caption(), langText(lang::Continue));
    std::optional<std::string> captionAsked;
    backend.onMessageBox = [&](const std::string&) { captionAsked = form->SpeedButton14->caption(); };
    bool ended = false;
    process.onExit = [&](int) { ended = true; };
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->Image2->handleClick());
    process.onExit = nullptr;
    backend.onMessageBox = nullptr;
    ASSERT_FALSE(ended);
    ASSERT_TRUE(captionAsked.has_value()) << "the close icon asked nothing";
    EXPECT_EQ(*captionAsked, langText(lang::Continue))
        << "the paused job ran while the question was open";
    EXPECT_EQ(form->SpeedButton14->caption(), langText(lang::Continue)) << "the job runs after No";
    EXPECT_FALSE(files.has("C:\\out\\dst.bin") && files.contents("C:\\out\\dst.bin").size() > 0)
        << "the paused job copied";
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
}

// The whole-medium start checks and probes its target folder, then asks about its medium when
// the damaged-media list names it, and waits for the answer. A folder whose letter stands for
// another one by then (a SUBST made anew) was neither checked nor probed, nor asked about: no
// file is written there, and the job ends saying that the folder's name stands elsewhere now.
TEST_F(Hunt, AWholeMediumFolderMovedWhileTheStartAsksIsNotWritten) {
    app::LangTexts[lang::TargetFolderMoved] = "292 %1";
    files.addFile("E:\\e1.bin", patterned(3000, 85));
    files.addFolder("C:\\one\\out").addFile("C:\\two\\out\\e1.bin", "the only copy of something");
    files.mapLetter('F', "C:\\one");
    volumes.addDrive('F').setIdentity(0x4321, "USB", "FAT32").setSpaceInBytes(1 << 30, 1 << 30);
    files.addFile(DrivePath,
                  recordsFile(std::vector<engines::TDriveRecord>{{std::to_string(0x4321), "USB", ""}}));
    bool moved = false;
    backend.onMessageBox = [&](const std::string& text) {
        if (moved || text != langText(lang::TargetMediumListed)) return;
        moved = true;
        files.mapLetter('F', "C:\\two");
    };
    wholeMediumPage("F:\\out\\", false);
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    backend.onMessageBox = nullptr;
    const auto shown = messageTexts();
    ASSERT_TRUE(moved) << ::testing::PrintToString(shown);
    EXPECT_TRUE(files.contents("C:\\two\\out\\e1.bin") == "the only copy of something")
        << "the other folder was written";
    EXPECT_EQ(shown.back(), langText(lang::MediumCopyCannotGoOn) + "\r\r292 F:\\out\\");
}
