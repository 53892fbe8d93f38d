// The finish-copying page through the real main window: the sizes and state of a stored job,
// continue with its questions and the resume of file and image jobs, save and delete.
#include "ImageFixture.h"
#include "lang/Index.h"

#include "engines/JobList.h"
#include "shell/Pages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pages_test;

namespace {

// Builds on the image fixture so the job-list page has real drives and files, and adds helpers to
// write the job file, open the page on a chosen line and read back the shown state.
class JobListFixture : public ImageFixture {
  protected:
    void SetUp() override {
        ImageFixture::SetUp();
        // A fatal failure in the base setup leaves no usable window, so nothing more is set up on
        // top of it.
        if (HasFatalFailure()) return;
        // The page reads the state back after entry 68, which every language file has 7 long.
        app::LangTexts[lang::StatePrefix] = "State: ";
        // The file-job cases create their sources and targets under this folder, so it exists
        // before any test adds files there.
        files.addFolder("C:\\data");
    }
    // Each call replaces the whole job file, so a case starts with exactly these records in this
    // order.
    void store(const std::vector<engines::TCopyJob>& jobs) { files.addFile(JobPath, recordsFile(jobs)); }
    void openList(int line = 0) {
        open(form->SpeedButton4);
        if (line != 0) {
            form->CheckListBox1->setItemIndex(line);
            ASSERT_TRUE(form->CheckListBox1->handleClick());
        }
        // Clearing the records here means later message checks see only what the test does after
        // the page is open.
        backend.clearRecords();
    }
    std::string state() const {
        const std::string& s = form->Label3->caption();
        // Strips the seven characters of "State: ", so "State: x" gives "x"; a caption shorter
        // than that would make substr throw, so it is returned whole in parentheses for the
        // failure message.
        return s.size() >= 7 ? s.substr(7) : "(" + s + ")";
    }
};

} // namespace

// Bytes are divided by 1048576 and printed with three significant digits: 1572864 gives 1.5 and
// 12345 gives 0.011773, rounded to 0.0118. Once rounding reaches four digits the exponent form
// takes over, as with 999 Mb plus 600000 bytes, which is 999.57 and rounds to 1E003. At the small
// end, 10 bytes (9.54e-6) takes an exponent while 11 bytes (1.05e-5) is still written out.
TEST(JobListSizes, MegabytesInTheGeneralFormatWithThreeSignificantDigits) {
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {1048576, "1"},
        {1572864, "1.5"},
        {524288, "0.5"},
        {12345, "0.0118"},
        {123456789, "118"},
        {1048576ull * 999, "999"},
        {1048576ull * 999 + 600000, "1E003"},
        {1048576ull * 1000, "1E003"},
        {1048576ull * 1234, "1.23E003"},
        {4294967295ull, "4.1E003"},
        {10, "9.54E-006"},
        {11, "0.0000105"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engines::GeneralMegabytes(c.bytes, '.'), c.shown) << c.bytes;
        std::string comma = c.shown;
        // The same case, with every point turned into a comma, checks that the separator passed in
        // is the only thing that changes.
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(engines::GeneralMegabytes(c.bytes, ','), comma) << c.bytes;
    }
}

TEST_F(JobListFixture, AFileJobShowsItsSizesItsStateAndItsPaths) {
    files.addFile("C:\\data\\src.bin", std::string(3000, 's'));
    // The target reaches 1024 bytes past the stored position of 1000, one of the lengths the state
    // accepts as in order.
    files.addFile("C:\\data\\dst.bin", std::string(1000 + 1024, 'd'));
    store({fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 1000, 3000)});
    openList();
    // The source's 3000 bytes show as 0.00286 Mb and the position of 1000 bytes as 0.000954 Mb,
    // with the size first.
    EXPECT_EQ(form->Label2->caption(), langText(lang::FileJobSizes) + "0,00286 Mb / 0,000954 Mb")
        << "the user's decimal comma";
    EXPECT_EQ(form->Label3->caption(), "State: " + langText(lang::StateInOrder));
    EXPECT_EQ(form->LabeledEdit1->text(), "C:\\data\\src.bin");
    EXPECT_EQ(form->LabeledEdit2->text(), "C:\\data\\dst.bin");
    EXPECT_EQ(engines::CopyJob, fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 1000, 3000));
    clock.decimal = '.';
    // Clicking the line again after changing the separator shows the separator is read each time
    // the job is displayed.
    ASSERT_TRUE(form->CheckListBox1->handleClick());
    EXPECT_EQ(form->Label2->caption(), langText(lang::FileJobSizes) + "0.00286 Mb / 0.000954 Mb")
        << "the user's decimal point";
}

