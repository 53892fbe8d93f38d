// The disk-image page through the real main window: the direction buttons, the extension of the
// save dialog, the checks of both directions in order, and the two workers over the fake drives.
#include "ImageFixture.h"
#include "lang/Index.h"

#include "engines/ImageJobs.h"
#include "tests/engines/JobsFixture.h"
#include "vcl/PCheck.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

using namespace pages_test;

namespace {

std::string zeros(std::size_t n) {
    return std::string(n, '\0');
}

std::string recordsOf(const std::vector<engines::TDriveRecord>& records) {
    return recordsFile(records);
}

engines::TDriveRecord listing(const std::string& serial) {
    engines::TDriveRecord r;
    r.Serial = serial;
    r.VolumeLabel = "x";
    return r;
}

} // namespace

// ---- the page ----------------------------------------------------------------------------------

TEST_F(ImageFixture, TheDirectionButtonsBoldTheChosenOneAndTheLayoutChoosesDriveToImage) {
    open(form->SpeedButton8);
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->SpeedButton33->font().style(), vcl::TFontStyles{});
    EXPECT_EQ(form->Label6->caption(), langText(lang::DriveToImageTitle));
    EXPECT_EQ(form->Label2->caption(), langText(lang::ImageFileLabel));

    ASSERT_TRUE(form->SpeedButton33->handleClick());
    EXPECT_EQ(form->SpeedButton33->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{});
    EXPECT_EQ(form->Label6->caption(), langText(lang::ImageToDriveTitle));
    EXPECT_EQ(form->Label2->caption(), langText(lang::SourceImageLabel));

    open(form->SpeedButton1);
    open(form->SpeedButton8);
    EXPECT_EQ(form->SpeedButton32->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_EQ(form->Label6->caption(), langText(lang::DriveToImageTitle));
}

TEST_F(ImageFixture, TheExtensionFollowsTheFilterEntryOnlyUnderThePagesFilter) {
    open(form->SpeedButton8);
    auto& dialog = *form->SaveDialog1;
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
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.ima");
    dialog.setFilterIndex(2);
    ASSERT_TRUE(dialog.handleSelectionChange("C:\\img\\x"));
    backend.answerDialog({std::string("C:\\img\\disk"), {}});
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.iso");
    backend.answerDialog({std::string("C:\\img\\disk.ima"), {}});
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_EQ(form->Edit2->text(), "C:\\img\\disk.ima");

    // Under the copy-files page's filter the event changes nothing.
    open(form->SpeedButton1);
    dialog.setFilterIndex(1);
    ASSERT_TRUE(dialog.handleSelectionChange("C:\\x"));
    EXPECT_EQ(app::ImageExt, ".iso");
}

// ---- the checks, drive to image file -------------------------------------------------------------

TEST_F(ImageFixture, AnAudioCdIsRefusedInAnyCaseOfLabelAndFileSystem) {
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
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        // Past the audio check the empty file name is the next refusal.
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(c.refused ? 223 : 133)})
            << c.label << " / " << c.fileSystem;
        EXPECT_FALSE(jobRunsOrRan());
    }
}

TEST_F(ImageFixture, TheChecksOfDriveToImageRefuseInOrder) {
    struct Case {
        const char* name;
        std::string file;
        int message;
    } cases[] = {
        {"no file named", "", lang::NoImageFileNamed},
        {"image on the imaged drive", "E:\\e.ima", lang::ImageOnChosenDrive},
        {"the same in small letters", "e:\\e.ima", lang::ImageOnChosenDrive},
        // A network path's first character taken as the drive gives no free space at all.
        {"network path", "\\\\server\\share\\e.ima", lang::NoRoomForImage},
        {"folder of the image missing", "C:\\none\\e.ima", lang::ImageNotCreated},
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
    for (std::uint32_t free : {volume - 1, volume}) {
        volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(1, 1, 1000000, free);
        files.addFile(ImagePath, "old");
        imagePage();
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        if (free < volume) {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::NoRoomForImage)});
            EXPECT_EQ(files.contents(ImagePath), "old");
        } else {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)});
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
        files.deleteFile(ImagePath);
        imagePage();
        backend.clearRecords();
        for (int answer : c.answers)
            backend.answerMessages({answer});
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>(c.asked, langText(lang::MediumToWriteListed)));
        EXPECT_EQ(files.has(ImagePath), c.starts);
        EXPECT_TRUE(backend.unexpected().empty());
    }
}

