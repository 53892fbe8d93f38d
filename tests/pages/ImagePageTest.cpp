// The disk-image page through the real main window: the direction buttons, the extension of the
// save dialog, the checks of both directions in order, and the two workers over the fake drives.
#include "ImageFixture.h"

#include "engines/ImageJobs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace pages_test;

namespace {

// zeros returns n NUL bytes, the content expected where filler 0 replaced an unreadable sector.
std::string zeros(std::size_t n) {
    return std::string(n, '\0');
}

// recordsOf forwards to recordsFile, which builds the contents of the drive-list file from
// records.
std::string recordsOf(const std::vector<engines::TDriveRecord>& records) {
    return recordsFile(records);
}

// listing fills only Serial and a fixed label; serials are decimal strings, so serial 0x1234 is
// listed as "4660".
engines::TDriveRecord listing(const std::string& serial) {
    engines::TDriveRecord r;
    r.Serial = serial;
    r.VolumeLabel = "x";
    return r;
}

} // namespace

// ---- the page ----------------------------------------------------------------------------------

TEST_F(ImageFixture, TheDirectionButtonsBoldTheChosenOneAndTheLayoutChoosesDriveToImage) {
    // Opening the page chooses drive to image: that button is bold, the other plain, and the
    // captions come from texts 144 and 54.
    open(form->SpeedButton8);
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->SpeedButton33->font().style(), vcl::TFontStyles{});
    EXPECT_EQ(form->Label6->caption(), langText(144));
    EXPECT_EQ(form->Label2->caption(), langText(54));

    // Clicking the other direction moves the bold and switches the captions to texts 145 and 146.
    ASSERT_TRUE(form->SpeedButton33->handleClick());
    EXPECT_EQ(form->SpeedButton33->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{});
    EXPECT_EQ(form->Label6->caption(), langText(145));
    EXPECT_EQ(form->Label2->caption(), langText(146));

    // Leaving the page and opening it again brings back drive to image, whichever direction was
    // chosen before.
    open(form->SpeedButton1);
    open(form->SpeedButton8);
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->Label6->caption(), langText(144));
}

TEST_F(ImageFixture, TheExtensionFollowsTheFilterEntryOnlyUnderThePagesFilter) {
    open(form->SpeedButton8);
    auto& dialog = *form->SaveDialog1;
    // ImageExt carries over from case to case, so the order ".iso", ".iso", ".ima", ".ima" shows
    // each entry setting it, not a value left from an earlier case.
    struct Case {
        int index;
        const char* after;
    } cases[] = {{2, ".iso"}, {3, ".iso"}, {1, ".ima"}, {0, ".ima"}};
    for (const auto& c : cases) {
        dialog.setFilterIndex(c.index);
        ASSERT_TRUE(dialog.handleSelectionChange("C:\\img\\x"));
        EXPECT_EQ(app::ImageExt, c.after) << "filter entry " << c.index;
    }

    // Picking the entry alone is no selection; the browse icon appends the extension chosen with
    // the last selection to a name without an image ending.
    backend.answerDialog({std::string("C:\\img\\disk"), 2});
    // ImageExt still holds ".ima" from the last loop case, so ".ima" is appended even though the
    // dialog answered with entry 2.
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.ima");
    // A selection change under entry 2 sets ImageExt to ".iso", which the next browse appends.
    dialog.setFilterIndex(2);
    ASSERT_TRUE(dialog.handleSelectionChange("C:\\img\\x"));
    backend.answerDialog({std::string("C:\\img\\disk"), {}});
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.iso");
    // A name that already has an image ending is kept as it is and gets no ".iso".
    backend.answerDialog({std::string("C:\\img\\disk.ima"), {}});
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.ima");

    // Under the copy-files page's filter the event changes nothing.
    open(form->SpeedButton1);
    // On the image page, entry 1 would set ".ima"; here ImageExt stays ".iso".
    dialog.setFilterIndex(1);
    ASSERT_TRUE(dialog.handleSelectionChange("C:\\x"));
    EXPECT_EQ(app::ImageExt, ".iso");
}

// ---- the checks, drive to image file -------------------------------------------------------------