// A target 512, 1024 or 2048 bytes past the position is in order, while 0 or 513 past is a
// mismatch. A source whose size differs from the stored 3000 counts as changed. Several
// differences are joined with a comma, source first.
TEST_F(JobListFixture, TheStateNamesEveryDifferenceAndTheirCombinations) {
    struct Case {
        const char* name;
        int source;      // -1 missing, else its size
        int targetExtra; // -1 missing, else its size minus the position
        std::string state;
    } cases[] = {
        {"in order, 2048 past", 3000, 2048, langText(lang::StateInOrder)},
        {"in order, 1024 past", 3000, 1024, langText(lang::StateInOrder)},
        {"in order, 512 past", 3000, 512, langText(lang::StateInOrder)},
        {"target at the position itself", 3000, 0, langText(lang::StateTargetMismatch)},
        {"target 1 byte off", 3000, 513, langText(lang::StateTargetMismatch)},
        {"source changed", 2999, 512, langText(lang::StateSourceChanged)},
        {"source changed, target off", 4000, 7,
         langText(lang::StateSourceChanged) + ", " + langText(lang::StateTargetMismatch)},
        {"source missing", -1, 512, langText(lang::StateSourceMissing)},
        {"target missing", 3000, -1, langText(lang::StateTargetMissing)},
        {"both missing", -1, -1,
         langText(lang::StateSourceMissing) + ", " + langText(lang::StateTargetMissing)},
        {"source changed, target missing", 1, -1,
         langText(lang::StateSourceChanged) + ", " + langText(lang::StateTargetMissing)},
        {"source missing, target off", -1, 3,
         langText(lang::StateSourceMissing) + ", " + langText(lang::StateTargetMismatch)},
    };
    for (const auto& c : cases) {
        // Both files are deleted first so that a "missing" case cannot see a file left by the case
        // before it.
        files.deleteFile("C:\\data\\src.bin");
        files.deleteFile("C:\\data\\dst.bin");
        // The source is added read-only; the in-order cases show that this attribute alone changes
        // nothing in the state.
        if (c.source >= 0) files.addFile("C:\\data\\src.bin", std::string(c.source, 's'), os::attr::ReadOnly);
        if (c.targetExtra >= 0) files.addFile("C:\\data\\dst.bin", std::string(1000 + c.targetExtra, 'd'));
        store({fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 1000, 3000)});
        openList();
        EXPECT_EQ(state(), c.state) << c.name;
    }
}

TEST_F(JobListFixture, ADriveJobShowsSectorsAndNoState) {
    // A side stored as a doubled letter, such as "EE", is a drive. Its sizes are sector counts,
    // size first, and it has no state line.
    store({fileJob("EE", ImagePath, 64, 100), fileJob(ImagePath, "AA", 32, 4000000000u)});
    openList();
    EXPECT_EQ(form->Label2->caption(), langText(lang::DriveJobSizes) + "100 / 64");
    EXPECT_EQ(form->Label3->caption(), "");
    EXPECT_EQ(form->LabeledEdit1->text(), langText(lang::DriveAsSource) + "E");
    EXPECT_EQ(form->LabeledEdit2->text(), ImagePath);
    form->CheckListBox1->setItemIndex(1);
    ASSERT_TRUE(form->CheckListBox1->handleClick());
    // 4000000000 is above the signed 32-bit range and still shows as an unsigned count.
    EXPECT_EQ(form->Label2->caption(), langText(lang::DriveJobSizes) + "4000000000 / 32");
    EXPECT_EQ(form->LabeledEdit1->text(), ImagePath);
    EXPECT_EQ(form->LabeledEdit2->text(), langText(lang::DriveAsTarget) + "A");
}

