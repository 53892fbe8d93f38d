// Stored jobs through the real main window, from the stop to the resume, on the roads where a
// resume could act on data it was never given: sides that only look like drives, a drive that
// is not there, a source that shrank below the point reached, a target missing under a path of
// another form. Nothing is read or written there but what the job names.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "engines/JobList.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

using namespace pages_test;
using jobs_test::GatedFiles;
using jobs_test::HookedFiles;
using jobs_test::patterned;
using jobs_test::ReadGate;

namespace {

class ResumeSafety : public ImageFixture {
  protected:
    void SetUp() override {
        ImageFixture::SetUp();
        if (HasFatalFailure()) return;
        files.addFolder("C:\\data");
    }
    void store(const std::vector<engines::TCopyJob>& jobs) { files.addFile(JobPath, recordsFile(jobs)); }
    void openList() {
        open(form->SpeedButton4);
        backend.clearRecords();
    }
    // The file is there and holds exactly these bytes.
    bool holds(const std::string& path, const std::string& bytes) const {
        return files.has(path) && files.contents(path) == bytes;
    }
    std::vector<std::string> texts(std::initializer_list<int> entries) const {
        std::vector<std::string> out;
        for (int n : entries)
            out.push_back(langText(n));
        return out;
    }
};

} // namespace

// A side is a drive only when it is a letter written twice. A copy from or to a network share or
// a relative path is a file job everywhere: stored by the stop, listed with its byte sizes, and
// resumed by the single-file start byte for byte, with no drive opened on the way.
TEST_F(ResumeSafety, ACopyWhoseSidesBeginWithTwoEqualCharactersIsAFileJobFromStopToResume) {
    files.addFolder("..");
    struct Case {
        const char* source;
        const char* target;
    } cases[] = {
        {"\\\\server\\share\\big.bin", "C:\\data\\big.bin"},
        {"C:\\data\\src.bin", "..\\x.bin"},
    };
    const std::string data = patterned(20 * 512 + 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + std::string(" -> ") + c.target);
        files.addFile(JobPath, "");
        files.addFile(c.source, data);
        files.deleteFile(c.target);
        const int opensBefore = volumes.opens();
        {
            GatedFiles hooked(files, c.source, 8 * 512);
            ReadGate& gate = hooked.gate;
            os::Scoped<os::Files> scoped(hooked);
            open(form->SpeedButton1);
            form->Edit1->setText(c.source);
            form->Edit2->setText(c.target);
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            ASSERT_TRUE(gate.reached());
            ASSERT_TRUE(form->SpeedButton15->handleClick());
            gate.release();
            finish();
        }
        const auto jobs = storedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        // Stored as the full paths the start resolved, so that a resume means the same files.
        EXPECT_EQ(jobs[0].Source, files.fullPath(c.source));
        EXPECT_EQ(jobs[0].Target, files.fullPath(c.target));
        EXPECT_EQ(jobs[0].Position, 8 * 512u);
        EXPECT_EQ(jobs[0].Size, data.size());

        openList();
        const std::string source = files.fullPath(c.source), target = files.fullPath(c.target);
        EXPECT_EQ(form->CheckListBox1->items(), std::vector<std::string>{source + " -> " + target});
        EXPECT_EQ(form->Label2->caption(), langText(lang::FileJobSizes) + "0,00977 Mb / 0,00391 Mb");
        EXPECT_EQ(form->Label3->caption(), langText(lang::StatePrefix) + langText(lang::StateInOrder));
        EXPECT_EQ(form->LabeledEdit1->text(), source);
        EXPECT_EQ(form->LabeledEdit2->text(), target);

        backend.answerMessages({vcl::mrYes}); // the target exists: copy into it
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), texts({lang::TargetExists}));
        EXPECT_TRUE(backend.unexpected().empty()) << backend.unexpected().front();
        EXPECT_TRUE(holds(target, data)) << "resumed byte for byte";
        EXPECT_TRUE(storedJobs().empty());
        EXPECT_EQ(volumes.opens(), opensBefore) << "no drive is read or written";
    }
}

// A drive job names its drive by letter. When that drive is not there today, the drive box keeps
// the drive it showed before, and the resume must not take that one instead: it is refused with
// the missing drive named, no drive is opened, and the job stays listed.
TEST_F(ResumeSafety, ADriveJobWhoseDriveIsNotThereIsRefusedAndNoOtherDriveIsTouched) {
    const std::string image(100 * SectorBytes, 'i');
    files.addFile(ImagePath, image.substr(0, 64 * SectorBytes));
    files.addFile("C:\\img\\back.ima", image);
    struct Case {
        const char* name;
        engines::TCopyJob job;
    } cases[] = {
        {"drive to image file", fileJob("GG", ImagePath, 64, 100)},
        {"image file to drive", fileJob("C:\\img\\back.ima", "GG", 32, 100)},
        {"image file to drive, the letter in lower case", fileJob("C:\\img\\back.ima", "gg", 32, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imagePage('E');
        ASSERT_EQ(std::toupper(form->DriveComboBox1->drive()), 'E');
        store({c.job});
        openList();
        const std::string driveBefore = driveBytes(driveE(), 0, 100 * SectorBytes);
        const std::string imageBefore = files.contents(ImagePath);
        const int opensBefore = volumes.opens();
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::JobDriveMissing) + "G:"});
        EXPECT_EQ(volumes.opens(), opensBefore) << "no drive is read or written";
        EXPECT_TRUE(driveBytes(driveE(), 0, 100 * SectorBytes) == driveBefore) << "E: keeps its bytes";
        EXPECT_TRUE(holds(ImagePath, imageBefore));
        EXPECT_TRUE(holds("C:\\img\\back.ima", image));
        EXPECT_EQ(storedJobs(), std::vector<engines::TCopyJob>{c.job});
        EXPECT_TRUE(form->SpeedButton13->enabled()) << "no job runs";
    }
}