TEST_F(ImageFixture, AnExistingImageIsAskedAboutAndNoKeepsIt) {
    files.addFile(ImagePath, "kept");
    imagePage();
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)});
    EXPECT_EQ(files.contents(ImagePath), "kept");
    EXPECT_FALSE(jobRunsOrRan());
}

TEST_F(ImageFixture, AVolumeWhoseSectorsDoNotFitThirtyTwoBitsIsRefused) {
    driveE().setSize(std::uint64_t{1} << 41); // 2^32 sectors
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::VolumeTooLargeForImage)});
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
    EXPECT_EQ(engines::CopyJob.Position, 128u);
    EXPECT_EQ(form->Gauge1->progress(), 100);
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->SpeedButton14->enabled());
    EXPECT_TRUE(form->SpeedButton1->enabled());
    EXPECT_FALSE(engines::MarkerSet());
    // Three whole steps and the last four sectors.
    std::vector<std::string> reads;
    for (const auto& line : volumes.log())
        if (line.rfind("read ", 0) == 0) reads.push_back(line);
    EXPECT_EQ(reads, (std::vector<std::string>{"read 16384", "read 16384", "read 16384", "read 2048"}));
}

TEST_F(ImageFixture, TheImageHoldsTheWholeVolumeTheSystemReportsAndTheClusterAreaWithout) {
    // Three sectors past the last whole cluster, as FAT leaves them.
    driveE().setSize(103 * SectorBytes);
    imagePage();
    startAndFinish();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 103 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Size, 103u);

    struct NoLength : RawVolumesWrapper {
        using RawVolumesWrapper::RawVolumesWrapper;
        std::optional<std::uint64_t> volumeLength(char) override { return std::nullopt; }
    } noLength(volumes);
    os::Scoped<os::RawVolumes> slot(noLength);
    imagePage();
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
    driveE().markUnreadable(40 * SectorBytes + 100, 1);
    for (const auto& c : cases) {
        app::Settings[0] = static_cast<std::uint8_t>(c.filler);
        files.deleteFile(ImagePath);
        imagePage();
        startAndFinish();
        std::string expected = driveBytes(driveE(), 0, 100 * SectorBytes);
        expected.replace(40 * SectorBytes, SectorBytes, c.sector());
        EXPECT_EQ(files.contents(ImagePath), expected) << "filler " << c.filler;
        EXPECT_TRUE(engines::MarkerSet());
        // The marker names the imaged drive alone as the source.
        EXPECT_EQ(engines::CopyJob.Source, "E");
    }
}

TEST_F(ImageFixture, AResumeWritesOnFromTheStoredPositionAndKeepsWhatIsBefore) {
    const std::string before = driveBytes(driveE(), 0, 64 * SectorBytes); // taken of this medium
    files.addFile(ImagePath, before + std::string(10, 'x'));
    imagePage();
    engines::CopyJob.Source = "EE"; // the job as the job list loads it
    engines::CopyJob.Target = ImagePath;
    engines::CopyJob.Position = 64;
    engines::CopyJob.Size = 100;
    backend.answerMessages({vcl::mrYes});
    form->Imagg(form->SpeedButton5);
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)});
    EXPECT_EQ(files.contents(ImagePath), before + driveBytes(driveE(), 64 * SectorBytes, 36 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Position, 128u);
}

// The image holds the medium's 100 sectors: one shorter is gone on from where it ends.
TEST_F(ImageFixture, AResumeAtOrPastTheSizeReadsNothingAndEndsAtOnce) {
    const std::string whole(100 * SectorBytes, 'x');
    for (std::uint32_t position : {100u, 128u, 4096u}) {
        files.addFile(ImagePath, whole);
        imagePage();
        engines::CopyJob.Source = "EE";
        engines::CopyJob.Target = ImagePath;
        engines::CopyJob.Position = position;
        engines::CopyJob.Size = 100;
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        const auto logBefore = volumes.log().size();
        form->Imagg(form->SpeedButton5);
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)}) << "the resume started";
        EXPECT_TRUE(files.contents(ImagePath) == whole);
        for (std::size_t i = logBefore; i < volumes.log().size(); ++i)
            EXPECT_NE(volumes.log()[i].rfind("read", 0), 0u) << volumes.log()[i];
        EXPECT_TRUE(form->SpeedButton13->enabled());
        EXPECT_FALSE(form->SpeedButton14->enabled());
        EXPECT_EQ(engines::CopyJob.Position, position);
    }
}