TEST_F(ImageFixture, AnAudioCdIsRefusedInAnyCaseOfLabelAndFileSystem) {
    // Only the pair "Audio CD" label and CDFS file system is refused, with any letter case in
    // either; a UDF disc or another label goes on to the empty-name refusal, message 133.
    struct Case {
        const char* label;
        const char* fileSystem;
        bool refused;
    } cases[] = {{"Audio CD", "CDFS", true},
                 {"AUDIO CD", "cdfs", true},
                 {"audio cd", "CdFs", true},
                 {"Audio CD", "UDF", false},
                 {"Data CD", "CDFS", false}};
    for (const auto& c : cases) {
        volumes.addDrive('D').setIdentity(0x9ABC, c.label, c.fileSystem).setGeometry(2048, 1, 10, 0);
        imagePage('D', "");
        // Records are cleared before the click so messageTexts holds only the messages of this
        // start.
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        // Past the audio check the empty file name is the next refusal.
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(c.refused ? 223 : 133)})
            << c.label << " / " << c.fileSystem;
        EXPECT_FALSE(jobRunsOrRan());
    }
}

// Each case passes every check before the one it fails: first the empty name, then an image on E
// itself in either letter case, then the network path, then the missing folder.
TEST_F(ImageFixture, TheChecksOfDriveToImageRefuseInOrder) {
    struct Case {
        const char* name;
        std::string file;
        int message;
    } cases[] = {
        {"no file named", "", 133},
        {"image on the imaged drive", "E:\\e.ima", 135},
        {"the same in small letters", "e:\\e.ima", 135},
        // A network path's first character taken as the drive gives no free space at all.
        {"network path", "\\\\server\\share\\e.ima", 147},
        {"folder of the image missing", "C:\\none\\e.ima", 134},
    };
    for (const auto& c : cases) {
        imagePage('E', c.file);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(c.message)}) << c.name;
        EXPECT_FALSE(jobRunsOrRan()) << c.name;
    }
}

TEST_F(ImageFixture, FreeSpaceExactlyTheVolumeSizePassesAndOneByteLessIsRefused) {
    // One-byte sectors on the image's drive, so its free space can be one byte short.
    const std::uint32_t volume = 100 * SectorBytes;
    // The case one byte short runs first: it is refused with message 147 and the old file is
    // untouched; with free space equal to the volume size, the start goes on.
    for (std::uint32_t free : {volume - 1, volume}) {
        volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(1, 1, 1000000, free);
        // A file already at ImagePath makes a passing start ask question 179, answered yes, so the
        // overwrite question alone shows that the space check was passed.
        files.addFile(ImagePath, "old");
        imagePage();
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        if (free < volume) {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(147)});
            EXPECT_EQ(files.contents(ImagePath), "old");
        } else {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(179)});
            EXPECT_EQ(files.contents(ImagePath).size(), volume);
        }
    }
}

TEST_F(ImageFixture, AMediumListedTwiceIsAskedTwiceAndNoToEitherEndsTheStart) {
    // C holds the image; its serial 0x1234 is 4660.
    files.addFile(DrivePath, recordsOf({listing("4660"), listing("99"), listing("4660")}));
    struct Case {
        std::vector<int> answers;
        std::size_t asked;
        bool starts;
    } cases[] = {
        {{vcl::mrNo}, 1, false}, {{vcl::mrYes, vcl::mrNo}, 2, false}, {{vcl::mrYes, vcl::mrYes}, 2, true}};
    for (const auto& c : cases) {
        // Deleting the image each round keeps question 179 out, so every question shown is 178,
        // once per listing of this medium.
        files.deleteFile(ImagePath);
        imagePage();
        backend.clearRecords();
        for (int answer : c.answers)
            backend.answerMessages({answer});
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>(c.asked, langText(178)));
        EXPECT_EQ(files.has(ImagePath), c.starts);
        EXPECT_TRUE(backend.unexpected().empty());
    }
}

// Answering No to question 179 leaves the file as it was and starts no job.
TEST_F(ImageFixture, AnExistingImageIsAskedAboutAndNoKeepsIt) {
    files.addFile(ImagePath, "kept");
    imagePage();
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(179)});
    EXPECT_EQ(files.contents(ImagePath), "kept");
    EXPECT_FALSE(jobRunsOrRan());
}

TEST_F(ImageFixture, AVolumeWhoseSectorsDoNotFitThirtyTwoBitsIsRefused) {
    // 2^32 sectors is one more than the largest 32-bit count, so the start refuses with message
    // 229 and creates no file.
    driveE().setSize(std::uint64_t{1} << 41); // 2^32 sectors
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(229)});
    EXPECT_FALSE(files.has(ImagePath));
}

// ---- the worker ImageEx --------------------------------------------------------------------------

