// Every start and resume writes only onto what the user named: each side is resolved once into
// what it names (a full path, the volume it lies on, a drive's medium), every check compares
// resolved sides, and the worker works on its own copy of the job. Each case below is a road on
// which a typed text, a later current folder, a cut name or a worker that outlived its stop had
// a job write onto data the user never named.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "engines/Sectors.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

using namespace pages_test;
using jobs_test::GatedFiles;
using jobs_test::HookedFiles;
using jobs_test::patterned;
using jobs_test::ReadGate;

namespace {

class ResolvedSides : public JobImageFixture {
  protected:
    void SetUp() override {
        JobImageFixture::SetUp();
        if (HasFatalFailure()) return;
        volumes.drive('E').setBytes(0, std::vector<std::byte>(100 * SectorBytes, std::byte{0x5A}));
        files.addFolder("C:\\work");
    }
    std::string eBytes() { return driveBytes(driveE(), 0, 100 * SectorBytes); }
    // A language entry with its places shown, so that a test reads what a question names.
    void showPlaces(int entry, const std::string& text) { app::LangTexts[entry] = text; }

    // The copy-files page's start with these fields, its worker held at the gate on the source
    // from `stopAt` on and stopped there, then let go; the job is stored.
    void copyAndStop(const std::string& source, const std::string& target, const std::string& sourceFile,
                     std::uint64_t stopAt, bool move = false) {
        GatedFiles hooked(files, sourceFile, stopAt);
        ReadGate& gate = hooked.gate;
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(move);
        form->Edit1->setText(source);
        form->Edit2->setText(target);
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        gate.release();
        finish();
        form->CheckBox1->setChecked(false);
    }
    // Continue of the first stored job, answering the questions in order.
    void continueFirst(std::vector<int> answers) {
        open(form->SpeedButton4);
        backend.clearRecords();
        backend.answerMessages(std::move(answers));
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
    }

};

} // namespace

// A target typed as a relative name is the file in the current folder: stored as its full path,
// it is resumed as that file, never as the drive whose letter it spells, whatever folder is
// current at the resume. A relative source with Move ticked is resumed from the file it named
// even after a whole-medium copy moved the current folder to a medium that holds a file of the
// same name; that file is neither read nor deleted.
TEST_F(ResolvedSides, RelativeSidesAreStoredAsFullPathsAndResumedAsTheSameFiles) {
    const std::string data = patterned(20 * 512 + 7);
    files.addFile("C:\\work\\big.bin", data);
    ASSERT_TRUE(files.setCurrentDirectory("C:\\work"));
    const std::string eBefore = eBytes();

    copyAndStop("big.bin", "ee", "C:\\work\\big.bin", 8 * 512);
    auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Source, "C:\\work\\big.bin");
    EXPECT_EQ(jobs[0].Target, "C:\\work\\ee");

    ASSERT_TRUE(files.setCurrentDirectory("C:\\"));
    const int opensBefore = volumes.opens();
    continueFirst({vcl::mrYes}); // the target exists: go on into it
    EXPECT_EQ(files.contents("C:\\work\\ee"), data);
    EXPECT_EQ(eBytes(), eBefore) << "drive E: is neither written nor imaged";
    EXPECT_EQ(volumes.opens(), opensBefore);
    EXPECT_TRUE(storedJobs().empty());

    // Move ticked, then a whole-medium copy of another medium holding a big.bin of its own.
    const std::string other = patterned(3000, 9);
    files.addFile("A:\\big.bin", other);
    ASSERT_TRUE(files.setCurrentDirectory("C:\\work"));
    copyAndStop("big.bin", "C:\\out\\o1.bin", "C:\\work\\big.bin", 2 * 512, true);
    open(form->SpeedButton3);
    form->FilterComboBox1->setFilter("All files|*.*");
    form->DriveComboBox1->setDrive('A');
    form->Edit2->setText("C:\\out\\");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_EQ(files.currentDirectory(), "A:\\") << "the whole-medium start enters the medium";
    form->CheckBox1->setChecked(true);
    continueFirst({vcl::mrYes});
    EXPECT_EQ(files.contents("C:\\out\\o1.bin"), data);
    EXPECT_TRUE(files.has("A:\\big.bin") && files.contents("A:\\big.bin") == other) << "A:\\big.bin untouched";
    EXPECT_FALSE(files.has("C:\\work\\big.bin")) << "the moved source is the one the job named";
}