// The answers are queued in the order the questions come. "asked" lists each question expected,
// and "stays" and "resumed" say what each chain of answers leaves behind.
TEST_F(JobListFixture, ContinueAsksItsQuestionsAndEachAnswerDoesWhatItSays) {
    const std::string src = "C:\\data\\src.bin", dst = "C:\\data\\dst.bin";
    struct Case {
        const char* name;
        int source, targetExtra; // as in the state test
        std::uint32_t size;
        std::vector<int> answers;
        std::vector<int> asked;
        bool stays;   // the job is still stored afterwards
        bool resumed; // the copy runs
    } cases[] = {
        {"source gone, yes", -1, 512, 3000, {vcl::mrYes}, {lang::AskSourceGone}, false, false},
        {"source gone, no", -1, 512, 3000, {vcl::mrNo}, {lang::AskSourceGone}, true, false},
        {"both gone: only the source asked", -1, -1, 3000, {vcl::mrNo}, {lang::AskSourceGone}, true, false},
        {"target gone, yes", 3000, -1, 3000, {vcl::mrYes}, {lang::AskTargetGone}, false, false},
        {"target gone, no", 3000, -1, 3000, {vcl::mrNo}, {lang::AskTargetGone}, true, false},
        {"source shrank below the point, yes",
         999,
         512,
         3000,
         {vcl::mrYes},
         {lang::AskSourceShrunk},
         false,
         false},
        {"source shrank below the point, no",
         999,
         512,
         3000,
         {vcl::mrNo},
         {lang::AskSourceShrunk},
         true,
         false},
        {"source changed, no", 2000, 512, 3000, {vcl::mrNo}, {lang::AskSourceChanged}, true, false},
        {"source changed, yes",
         2000,
         512,
         3000,
         {vcl::mrYes, vcl::mrYes},
         {lang::AskSourceChanged, lang::TargetExists},
         false,
         true},
        {"target off, no", 3000, 5, 3000, {vcl::mrNo}, {lang::AskTargetMismatch}, true, false},
        {"target off, yes",
         3000,
         5,
         3000,
         {vcl::mrYes, vcl::mrYes},
         {lang::AskTargetMismatch, lang::TargetExists},
         false,
         true},
        {"two differences: each asked on its own",
         2000,
         5,
         3000,
         {vcl::mrYes, vcl::mrYes, vcl::mrYes},
         {lang::AskSourceChanged, lang::AskTargetMismatch, lang::TargetExists},
         false,
         true},
        {"in order: the start's own question, no keeps the job",
         3000,
         512,
         3000,
         {vcl::mrNo},
         {lang::TargetExists},
         true,
         false},
    };
    for (const auto& c : cases) {
        files.deleteFile(src);
        files.deleteFile(dst);
        if (c.source >= 0) files.addFile(src, std::string(c.source, 's'));
        if (c.targetExtra >= 0) files.addFile(dst, std::string(1000 + c.targetExtra, 'd'));
        const auto other = fileJob("C:\\data\\other.bin", "C:\\data\\o.bin", 0, 1);
        store({other, fileJob(src, dst, 1000, c.size)});
        openList(1);
        for (int answer : c.answers)
            backend.answerMessages({answer});
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        std::vector<std::string> expected;
        for (int n : c.asked)
            expected.push_back(langText(n));
        EXPECT_EQ(messageTexts(), expected) << c.name;
        EXPECT_TRUE(backend.unexpected().empty()) << c.name;
        const auto jobs = storedJobs();
        EXPECT_EQ(jobs.size(), c.stays ? 2u : 1u) << c.name;
        EXPECT_EQ(jobs.front(), other) << c.name;
        // A resumed copy keeps the target's first 1000 bytes and grows the target to the source's
        // size, so it continued from the position and did not start again.
        if (c.resumed) {
            // The single-file start resumed at the stored point, on the copy-files page.
            EXPECT_EQ(form->Edit1->text(), src) << c.name;
            EXPECT_EQ(files.contents(dst).size(), static_cast<std::size_t>(c.source)) << c.name;
            EXPECT_EQ(files.contents(dst).substr(0, 1000), std::string(1000, 'd')) << c.name;
        }
    }
}