TEST_F(ImageFixture, ImagingCopiesEverySectorInStepsAndEndsAtTheNextStepAboveTheSize) {
    imagePage();
    startAndFinish();
    EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 100 * SectorBytes)) << volumes.toString();
    EXPECT_EQ(engines::CopyJob.Source, "EE");
    EXPECT_EQ(engines::CopyJob.Target, ImagePath);
    EXPECT_EQ(engines::CopyJob.Size, 100u);
    // Position advances a whole step at a time, 32 sectors, so after 32, 64 and 96 it ends at 128,
    // not at the size of 100.
    EXPECT_EQ(engines::CopyJob.Position, 128u);
    // After a clean run the gauge stands at 100, start is enabled again, stop is disabled and the
    // marker is not set.
    EXPECT_EQ(form->Gauge1->progress(), 100);
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->SpeedButton14->enabled());
    EXPECT_TRUE(form->SpeedButton1->enabled());
    EXPECT_FALSE(engines::MarkerSet());
    // Three whole steps and the last four sectors.
    std::vector<std::string> reads;
    for (const auto& line : volumes.log())
        if (line.rfind("read ", 0) == 0) reads.push_back(line);
    // 100 sectors in steps of 32 sectors of 512 bytes make three reads of 16384 bytes and a last
    // one of 4 sectors, 2048 bytes.
    EXPECT_EQ(reads, (std::vector<std::string>{"read 16384", "read 16384", "read 16384", "read 2048"}));
}

TEST_F(ImageFixture, TheImageHoldsTheWholeVolumeTheSystemReportsAndTheClusterAreaWithout) {
    // Three sectors past the last whole cluster, as FAT leaves them.
    driveE().setSize(103 * SectorBytes);
    imagePage();
    startAndFinish();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 103 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Size, 103u);

    // With no length reported, the worker takes the cluster area, 100 sectors, and leaves the
    // three trailing sectors out.
    struct NoLength : RawVolumesWrapper {
        using RawVolumesWrapper::RawVolumesWrapper;
        std::optional<std::uint64_t> volumeLength(char) override { return std::nullopt; }
    } noLength(volumes);
    os::Scoped<os::RawVolumes> slot(noLength);
    imagePage();
    // The image from the first run still exists, so the overwrite question is answered yes.
    backend.answerMessages({vcl::mrYes});
    startAndFinish();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 100 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Size, 100u);
}

TEST_F(ImageFixture, AStepWithOneUnreadableSectorLosesExactlyThatSectorToTheFiller) {
    struct Case {
        int filler;
        std::string (*sector)();
    } cases[] = {{0, [] { return zeros(SectorBytes); }},
                 {3, [] {
                      std::string s(reinterpret_cast<const char*>(app::PatternBlock.data()), SectorBytes);
                      return s;
                  }}};
    // One unreadable byte in sector 40 spoils the read of its whole step, yet only sector 40 is
    // lost: filler 0 gives zeros, filler 3 gives the pattern block.
    driveE().markUnreadable(40 * SectorBytes + 100, 1);
    for (const auto& c : cases) {
        app::Settings[0] = static_cast<std::uint8_t>(c.filler);
        // Deleting the image keeps the overwrite question out, so no answer needs to be queued.
        files.deleteFile(ImagePath);
        imagePage();
        startAndFinish();
        std::string expected = driveBytes(driveE(), 0, 100 * SectorBytes);
        expected.replace(40 * SectorBytes, SectorBytes, c.sector());
        EXPECT_EQ(files.contents(ImagePath), expected) << "filler " << c.filler;
        // Any sector replaced by filler sets the marker.
        EXPECT_TRUE(engines::MarkerSet());
        // The marker names the imaged drive alone as the source.
        EXPECT_EQ(engines::CopyJob.Source, "E");
    }
}

TEST_F(ImageFixture, AResumeWritesOnFromTheStoredPositionAndKeepsWhatIsBefore) {
    // The file holds 64 sectors of 'k' and 10 more bytes; resuming at 64 writes sectors 64 to 99
    // from there on, so those 10 bytes are overwritten and the first 64 sectors are kept.
    const std::string before(64 * SectorBytes, 'k');
    files.addFile(ImagePath, before + std::string(10, 'x'));
    imagePage();
    engines::CopyJob.Source = "EE"; // the job as the job list loads it
    engines::CopyJob.Target = ImagePath;
    engines::CopyJob.Position = 64;
    backend.answerMessages({vcl::mrYes});
    // Imagg with SpeedButton5 as the sender takes the resume path; it asks question 179 about the
    // existing file, answered yes.
    form->Imagg(form->SpeedButton5);
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(179)});
    EXPECT_EQ(files.contents(ImagePath), before + driveBytes(driveE(), 64 * SectorBytes, 36 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Position, 128u);
}