// The whole-medium target folder is resolved before the start enters the source's root: it is
// checked where it is written. `.\` from C:\ is C:\ itself, and `..\rescue\` from C:\work is
// C:\rescue\; neither lands on the medium being copied, whose files keep their bytes.
TEST_F(ResolvedSides, ARelativeWholeMediumTargetIsCheckedAndWrittenInOneFolder) {
    struct Case {
        const char* current;
        const char* typed;
        const char* written;
    } cases[] = {{"C:\\", ".\\", "C:\\"}, {"C:\\work", "..\\rescue\\", "C:\\rescue\\"}};
    files.addFile("E:\\one.txt", "first file").addFile("E:\\docs\\two.txt", patterned(1500, 4));
    files.addFolder("C:\\rescue").addFolder("E:\\rescue");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(files.setCurrentDirectory(c.current));
        wholeMediumPage(c.typed, false);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
        EXPECT_EQ(files.contents("E:\\one.txt"), "first file");
        EXPECT_EQ(files.contents("E:\\docs\\two.txt"), patterned(1500, 4));
        EXPECT_EQ(files.contents(std::string(c.written) + "one.txt"), "first file");
        EXPECT_EQ(files.contents(std::string(c.written) + "docs\\two.txt"), patterned(1500, 4));
        EXPECT_FALSE(files.has("E:\\rescue\\one.txt"));
    }
}

// A full path longer than the record's 255 characters would be stored cut and acted on as another
// file (a target "<source>.bak" cut back to the source itself): every start refuses it with the
// path named, and nothing is opened, created or emptied.
TEST_F(ResolvedSides, ASideLongerThanTheRecordIsRefusedBeforeAnythingIsOpened) {
    showPlaces(lang::NameTooLong, "too long: %1");
    std::string folder = "C:\\data\\";
    while (folder.size() < 240)
        folder += "long-folder-name\\";
    const std::string source = folder.substr(0, 240) + "\\" + std::string(255 - 241, 's'); // 255 characters
    ASSERT_EQ(source.size(), 255u);
    const std::string data = patterned(4096, 5);
    files.addFile(source, data);
    files.addFile("C:\\data\\other.bin", "unrelated");
    struct Case {
        const char* name;
        std::string source, target, refused;
    } cases[] = {
        {"the target is the source with .bak", source, source + ".bak", source + ".bak"},
        {"a 256-character target", "C:\\data\\other.bin", source + "x", source + "x"},
        {"a 259-character relative source", source.substr(8) + "abcd", "C:\\out\\x.bin", source + "abcd"},
    };
    ASSERT_TRUE(files.setCurrentDirectory("C:\\data"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(true);
        form->Edit1->setText(c.source);
        form->Edit2->setText(c.target);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"too long: " + c.refused});
        EXPECT_EQ(files.contents(source), data);
        EXPECT_EQ(files.contents("C:\\data\\other.bin"), "unrelated");
        EXPECT_FALSE(files.has("C:\\out\\x.bin"));
        EXPECT_TRUE(form->SpeedButton13->enabled()) << "no job runs";
    }
    // The disk-image page likewise.
    imagePage('E', source + "x");
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"too long: " + source + "x"});
    EXPECT_FALSE(files.has(source + "x"));
}

// A stored write-back goes on onto whatever medium has its letter now, so Continue always asks
// first, naming the drive, its medium's label and size and the sector it goes on from. No writes
// nothing and keeps the job listed; Yes goes on.
TEST_F(ResolvedSides, AWriteBackIsResumedOnlyAfterTheMediumInTheDriveWasConfirmed) {
    showPlaces(lang::AskWriteOntoMedium, "%1|%2|%3|%4");
    const std::string image = patterned(100 * SectorBytes, 6);
    files.addFile("C:\\img\\back.ima", image);
    const auto job = fileJob("C:\\img\\back.ima", "EE", 32, 100);
    files.addFile(JobPath, recordsFile(std::vector{job}));
    const std::string before = eBytes();
    continueFirst({vcl::mrNo});
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"E:|DATA|100|32"});
    EXPECT_EQ(eBytes(), before) << "nothing written";
    EXPECT_EQ(storedJobs(), std::vector{job});

    continueFirst({vcl::mrYes});
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"E:|DATA|100|32"});
    EXPECT_EQ(eBytes(), before.substr(0, 32 * SectorBytes) + image.substr(32 * SectorBytes));
    EXPECT_TRUE(storedJobs().empty());
}