TEST_F(ImageFixture, ADriveWithoutAMediumLeavesAnEmptyImage) {
    driveE().removeMedium();
    imagePage();
    startAndFinish();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(files.contents(ImagePath), "");
    EXPECT_EQ(engines::CopyJob.Size, 0u);
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

// A raw volume whose reads from one offset on wait at a gate until the test lets them go.
class GatedReads : public jobs_test::ReadGate, public GatedVolumes {
  public:
    GatedReads(os::fake::FakeDriveSet& drives, std::uint64_t from)
        : ReadGate(from), GatedVolumes(drives, *this) {}
};

TEST_F(ImageFixture, StopMidwayStoresTheJobWithThePositionReached) {
    GatedReads gate(volumes, 64 * SectorBytes);
    os::Scoped<os::RawVolumes> slot(gate);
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
    files.addFile("C:\\img\\big.ima", std::string(100 * SectorBytes + 1, 'b'));
    files.addFile("E:\\on-e.ima", "e");
    files.addFile(ImagePath, std::string(100 * SectorBytes, 'i'));
    struct Case {
        const char* name;
        std::string file;
        int message;
    } cases[] = {
        {"no file named", "", lang::ImageMissing},
        {"image missing", "C:\\img\\none.ima", lang::ImageMissing},
        {"image on the written drive", "e:\\on-e.ima", lang::ImageOnChosenDrive},
        {"volume one byte smaller than the image", "C:\\img\\big.ima", lang::VolumeSmallerThanImage},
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
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::MediumToWriteListed)});
    EXPECT_FALSE(jobRunsOrRan());
}

TEST_F(ImageFixture, AnImageExactlyAsLargeAsTheVolumeIsWrittenWhole) {
    std::string image;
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
    EXPECT_FALSE(engines::MarkerSet());
}

TEST_F(ImageFixture, ATrailingPartOfASectorIsNotWrittenAndAnUnreadableSectorBecomesFiller) {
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

namespace {

// A drive that takes no write that reaches sector `from` or beyond.
class RefusedWrites : public RawVolumesWrapper {
  public:
    RefusedWrites(os::fake::FakeDriveSet& drives, std::uint64_t from)
        : RawVolumesWrapper(drives), from_(from) {}
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        struct Refusing : os::RawVolume {
            std::unique_ptr<os::RawVolume> inner;
            std::uint64_t from, at = 0;
            Refusing(std::unique_ptr<os::RawVolume> v, std::uint64_t f) : inner(std::move(v)), from(f) {}
            bool seek(std::uint64_t offset) override {
                at = offset;
                return inner->seek(offset);
            }
            bool read(void* b, std::uint32_t n, std::uint32_t& done) override { return inner->read(b, n, done); }
            bool write(const void* b, std::uint32_t n, std::uint32_t& done) override {
                done = 0;
                return at + n <= from && inner->write(b, n, done);
            }
            bool allowExtendedAccess() override { return inner->allowExtendedAccess(); }
        };
        auto inner = drives_.open(letter, access);
        if (!inner) return nullptr;
        return std::make_unique<Refusing>(std::move(inner), from_ * SectorBytes);
    }

  private:
    std::uint64_t from_;
};

// The test's language texts carry no places; one of them is given its two.
void withPlaces(int entry) {
    app::LangTexts[entry] = langText(entry) + ": %1 from %2";
}

std::string varied(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 / 3 + 1);
    return s;
}

} // namespace

// A drive that could not be written is no damaged source: the job ends with its own message,
// neither as complete (no summary) nor with the offer, and with power-off ticked no medium is
// recorded and the computer stays on so that the message is read.
TEST_F(ImageFixture, AWriteBackThatTheDriveRefusesFromSector40EndsWithItsOwnMessageAndRecordsNoMedium) {
    RefusedWrites refused(volumes, 40);
    os::Scoped<os::RawVolumes> slot(refused);
    const std::string image = varied(100 * SectorBytes);
    files.addFile(ImagePath, image);
    const std::string listed = files.contents(DrivePath);
    const std::string before = driveBytes(driveE(), 0, 100 * SectorBytes);
    withPlaces(lang::DriveNotWritten);
    const std::string message = langText(lang::DriveNotWritten) + ": E: from 40";
    for (vcl::TPCheck* option : {form->checkbox6, form->CheckBox3}) {
        backend.clearRecords();
        form->checkbox6->setChecked(option == form->checkbox6);
        form->CheckBox3->setChecked(option == form->CheckBox3);
        imageToDrivePage('E', ImagePath);
        startAndFinish();
        backend.tick(*form->Timer2);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{message}) << option->name();
        EXPECT_EQ(backend.messages().at(0).type, vcl::mtError);
        EXPECT_EQ(files.contents(DrivePath), listed) << "no medium recorded";
        EXPECT_EQ(power.powerOffs(), 0);
        EXPECT_FALSE(engines::MarkerSet());
        EXPECT_EQ(driveBytes(driveE(), 0, 40 * SectorBytes), image.substr(0, 40 * SectorBytes));
        EXPECT_EQ(driveBytes(driveE(), 40 * SectorBytes, 60 * SectorBytes), before.substr(40 * SectorBytes));
        EXPECT_TRUE(form->SpeedButton13->enabled());
        EXPECT_FALSE(form->SpeedButton14->enabled());
        EXPECT_TRUE(form->SpeedButton1->enabled());
        EXPECT_FALSE(form->Timer2->enabled());
    }
}