// The resume's questions go by each difference on its own and by every form of path: a source
// that shrank below the point reached, and a side missing under a path of another form, are
// asked about before anything is created, written, moved or deleted.
TEST_F(ResumeSafety, EveryDifferenceIsAskedAboutBeforeTheResumeTouchesAFile) {
    files.addFolder("data");
    const std::string src = "C:\\data\\src.bin", dst = "C:\\data\\dst.bin";
    struct Case {
        const char* name;
        std::string source, target; // as stored
        int sourceSize, targetSize; // -1: no such file
        std::vector<int> answers;   // exactly one for each question asked
        std::vector<int> asked;
        bool stays;
    } cases[] = {
        {"source shrank below the point, target off",
         src,
         dst,
         2000,
         1007,
         {vcl::mrYes},
         {lang::AskSourceShrunk},
         false},
        {"source shrank below the point, target off, No",
         src,
         dst,
         2000,
         1007,
         {vcl::mrNo},
         {lang::AskSourceShrunk},
         true},
        {"source changed and target off: both asked",
         src,
         dst,
         6000,
         1007,
         {vcl::mrYes, vcl::mrNo},
         {lang::AskSourceChanged, lang::AskTargetMismatch},
         true},
        {"target missing, written with forward slashes",
         src,
         "C:/data/dst.bin",
         5000,
         -1,
         {vcl::mrNo},
         {lang::AskTargetGone},
         true},
        {"target missing, a relative path",
         src,
         "data\\dst.bin",
         5000,
         -1,
         {vcl::mrNo},
         {lang::AskTargetGone},
         true},
        {"target missing on a network share",
         src,
         "\\\\server\\share\\dst.bin",
         5000,
         -1,
         {vcl::mrYes},
         {lang::AskTargetGone},
         false},
        {"source missing, written with forward slashes",
         "C:/data/src.bin",
         dst,
         -1,
         3512,
         {vcl::mrNo},
         {lang::AskSourceGone},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.deleteFile(src);
        files.deleteFile(dst);
        files.deleteFile("data\\dst.bin");
        files.deleteFile("\\\\server\\share\\dst.bin");
        const std::string source = patterned(c.sourceSize < 0 ? 0 : c.sourceSize);
        const std::string target(c.targetSize < 0 ? 0 : c.targetSize, 'd');
        if (c.sourceSize >= 0) files.addFile(c.source, source);
        if (c.targetSize >= 0) files.addFile(c.target, target);
        const auto job = fileJob(c.source, c.target, 3000, 5000);
        store({job});
        openList();
        form->CheckBox1->setChecked(true); // move: a source taken for copied would be deleted
        for (int answer : c.answers)
            backend.answerMessages({answer});
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        finish();
        std::vector<std::string> asked;
        for (int n : c.asked)
            asked.push_back(langText(n));
        EXPECT_EQ(messageTexts(), asked);
        if (c.sourceSize >= 0) {
            EXPECT_TRUE(holds(c.source, source)) << "the source stays";
        }
        if (c.targetSize >= 0) {
            EXPECT_TRUE(holds(c.target, target)) << "the target is left as it was";
        } else {
            EXPECT_FALSE(files.has(c.target)) << "a missing target is never created with a hole";
        }
        EXPECT_EQ(storedJobs().size(), c.stays ? 1u : 0u);
        EXPECT_TRUE(form->SpeedButton13->enabled()) << "no job runs";
    }
}

// Whatever road leads to it, the single-file start never resumes past the end of its source: such
// a resume would copy nothing, count as complete and, with move ticked, delete the source.
TEST_F(ResumeSafety, TheStartRefusesAResumePastTheEndOfItsSource) {
    const std::string source = patterned(2000), target(3000 + 512, 'd');
    files.addFile("C:\\data\\src.bin", source);
    files.addFile("C:\\data\\dst.bin", target);
    engines::CopyJob = fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 3000, 5000);
    open(form->SpeedButton1);
    form->CheckBox1->setChecked(true);
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes}); // the target exists: copy into it
    form->SpeedButton13Click(form->SpeedButton20);
    finish();
    EXPECT_EQ(messageTexts(), texts({lang::TargetExists, lang::SourceShorterThanPosition}));
    EXPECT_TRUE(holds("C:\\data\\src.bin", source)) << "the source stays";
    EXPECT_TRUE(holds("C:\\data\\dst.bin", target)) << "the target is left as it was";
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->Timer2->enabled());
}