// An imaging job resumed from a drive whose medium now has another size would append another
// medium's sectors to the image: the size that differs is asked about, naming both sizes; No
// writes nothing and keeps the job.
TEST_F(ResolvedSides, AnImageResumedFromAMediumOfAnotherSizeIsAskedAbout) {
    showPlaces(lang::AskOtherMediumSize, "%1|%2|%3");
    const std::string taken = patterned(64 * SectorBytes, 7);
    files.addFile(ImagePath, taken);
    const auto job = fileJob("EE", ImagePath, 64, 200);
    files.addFile(JobPath, recordsFile(std::vector{job}));
    continueFirst({vcl::mrNo}); // the other medium's size (the question on the existing image does not come)
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"E:|100|200"});
    EXPECT_EQ(files.contents(ImagePath), taken);
    EXPECT_EQ(storedJobs(), std::vector{job});
}

// The record cannot name the medium an image was taken of, so another medium of the same size
// is told by its first sector: an image that does not begin as the medium in the drive does is
// asked about, naming the drive, its label and size and the sector the job goes on from; No reads
// and writes nothing and keeps the job, Yes goes on. The same medium goes on unasked.
TEST_F(ResolvedSides, AnImageResumedFromAnotherMediumOfTheSameSizeIsAskedAbout) {
    showPlaces(lang::AskImageOtherMedium, "%1|%2|%3|%4");
    const std::string medium = eBytes();
    struct Case {
        const char* name;
        std::string taken; // the first 64 sectors the image holds
        std::vector<int> answers;
        std::vector<std::string> asked;
        bool goesOn;
    } cases[] = {
        {"the same medium", medium.substr(0, 64 * SectorBytes), {vcl::mrYes}, {}, true},
        {"another medium, answered No",
         patterned(64 * SectorBytes, 21),
         {vcl::mrNo},
         {"E:|DATA|100|64"},
         false},
        {"another medium, answered Yes",
         patterned(64 * SectorBytes, 22),
         {vcl::mrYes, vcl::mrYes},
         {"E:|DATA|100|64"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(ImagePath, c.taken);
        const auto job = fileJob("EE", ImagePath, 64, 100);
        files.addFile(JobPath, recordsFile(std::vector{job}));
        continueFirst(c.answers);
        const std::vector<std::string> shown = messageTexts();
        EXPECT_EQ(
            std::vector<std::string>(shown.begin(), shown.begin() + std::min(shown.size(), c.asked.size())),
            c.asked);
        if (c.goesOn) {
            EXPECT_EQ(files.contents(ImagePath), c.taken + medium.substr(64 * SectorBytes));
            EXPECT_TRUE(storedJobs().empty());
        } else {
            EXPECT_EQ(shown, c.asked);
            EXPECT_EQ(files.contents(ImagePath), c.taken);
            EXPECT_EQ(storedJobs(), std::vector{job});
        }
        EXPECT_EQ(eBytes(), medium);
    }
}

// A drive job resumed while its drive holds no medium (pulled, or not put back) is refused with
// the drive named, either way: an empty image is no image of the medium, and nothing is written.
TEST_F(ResolvedSides, AnImageJobResumedWithoutAMediumInItsDriveIsRefused) {
    files.addFile(ImagePath, patterned(64 * SectorBytes, 14));
    files.addFile("C:\\img\\back.ima", patterned(100 * SectorBytes, 15));
    driveE().removeMedium();
    for (const auto& job : {fileJob("EE", ImagePath, 64, 100), fileJob("C:\\img\\back.ima", "EE", 32, 100)}) {
        SCOPED_TRACE(job.Source.str());
        files.addFile(JobPath, recordsFile(std::vector{job}));
        const std::string image = files.contents(ImagePath);
        continueFirst({vcl::mrYes, vcl::mrYes});
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::JobDriveMissing) + "E:"});
        EXPECT_EQ(files.contents(ImagePath), image);
        EXPECT_EQ(storedJobs(), std::vector{job});
    }
}