TEST_F(JobListFixture, AResumedFileJobCompletesAndLeavesTheList) {
    std::string source;
    // A repeating pattern makes any misplaced byte show; the target's first 2560 bytes match and
    // lie 512 past the position of 2048, so the state is in order.
    for (int i = 0; i < 5000; ++i)
        source += static_cast<char>(i % 253);
    files.addFile("C:\\data\\src.bin", source);
    files.addFile("C:\\data\\dst.bin", source.substr(0, 2048 + 512));
    store({fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 2048, 5000)});
    openList();
    EXPECT_EQ(state(), langText(lang::StateInOrder));
    backend.answerMessages({vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::TargetExists)});
    EXPECT_EQ(files.contents("C:\\data\\dst.bin"), source);
    EXPECT_TRUE(storedJobs().empty());
    // After completion the window is back on the copy-files page.
    EXPECT_EQ(form->Label1->caption(), shell::PageTitle(form->SpeedButton1->caption()));
}

TEST_F(JobListFixture, AResumedImageJobCompletesEitherWayAndARefusedOneStaysListed) {
    // Drive to image file: the first 64 sectors are there.
    files.addFile(ImagePath, driveBytes(driveE(), 0, 64 * SectorBytes));
    // The image file holds the first 64 sectors the job records, so the resume writes only sectors
    // 64 to 99.
    store({fileJob("EE", ImagePath, 64, 100)});
    openList();
    backend.answerMessages({vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ImageExists)});
    EXPECT_EQ(files.contents(ImagePath), driveBytes(driveE(), 0, 100 * SectorBytes));
    EXPECT_TRUE(storedJobs().empty());
    EXPECT_EQ(form->DriveComboBox1->drive(), 'E');
    // No file named swap is left in the test folder once the job ends.
    EXPECT_FALSE(files.has(shell_test::Dir + "\\swap"));

    // Refused for lack of room: the job stays.
    volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 1, 1000, 10);
    store({fileJob("EE", ImagePath, 64, 100)});
    openList();
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::NoRoomForImage)});
    EXPECT_EQ(storedJobs().size(), 1u);
    // Drive C gets ample free space again so the image-to-drive part is not refused for room.
    volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 8, 100000, 50000);

    // Image file to drive, resumed at sector 32 once the medium in the drive was confirmed.
    std::string image(100 * SectorBytes, 'i');
    files.addFile("C:\\img\\back.ima", image);
    const std::string before = driveBytes(driveE(), 0, 32 * SectorBytes);
    store({fileJob("C:\\img\\back.ima", "EE", 32, 100)});
    openList();
    backend.answerMessages({vcl::mrYes});
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::AskWriteOntoMedium)});
    // Sectors before the resume point keep the drive's old bytes, and only sectors 32 to 99 come
    // from the image.
    EXPECT_EQ(driveBytes(driveE(), 0, 100 * SectorBytes), before + image.substr(32 * SectorBytes));
    // Resuming this job switched the page to the image-to-drive direction.
    EXPECT_EQ(form->SpeedButton33->font().style(), vcl::TFontStyles{vcl::fsBold});
    EXPECT_TRUE(storedJobs().empty());
}