// An image file that gives fewer bytes than its size (it shrank during the job) ends the
// write-back the same way.
TEST_F(ImageFixture, AnImageThatShrinksDuringTheWriteBackEndsWithItsOwnMessageNotAsComplete) {
    const std::string image = varied(50 * SectorBytes);
    files.addFile(ImagePath, image);
    jobs_test::HookedFiles hooked(files);
    hooked.hookedPath = ImagePath;
    hooked.openHook = [](std::unique_ptr<os::File> file) -> std::unique_ptr<os::File> {
        return std::make_unique<jobs_test::LongerFile>(std::move(file), 50 * SectorBytes);
    };
    os::Scoped<os::Files> slot(hooked);
    const std::string before = driveBytes(driveE(), 0, 100 * SectorBytes);
    withPlaces(lang::ImageShrank);
    form->CheckBox3->setChecked(true);
    imageToDrivePage('E', ImagePath);
    startAndFinish();
    backend.tick(*form->Timer2);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageShrank) + ": E: from 50"});
    EXPECT_EQ(driveBytes(driveE(), 0, 50 * SectorBytes), image);
    EXPECT_EQ(driveBytes(driveE(), 50 * SectorBytes, 50 * SectorBytes), before.substr(50 * SectorBytes));
    EXPECT_TRUE(form->CheckBox3->checked()) << "no summary was shown";
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

// The last sectors of an NTFS volume lie past its file system; they are read through a handle
// allowed the whole volume. Where the system refuses that, the image ends with the file system
// instead of turning those sectors into filler and the medium into a damaged one.
TEST_F(ImageFixture, SectorsPastTheFileSystemAreReadWithExtendedAccessAndWithoutItTheImageEndsBefore) {
    driveE().setSize(103 * SectorBytes).setFileSystemLength(100 * SectorBytes);
    imagePage();
    startAndFinish();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 103 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Size, 103u);
    EXPECT_FALSE(engines::MarkerSet());

    driveE().refuseExtendedAccess();
    imagePage();
    backend.answerMessages({vcl::mrYes});
    startAndFinish();
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 100 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Size, 100u);
    EXPECT_FALSE(engines::MarkerSet());
}

namespace {

// An image file of more than 4 GiB kept as the pieces written into it; the bytes not written
// read as their offset's pattern.
class SparseImage : public os::File {
  public:
    SparseImage(std::string path, std::uint64_t size, std::map<std::uint64_t, std::string>& pieces)
        : path_(std::move(path)), size_(size), pieces_(pieces) {}
    static char patternAt(std::uint64_t offset) { return static_cast<char>(offset % 251); }
    const std::string& path() const override { return path_; }
    uint64_t size() override { return size_; }
    uint64_t position() override { return at_; }
    void seek(uint64_t p) override { at_ = p; }
    std::optional<size_t> tryRead(std::span<std::byte> b) override {
        const std::size_t n = at_ >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(b.size(), size_ - at_));
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::byte>(patternAt(at_ + i));
        at_ += n;
        return n;
    }
    void write(std::span<const std::byte> b) override {
        pieces_[at_] = std::string(reinterpret_cast<const char*>(b.data()), b.size());
        at_ += b.size();
        size_ = std::max(size_, at_);
    }
    void truncate() override { size_ = at_; }
    bool flush() override { return true; }
    bool close() override { return true; }

  private:
    std::string path_;
    std::uint64_t size_;
    std::map<std::uint64_t, std::string>& pieces_;
    std::uint64_t at_ = 0;
};

} // namespace