// A stored file job whose target is now shorter than its position goes on from where the target
// really ends: no hole of zeros, the target complete, and with Move the source deleted only then.
TEST_F(ResolvedSides, AResumeIntoATargetShorterThanItsPositionLeavesNoHole) {
    const std::string data = patterned(8 * 1024 + 3, 8);
    files.addFile("C:\\data\\src.bin", data);
    files.addFile("C:\\data\\dst.bin", data.substr(0, 1024));
    files.addFile(JobPath, recordsFile(std::vector{fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 4096,
                                                           static_cast<std::uint32_t>(data.size()))}));
    open(form->SpeedButton1);
    form->CheckBox1->setChecked(true);
    continueFirst({vcl::mrYes, vcl::mrYes}); // the target does not match; the target exists
    EXPECT_EQ(files.has("C:\\data\\dst.bin") ? files.contents("C:\\data\\dst.bin") : "", data);
    EXPECT_FALSE(files.has("C:\\data\\src.bin"));
}

// The image may not lie on the drive it is taken from or written to, under any of its names:
// its letter, a SUBST letter of that drive, a relative name from a folder on it.
TEST_F(ResolvedSides, AnImageOnTheDriveItselfIsRefusedUnderEveryName) {
    files.mapLetter('S', "E:\\");
    files.addFolder("E:\\imgs");
    files.addFile("E:\\imgs\\back.ima", std::string(10 * SectorBytes, 'b'));
    struct Case {
        const char* name;
        const char* current;
        const char* file;
        bool toDrive;
    } cases[] = {
        {"a SUBST letter of the drive", "C:\\", "S:\\e.ima", false},
        {"a relative name on the drive", "E:\\imgs", "e.ima", false},
        {"written back from a SUBST letter", "C:\\", "S:\\imgs\\back.ima", true},
        {"written back from a relative name", "E:\\imgs", "back.ima", true},
    };
    const std::string before = eBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files.setCurrentDirectory(c.current));
        if (c.toDrive)
            imageToDrivePage('E', c.file);
        else
            imagePage('E', c.file);
        backend.clearRecords();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageOnChosenDrive)});
        EXPECT_EQ(eBytes(), before);
        EXPECT_FALSE(files.has("E:\\imgs\\e.ima") || files.has("E:\\e.ima"));
    }
}

// A stopped worker still inside its read owns the job until it has left its step: the menu stays
// locked meanwhile, so no page loads another job into the window, and the job is stored once, at
// the point the worker really reached, which the target's length agrees with.
TEST_F(ResolvedSides, AStoppedWorkerStillInItsReadReachesNoJobButItsOwn) {
    const std::string data = patterned(20 * 512, 10);
    files.addFile("C:\\data\\src.bin", data);
    files.addFile(JobPath, recordsFile(std::vector{fileJob("C:\\data\\x.bin", "C:\\data\\y.bin", 0, 1)}));
    GatedFiles hooked(files, "C:\\data\\src.bin", 8 * 512);
    ReadGate& gate = hooked.gate;
    {
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton1);
        form->Edit1->setText("C:\\data\\src.bin");
        form->Edit2->setText("C:\\data\\dst.bin");
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(gate.reached());
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        vcl::runPostedCalls();
        EXPECT_FALSE(form->SpeedButton4->enabled()) << "the finish-copying page waits for the worker";
        const std::string page = form->Label1->caption();
        ASSERT_TRUE(form->SpeedButton4->handleClick());
        EXPECT_EQ(form->Label1->caption(), page) << "a locked menu opens no page";
        EXPECT_EQ(storedJobs().size(), 1u) << "stored when the worker has left its step";
        gate.release();
        finish();
    }
    EXPECT_TRUE(form->SpeedButton4->enabled());
    const auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].Source, "C:\\data\\x.bin") << "the job listed before is untouched";
    EXPECT_EQ(jobs[1].Source, "C:\\data\\src.bin");
    // Stored as it stood when stop was pressed; the read in hand has put one more block into
    // the target, which the resume writes again.
    EXPECT_EQ(jobs[1].Position, 8 * 512u);
    EXPECT_EQ(files.contents("C:\\data\\dst.bin"), data.substr(0, 9 * 512));
}