TEST_F(JobListFixture, DeleteKeepsTheOtherRecordsInOrderAndShowsTheNewFirst) {
    const auto a = fileJob("C:\\a", "C:\\a2", 1, 2), b = fileJob("C:\\b", "C:\\b2", 3, 4),
               c = fileJob("C:\\c", "C:\\c2", 5, 6);
    store({a, b, c});
    openList(1);
    // The selected line is b, in the middle; the file keeps a then c, and the list selects the new
    // first line.
    ASSERT_TRUE(form->SpeedButton22->handleClick());
    EXPECT_EQ(storedJobs(), (std::vector{a, c}));
    EXPECT_EQ(form->CheckListBox1->items(), (std::vector<std::string>{"C:\\a -> C:\\a2", "C:\\c -> C:\\c2"}));
    EXPECT_EQ(form->CheckListBox1->itemIndex(), 0);
    EXPECT_EQ(form->LabeledEdit1->text(), "C:\\a");
}

TEST_F(JobListFixture, AListOfMoreThanAHundredJobsCannotBeDeletedFromOrResumed) {
    std::vector<engines::TCopyJob> jobs;
    // 101 jobs is one over the limit of a hundred.
    for (std::uint32_t i = 0; i < 101; ++i)
        jobs.push_back(fileJob("C:\\none" + std::to_string(i), "C:\\t", i, 10));
    store(jobs);
    const std::string before = files.contents(JobPath);
    openList();
    ASSERT_TRUE(form->SpeedButton22->handleClick());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::TooManyJobsToDelete)});
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes}); // delete the job whose source is gone
    // Continue on a job whose source is gone asks first, and the yes then runs into the same
    // refusal, so the job file stays byte for byte the same.
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{langText(lang::AskSourceGone), langText(lang::TooManyJobsToDelete)}));
    EXPECT_EQ(files.contents(JobPath), before);

    // A hundred are within the limit.
    jobs.pop_back();
    store(jobs);
    openList();
    ASSERT_TRUE(form->SpeedButton22->handleClick());
    EXPECT_EQ(storedJobs().size(), 99u);
}

TEST_F(JobListFixture, SaveRewritesOnlyTheSelectedRecordAndADriveSideInItsTwoLetterForm) {
    const auto a = fileJob("C:\\a", "C:\\a2", 1, 2), drive = fileJob("EE", ImagePath, 64, 100),
               c = fileJob("C:\\c", "C:\\c2", 5, 6);
    store({a, drive, c});
    openList(1);
    // Only the shown target is edited; the other two records must come back unchanged.
    form->LabeledEdit2->setText("C:\\img\\moved.ima");
    ASSERT_TRUE(form->SpeedButton21->handleClick());
    auto saved = drive;
    saved.Target = "C:\\img\\moved.ima";
    EXPECT_EQ(storedJobs(), (std::vector{a, saved, c}));
    EXPECT_TRUE(messageTexts().empty());
    // The list's line still shows the old path.
    EXPECT_EQ(form->CheckListBox1->items()[1], langText(lang::DriveAsSource) + "E -> " + ImagePath);

    // The shown drive changed to another letter is saved as that drive.
    form->LabeledEdit1->setText(langText(lang::DriveAsSource) + "a");
    ASSERT_TRUE(form->SpeedButton21->handleClick());
    // The letter typed in lower case is stored in the doubled upper-case drive form.
    saved.Source = "AA";
    EXPECT_EQ(storedJobs()[1], saved);

    // A path the record cannot hold whole would be stored cut and resumed as another file: it is
    // refused and the record stays; a relative path is saved as the full path it names now.
    openList(0);
    form->LabeledEdit1->setText(std::string(300, 'p'));
    ASSERT_TRUE(form->SpeedButton21->handleClick());
    // The 300-character path is refused with a message, and the record keeps its old source.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::NameTooLong)});
    EXPECT_EQ(storedJobs()[0], a);
    form->LabeledEdit1->setText("a.bin");
    ASSERT_TRUE(form->SpeedButton21->handleClick());
    auto full = a;
    // A relative name is stored as the full path the file system gives for it at the moment of
    // saving.
    full.Source = files.fullPath("a.bin");
    EXPECT_EQ(storedJobs()[0], full);
}