TEST_F(ImageFixture, AResumeAtOrPastTheSizeReadsNothingAndEndsAtOnce) {
    // Positions at the size, at the step boundary and far past it each end at once: nothing is
    // read, the file stays as it was and Position is unchanged.
    for (std::uint32_t position : {100u, 128u, 4096u}) {
        files.addFile(ImagePath, "as it was");
        imagePage();
        engines::CopyJob.Source = "EE";
        engines::CopyJob.Target = ImagePath;
        engines::CopyJob.Position = position;
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        const auto logBefore = volumes.log().size();
        form->Imagg(form->SpeedButton5);
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(179)}) << "the resume started";
        EXPECT_EQ(files.contents(ImagePath), "as it was");
        // Only the log lines added during this resume are checked, none of which may begin with
        // "read".
        for (std::size_t i = logBefore; i < volumes.log().size(); ++i)
            EXPECT_NE(volumes.log()[i].rfind("read", 0), 0u) << volumes.log()[i];
        EXPECT_TRUE(form->SpeedButton13->enabled());
        EXPECT_FALSE(form->SpeedButton14->enabled());
        EXPECT_EQ(engines::CopyJob.Position, position);
    }
}

TEST_F(ImageFixture, ADriveWithoutAMediumLeavesAnEmptyImage) {
    // Without a medium the size is 0, so the image is created empty and no message comes up.
    driveE().removeMedium();
    imagePage();
    startAndFinish();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(files.contents(ImagePath), "");
    EXPECT_EQ(engines::CopyJob.Size, 0u);
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

// A raw volume whose reads from one offset on wait until the test lets them go.
class GatedReads : public RawVolumesWrapper {
  public:
    // from_ is the byte offset from which reads block at the gate.
    GatedReads(os::fake::FakeDrives& drives, std::uint64_t from) : RawVolumesWrapper(drives), from_(from) {}
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        // Gated remembers the last seek offset, because a read carries no offset of its own to
        // compare with from_.
        struct Gated : os::RawVolume {
            GatedReads& gate;
            std::unique_ptr<os::RawVolume> inner;
            std::uint64_t at = 0;
            Gated(GatedReads& g, std::unique_ptr<os::RawVolume> v) : gate(g), inner(std::move(v)) {}
            bool seek(std::uint64_t offset) override {
                at = offset;
                return inner->seek(offset);
            }
            bool read(void* b, std::uint32_t n, std::uint32_t& done) override {
                // Reads before from_ pass straight through; the first read at or past it blocks
                // the worker's thread until release.
                if (at >= gate.from_) gate.wait();
                return inner->read(b, n, done);
            }
            bool write(const void* b, std::uint32_t n, std::uint32_t& done) override {
                return inner->write(b, n, done);
            }
        };
        auto inner = drives_.open(letter, access);
        // A volume that fails to open stays failed, with no gate around it.
        if (!inner) return nullptr;
        return std::make_unique<Gated>(*this, std::move(inner));
    }
    // Waits until a read stands at the gate, running the calls the worker posts meanwhile.
    bool reached() {
        // Up to 10000 waits of 1 ms, about ten seconds, before reached gives up and returns false.
        for (int i = 0; i < 10000; ++i) {
            vcl::runPostedCalls();
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return waiting_; })) return true;
        }
        return false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        // Once open_ is set it never goes back, so every later read passes as well.
        open_ = true;
        changed_.notify_all();
    }

  private:
    void wait() {
        std::unique_lock lock(mutex_);
        // waiting_ is set and signalled under the lock, so reached sees it even if its wait began
        // before.
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    std::uint64_t from_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false, open_ = false;
};

TEST_F(ImageFixture, StopMidwayStoresTheJobWithThePositionReached) {
    // With the gate at sector 64, the steps starting at 0 and 32 are read freely and the worker
    // blocks at the third; stop is clicked while it waits.
    GatedReads gate(volumes, 64 * SectorBytes);
    os::Scoped<os::RawVolumes> slot(gate);
    // The unreadable sector 10 sets the marker before the stop, so the test shows that the stored
    // job keeps Source "EE" even so.
    driveE().markUnreadable(10 * SectorBytes, 1);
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
    // The stored Position is 64, where the step in hand began, although the file already holds
    // that step, 96 sectors in all.
    EXPECT_EQ(jobs[0].Position, 64u);
    EXPECT_EQ(jobs[0].Size, 100u);
    // The worker finished the step in hand and stopped there.
    std::string expected = driveBytes(driveE(), 0, 96 * SectorBytes);
    expected.replace(10 * SectorBytes, SectorBytes, zeros(SectorBytes));
    EXPECT_EQ(files.contents(ImagePath), expected);
    // With the marker set, the job the stop handler stores keeps its drive side whole.
    EXPECT_TRUE(engines::MarkerSet());
    EXPECT_EQ(engines::CopyJob.Source, "EE");
}