// The close icon after a stop that came while the worker was inside its read ends the program
// only once the worker has left its step and the job is stored: it is not lost with the process.
TEST_F(ResolvedSides, TheCloseIconAfterAStopEndsTheProgramOnlyOnceTheJobIsStored) {
    files.addFile("C:\\data\\src.bin", patterned(20 * 512, 13));
    GatedFiles hooked(files, "C:\\data\\src.bin", 8 * 512);
    ReadGate& gate = hooked.gate;
    os::Scoped<os::Files> scoped(hooked);
    std::optional<std::size_t> storedAtExit;
    process.onExit = [&](int) { storedAtExit = storedJobs().size(); };
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\data\\src.bin");
    form->Edit2->setText("C:\\data\\dst.bin");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(gate.reached());
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    // Let go, the worker still needs the main thread to hand its job back and have it stored.
    gate.release();
    ASSERT_TRUE(form->Image2->handleClick());
    process.onExit = nullptr;
    ASSERT_TRUE(storedAtExit.has_value()) << "the close icon ended the program";
    EXPECT_EQ(*storedAtExit, 1u) << "the stopped job was stored before the program ended";
    finish();
}

// A start that is refused, or whose question is answered No, leaves an existing target as it was.
TEST_F(ResolvedSides, ARefusedStartLeavesAnExistingTargetAsItWas) {
    files.addFile("C:\\data\\src.bin", patterned(4096, 11));
    const std::string kept = "the only copy of something";
    struct Case {
        const char* name;
        const char* source;
        std::uint64_t freeBytes;
        bool listed;
        std::vector<int> answers;
    } cases[] = {
        {"the source is missing", "C:\\data\\none.bin", 1 << 30, false, {vcl::mrYes}},
        {"too little space", "C:\\data\\src.bin", 100, false, {vcl::mrYes}},
        {"the target medium is listed, answered No", "C:\\data\\src.bin", 1 << 30, true, {vcl::mrYes, vcl::mrNo}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile("C:\\out\\kept.bin", kept);
        volumes.drive('C').setSpaceInBytes(1 << 30, c.freeBytes);
        engines::TDriveRecord listed;
        listed.Serial = std::to_string(volumes.identity("C:\\")->serial);
        files.addFile(DrivePath, c.listed ? recordsFile(std::vector{listed}) : "");
        open(form->SpeedButton1);
        form->Edit1->setText(c.source);
        form->Edit2->setText("C:\\out\\kept.bin");
        backend.clearRecords();
        backend.answerMessages(c.answers);
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        EXPECT_EQ(files.contents("C:\\out\\kept.bin"), kept);
        EXPECT_TRUE(form->SpeedButton13->enabled()) << "no job runs";
    }
}

// The medium offered as damaged at the end is the one the source lies on, not the drive of the
// source's first character: "src.bin" typed on E:\ offers E:'s medium.
TEST_F(ResolvedSides, TheMediumOfferedAsDamagedIsTheResolvedSourcesOwn) {
    volumes.addDrive('S').setIdentity(0x1111, "SOMETHING", "FAT32");
    // The finish-copying page opened before the watcher ticks loads the jobs of its list, one
    // of them a job of S:; the offer still names the medium of the job that ended.
    // Another medium put in under E: before the watcher ticks is not the one the job read.
    enum Meanwhile { Nothing, ListOpened, MediumSwapped };
    for (const Meanwhile meanwhile : {Nothing, ListOpened, MediumSwapped}) {
        const bool listOpened = meanwhile == ListOpened;
        SCOPED_TRACE(listOpened                   ? "the finish-copying page opened before the watcher ticks"
                     : meanwhile == MediumSwapped ? "another medium put in before the watcher ticks"
                                                  : "the watcher at once");
        volumes.drive('E').setIdentity(0x5678, "DATA", "FAT32");
        files.addFile("E:\\src.bin", patterned(4096, 12));
        files.markUnreadable("E:\\src.bin", 1024, 10);
        files.addFile(JobPath, listOpened ? recordsFile(std::vector{fileJob("SS", "C:\\img\\s.ima", 0, 10)}) : "");
        ASSERT_TRUE(files.setCurrentDirectory("E:\\"));
        files.addFile(DrivePath, "");
        open(form->SpeedButton1);
        form->Edit1->setText("src.bin");
        form->Edit2->setText("C:\\out\\dst.bin");
        backend.answerMessages({vcl::mrYes}); // the target exists (the second time)
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        if (listOpened) open(form->SpeedButton4);
        if (meanwhile == MediumSwapped) volumes.drive('E').setIdentity(0x7777, "OTHER", "FAT32");
        backend.answerMessages({vcl::mrYes}); // add the medium to the list
        backend.tick(*form->Timer2);
        const auto media = jobs_test::recordsIn<engines::TDriveRecord>(files.contents(DrivePath));
        ASSERT_EQ(media.size(), 1u);
        EXPECT_EQ(media[0].Serial, std::to_string(0x5678)) << "E:'s medium";
    }
}

// The sector page's entry sets the drive box to C: and shows C:'s own sector, so a write-back
// after it writes C:'s bytes, never the bytes of the drive shown before. The number box names
// every sector 0 to 4294967295; any other text is refused and nothing is read or written.
TEST_F(ResolvedSides, TheSectorPageWritesOnlyTheSectorItReadAtANumberThatWasTyped) {
    showPlaces(lang::NoSectorNumber, "no sector number");
    volumes.drive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 8, 1000, 10);
    volumes.drive('C').setBytes(512, std::vector<std::byte>(512, std::byte{'c'}));
    driveE().setBytes(512, std::vector<std::byte>(512, std::byte{'e'}));
    open(form->SpeedButton7);
    form->DriveComboBox1->setDrive('E');
    form->SpinEdit1->setText("0");
    form->SpinEdit1->setText("1");
    EXPECT_EQ(form->StringGrid1->cell(0, 0), "e");
    open(form->SpeedButton1);
    open(form->SpeedButton7);
    ASSERT_EQ(std::toupper(form->DriveComboBox1->drive()), 'C');
    EXPECT_EQ(form->StringGrid1->cell(0, 0), "c") << "C:'s own sector is shown";
    backend.answerMessages({vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton31->handleClick());
    EXPECT_EQ(driveBytes(volumes.drive('C'), 512, 512), std::string(512, 'c'));

    for (const char* typed : {"+5", "5x", "3000000000000", "-1", "4294967296"}) {
        SCOPED_TRACE(typed);
        backend.clearRecords();
        const auto log = volumes.log().size();
        form->SpinEdit1->setText(typed);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"no sector number"});
        EXPECT_EQ(volumes.log().size(), log) << "nothing read";
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        ASSERT_TRUE(form->SpeedButton31->handleClick());
        EXPECT_EQ(driveBytes(volumes.drive('C'), 0, 1024).substr(512), std::string(512, 'c'));
        EXPECT_EQ(volumes.log().size(), log) << "nothing written";
    }
    EXPECT_EQ(engines::SectorNumberOf("4294967295"), 4294967295u);
    EXPECT_EQ(engines::SectorNumberOf(" 7 "), 7u);
    EXPECT_EQ(engines::SectorNumberOf("0"), 0u);
}