// Sector 0x800000 of 512 bytes lies at byte 4 GiB: a resume there reads and writes past 4 GiB,
// in the image file and on the drive, in both directions.
TEST_F(ImageFixture, AResumePast4GiBReadsAndWritesAtSixtyFourBitOffsets) {
    constexpr std::uint32_t resumeAt = 0x800000;
    constexpr std::uint64_t at = std::uint64_t{resumeAt} * SectorBytes;
    volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(SectorBytes, 8, 0x400000, 0x400000);
    driveE().setGeometry(SectorBytes, 8, (resumeAt + 64) / 8, 0);
    files.addFile(ImagePath, "stands for the large image");
    // The large image begins as the medium does, being its image.
    std::vector<std::byte> first(SectorBytes);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::byte>(SparseImage::patternAt(i));
    driveE().setBytes(0, first);
    std::map<std::uint64_t, std::string> pieces;
    jobs_test::HookedFiles hooked(files);
    hooked.hookedPath = ImagePath;
    hooked.openHook = [&](std::unique_ptr<os::File>) -> std::unique_ptr<os::File> {
        return std::make_unique<SparseImage>(ImagePath, at + 64 * SectorBytes, pieces);
    };
    os::Scoped<os::Files> slot(hooked);

    imagePage();
    engines::CopyJob.Source = "EE"; // the job as the job list loads it
    engines::CopyJob.Target = ImagePath;
    engines::CopyJob.Position = resumeAt;
    engines::CopyJob.Size = resumeAt + 64;
    backend.answerMessages({vcl::mrYes});
    form->Imagg(form->SpeedButton5);
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces.begin()->first, at);
    EXPECT_EQ(pieces.begin()->second + std::next(pieces.begin())->second,
              driveBytes(driveE(), at, 64 * SectorBytes));
    EXPECT_EQ(engines::CopyJob.Position, resumeAt + 64);

    backend.clearRecords();
    const std::string sectorBefore = driveBytes(driveE(), at - SectorBytes, SectorBytes);
    imageToDrivePage('E', ImagePath);
    engines::CopyJob.Source = ImagePath;
    engines::CopyJob.Target = "EE";
    engines::CopyJob.Position = resumeAt;
    backend.answerMessages({vcl::mrYes}); // the medium in the drive is the one to write
    form->Imagg(form->SpeedButton5);
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::AskWriteOntoMedium)});
    std::string expected;
    for (std::uint64_t i = 0; i < 64 * SectorBytes; ++i)
        expected += SparseImage::patternAt(at + i);
    EXPECT_EQ(driveBytes(driveE(), at, 64 * SectorBytes), expected);
    EXPECT_EQ(driveBytes(driveE(), at - SectorBytes, SectorBytes), sectorBefore);
    EXPECT_EQ(engines::CopyJob.Size, resumeAt + 64);
}

// A worker that cannot go on shows why, with the system's error, and stays running so that Stop
// stores the job for a resume.
TEST_F(ImageFixture, AnImageWorkerThatCannotGoOnShowsItsMessageWithTheError) {
    files.setFreeSpace(1000);
    imagePage();
    startAndFinish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::JobCannotGoOn) + "\r\r" +
                                                       os::InOutError(os::io::WriteError, ImagePath).what()});
    EXPECT_EQ(backend.messages().at(0).type, vcl::mtError);
    EXPECT_FALSE(form->SpeedButton13->enabled());
    files.setFreeSpace(std::nullopt);
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    EXPECT_EQ(storedJobs().size(), 1u);

    // Written back, the image that the worker cannot open.
    backend.clearRecords();
    files.addFile("C:\\img\\back.ima", std::string(SectorBytes, 'b'));
    jobs_test::HookedFiles hooked(files);
    hooked.hookedPath = "C:\\img\\back.ima";
    int opens = 0;
    hooked.openHook = [&](std::unique_ptr<os::File> file) -> std::unique_ptr<os::File> {
        if (++opens > 1) throw os::InOutError(os::io::SharingViolation, "C:\\img\\back.ima");
        return file;
    };
    os::Scoped<os::Files> slot(hooked);
    imageToDrivePage('E', "C:\\img\\back.ima");
    startAndFinish();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{langText(lang::JobCannotGoOn) + "\r\r" +
                                       os::InOutError(os::io::SharingViolation, "C:\\img\\back.ima").what()});
    EXPECT_FALSE(form->SpeedButton13->enabled());
    ASSERT_TRUE(form->SpeedButton15->handleClick());
}