// ---- image file to drive -------------------------------------------------------------------------

TEST_F(ImageFixture, TheChecksOfImageToDriveRefuseInOrder) {
    // big.ima is one byte larger than the 100-sector volume; on-e.ima lies on E and is named with
    // a small letter in its case.
    files.addFile("C:\\img\\big.ima", std::string(100 * SectorBytes + 1, 'b'));
    files.addFile("E:\\on-e.ima", "e");
    files.addFile(ImagePath, std::string(100 * SectorBytes, 'i'));
    struct Case {
        const char* name;
        std::string file;
        int message;
    } cases[] = {
        {"no file named", "", 148},
        {"image missing", "C:\\img\\none.ima", 148},
        {"image on the written drive", "e:\\on-e.ima", 135},
        {"volume one byte smaller than the image", "C:\\img\\big.ima", 149},
    };
    for (const auto& c : cases) {
        imageToDrivePage('E', c.file);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(c.message)}) << c.name;
        EXPECT_FALSE(jobRunsOrRan()) << c.name;
    }
    // No audio-CD check and no question about the existing file in this direction; E's medium
    // is the one written, and it is listed.
    files.addFile(DrivePath, recordsOf({listing("22136")}));
    imageToDrivePage('E', ImagePath);
    backend.clearRecords();
    // Answering No to question 178 about the listed medium ends the start before any job runs.
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(178)});
    EXPECT_FALSE(jobRunsOrRan());
}

TEST_F(ImageFixture, AnImageExactlyAsLargeAsTheVolumeIsWrittenWhole) {
    std::string image;
    // The bytes follow a pattern that does not repeat at the sector size, so a sector written in
    // the wrong place would show.
    for (std::uint32_t i = 0; i < 100 * SectorBytes; ++i)
        image += static_cast<char>(i * 7 / 3);
    files.addFile(ImagePath, image);
    imageToDrivePage('E', ImagePath);
    startAndFinish();
    EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
    EXPECT_EQ(driveBytes(driveE(), 0, image.size()), image);
    EXPECT_EQ(engines::CopyJob.Source, ImagePath);
    EXPECT_EQ(engines::CopyJob.Target, "EE");
    EXPECT_EQ(engines::CopyJob.Size, 100u);
    // Every sector read and wrote, so the marker stays unset.
    EXPECT_FALSE(engines::MarkerSet());
}

TEST_F(ImageFixture, ATrailingPartOfASectorIsNotWrittenAndAnUnreadableSectorBecomesFiller) {
    // 40 sectors and 100 bytes: the 100 trailing bytes are not written and Size counts 40; the two
    // unreadable bytes in sector 33 turn that sector into zeros; sectors 40 to 99 keep what they
    // held before.
    const std::string image(40 * SectorBytes + 100, 'w');
    files.addFile(ImagePath, image);
    files.markUnreadable(ImagePath, 33 * SectorBytes + 5, 2);
    const std::string before = driveBytes(driveE(), 0, 100 * SectorBytes);
    imageToDrivePage('E', ImagePath);
    startAndFinish();
    std::string expected = before;
    expected.replace(0, 40 * SectorBytes, image.substr(0, 40 * SectorBytes));
    expected.replace(33 * SectorBytes, SectorBytes, zeros(SectorBytes));
    EXPECT_EQ(driveBytes(driveE(), 0, 100 * SectorBytes), expected);
    EXPECT_EQ(engines::CopyJob.Size, 40u);
    EXPECT_TRUE(engines::MarkerSet());
    EXPECT_EQ(engines::CopyJob.Source, ImagePath); // the medium recorded is the one of the image
}

TEST_F(ImageFixture, AFailedWriteToTheDriveSetsTheMarker) {
    struct NoWrites : RawVolumesWrapper {
        using RawVolumesWrapper::RawVolumesWrapper;
        std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
            // Opening for writing fails while reads still work, so the worker cannot write; the
            // marker is set and start is enabled again.
            return access == os::VolumeAccess::Write ? nullptr : drives_.open(letter, access);
        }
    } noWrites(volumes);
    os::Scoped<os::RawVolumes> slot(noWrites);
    files.addFile(ImagePath, std::string(SectorBytes, 'w'));
    imageToDrivePage('E', ImagePath);
    startAndFinish();
    EXPECT_TRUE(engines::MarkerSet());
    EXPECT_TRUE(form->SpeedButton13->enabled());
}