// What Move deletes is the file under the source's name when the copy ends. A source written anew
// while it was copied (the same size with other bytes, or longer) is no longer what the copy
// holds, and stays, for a single file and on a whole medium alike.
TEST_F(ResolvedSides, AMoveKeepsASourceThatIsNoLongerWhatItsCopyHolds) {
    struct Case {
        const char* name;
        bool wholeMedium;
        std::size_t rewrittenSize;
    } cases[] = {
        {"a file written anew, same size", false, 20 * 512},
        {"a file written anew, longer", false, 25 * 512},
        {"a file of a medium written anew, same size", true, 20 * 512},
    };
    unsigned seed = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = c.wholeMedium ? "e:\\src.bin" : "C:\\data\\src.bin";
        const std::string target = c.wholeMedium ? "C:\\out\\src.bin" : "C:\\out\\dst.bin";
        files.addFile(source, patterned(20 * 512, ++seed));
        const std::string rewritten = patterned(c.rewrittenSize, ++seed);
        {
            GatedFiles hooked(files, source, 19 * 512); // the last block
            os::Scoped<os::Files> scoped(hooked);
            if (c.wholeMedium) {
                wholeMediumPage("C:\\out\\", false);
            } else {
                open(form->SpeedButton1);
                form->Edit1->setText(source);
                form->Edit2->setText(target);
            }
            form->CheckBox1->setChecked(true);
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            ASSERT_TRUE(hooked.gate.reached());
            files.addFile(source, rewritten);
            hooked.gate.release();
            finish();
        }
        form->CheckBox1->setChecked(false);
        ASSERT_TRUE(files.has(source));
        EXPECT_EQ(files.contents(source), rewritten);
        files.deleteFile(source);
        files.deleteFile(target);
    }
}

// A healthy Move still deletes its source, once the copy was compared with it.
TEST_F(ResolvedSides, AHealthyMoveDeletesItsSourceAfterComparingItWithTheCopy) {
    const std::string data = patterned(20 * 512 + 7, 60);
    files.addFile("C:\\data\\src.bin", data);
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\data\\src.bin");
    form->Edit2->setText("C:\\out\\dst.bin");
    form->CheckBox1->setChecked(true);
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    EXPECT_EQ(files.contents("C:\\out\\dst.bin"), data);
    EXPECT_FALSE(files.has("C:\\data\\src.bin"));
}

// A whole-medium job writes each file only below the folder it checked and reads each only from
// the medium it listed: a letter that stands for another place before the next file (a SUBST made
// over the target's letter, the medium in the source drive changed) ends the job with the reason,
// and nothing more is written.
TEST_F(ResolvedSides, AWholeMediumJobGoesOnOnlyWhileItsFolderAndMediumAreTheOnesChecked) {
    showPlaces(lang::TargetFolderMoved, "292 %1");
    showPlaces(lang::SourceMediumGone, "293 %1");
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string reason;
    } cases[] = {
        {"the target's letter made to stand for another folder", [&] { files.mapLetter('X', "C:\\data"); },
         "292 X:\\"},
        {"another medium in the source drive", [&] { files.setVolumeSerial('E', 0x7777); }, "293 E:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.mapLetter('X', "C:\\out");
        files.setVolumeSerial('E', 0x5678);
        files.addFile("e:\\a.bin", patterned(4 * 512, 70)).addFile("e:\\b.bin", patterned(4 * 512, 71));
        files.addFile("C:\\data\\b.bin", "the user's own file");
        {
            GatedFiles hooked(files, "e:\\a.bin", 2 * 512);
            os::Scoped<os::Files> scoped(hooked);
            wholeMediumPage("X:\\", false);
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            ASSERT_TRUE(hooked.gate.reached());
            c.change();
            backend.clearRecords();
            hooked.gate.release();
            finish();
        }
        const auto shown = messageTexts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], langText(lang::MediumCopyCannotGoOn) + "\r\r" + c.reason);
        EXPECT_EQ(files.contents("C:\\data\\b.bin"), "the user's own file");
        EXPECT_FALSE(files.has("C:\\out\\b.bin"));
        ASSERT_TRUE(form->SpeedButton15->handleClick()); // the job ends
        finish();
        for (const char* name : {"e:\\a.bin", "e:\\b.bin", "C:\\out\\a.bin", "C:\\data\\a.bin"})
            files.deleteFile(name);
    }
}

// A resumed copy whose target holds more than its source (another file the user agreed to go on
// into, or one written longer since) ends where the source ends: a job that ends by itself has a
// target equal to its source.
TEST_F(ResolvedSides, AResumeIntoALongerTargetEndsItWhereTheSourceEnds) {
    const std::string data = patterned(6 * 512 + 5, 80);
    files.addFile("C:\\data\\src.bin", data);
    files.addFile("C:\\data\\dst.bin", data.substr(0, 1024) + patterned(9000, 81));
    files.addFile(JobPath, recordsFile(std::vector{fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 1024,
                                                           static_cast<std::uint32_t>(data.size()))}));
    continueFirst({vcl::mrYes, vcl::mrYes}); // the target does not match; the target exists
    EXPECT_EQ(files.contents("C:\\data\\dst.bin"), data);
}
