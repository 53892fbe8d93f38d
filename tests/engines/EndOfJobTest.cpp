// The end of a job: the watcher's summary and offer, the power-off road, the two exclusive
// boxes, and the worker's failures that must never look like a finished copy.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "engines/EndOfJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace jobs_test;

namespace {

class EndOfJob : public JobsFixture {
  protected:
    // Runs what the worker posts, one call after another, until it has shown its end (the pause
    // button disabled); the worker then waits for its next call to be run.
    bool runUntilTheEndShows() {
        for (int i = 0; i < 30000; ++i) {
            vcl::runPostedCalls();
            if (!form->SpeedButton14->enabled()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A copy from E: (serial 0x5678, label DATA) with one unreadable block, started.
    void startDamagedCopy() {
        files.addFile("E:\\src.bin", patterned(2000)).markUnreadable("E:\\src.bin", 600, 1);
        fillCopyPage("E:\\src.bin", "C:\\out.bin");
        ASSERT_TRUE(form->SpeedButton13->handleClick());
    }
    // The same, run to its end.
    void damagedCopy() {
        startDamagedCopy();
        finish();
    }
};

} // namespace

TEST_F(EndOfJob, ACleanEndSwitchesTheWatcherOffAndShowsNothing) {
    files.addFile("E:\\src.bin", "clean");
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_TRUE(form->Timer2->enabled());
    tickWatcher();
    EXPECT_FALSE(form->Timer2->enabled());
    EXPECT_TRUE(texts().empty());
}

TEST_F(EndOfJob, TheWatcherWaitsWhileTheJobRuns) {
    files.addFile("E:\\src.bin", patterned(5000));
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->SpeedButton14->setEnabled(true);
    form->SpeedButton14->handleClick(); // paused: the job stays running
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    tickWatcher();
    EXPECT_TRUE(form->Timer2->enabled());
    form->SpeedButton14->handleClick();
    finish();
}

TEST_F(EndOfJob, TheSummaryComesBeforeTheOfferAndUsesCarriageReturnsAlone) {
    form->CheckBox3->setChecked(true);
    clock.time = 46372.25; // the start: 06:00:00
    files.addFile("E:\\src.bin", patterned(2000)).markUnreadable("E:\\src.bin", 600, 1);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    clock.time = 46373.5; // the end: the next day at noon
    backend.answerMessages({vcl::mrOk, vcl::mrYes});
    tickWatcher();
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0], langText(lang::SummaryHeading) + "\r\r" + langText(lang::SummarySource) +
                              "E:\\src.bin\r" + langText(lang::SummaryTarget) + "C:\\out.bin\r" +
                              langText(lang::SummarySize) + "2000\r" + langText(lang::SummaryStarted) +
                              "16.12.2026, 06:00:00\r" + langText(lang::SummaryFinished) +
                              "17.12.2026, 12:00:00");
    EXPECT_EQ(texts()[1], langText(lang::AddDamagedMedium));
    EXPECT_FALSE(form->CheckBox3->checked()) << "the summary acts for one job";
    auto media = listedMedia();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0], (engines::TDriveRecord{"22136", "DATA", ""}));
    EXPECT_EQ(files.contents(DrivePath).size(), engines::DriveRecordSize);
    EXPECT_TRUE(engines::DriveRec.Note.empty()) << "the offer clears the marker";
    EXPECT_FALSE(files.has(Dir + "\\temp")) << "the watcher deletes its scratch file";
    tickWatcher();
    EXPECT_EQ(texts().size(), 2u) << "the offer is made once";
}

TEST_F(EndOfJob, TheOfferHasThreeEnds) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<int> messages;
        std::vector<engines::TDriveRecord> listed;
    };
    const engines::TDriveRecord data{"22136", "DATA", "old"};
    const Case cases[] = {
        {"no medium identified",
         [this] { volumes.drive('E').removeMedium(); },
         {lang::MediumNotIdentified, lang::AlreadyListed},
         {}},
        {"already listed",
         [&] { files.addFile(DrivePath, pages_test::recordsFile(std::vector<engines::TDriveRecord>{data})); },
         {lang::AlreadyListed},
         {data}},
        {"no label",
         [this] { volumes.drive('E').setIdentity(0x80000001u, "", "FAT"); },
         {lang::AddDamagedMedium},
         {{"2147483649", langText(lang::NoLabel), ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(DrivePath, "");
        files.deleteFile("C:\\out.bin");
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setSpaceInBytes(1 << 30, 1 << 30);
        backend.clearRecords();
        c.arrange();
        damagedCopy();
        if (c.messages.back() == lang::AddDamagedMedium) backend.answerMessages({vcl::mrYes});
        tickWatcher();
        std::vector<std::string> wanted;
        for (int m : c.messages)
            wanted.push_back(langText(m));
        EXPECT_EQ(texts(), wanted);
        EXPECT_EQ(listedMedia(), c.listed);
    }
}

TEST_F(EndOfJob, AStoppedJobGetsNoSummaryAndNoOfferAndKeepsItsMarker) {
    form->CheckBox3->setChecked(true);
    files.addFile("E:\\src.bin", patterned(50000)).markUnreadable("E:\\src.bin", 0, 1);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->SpeedButton14->setEnabled(true);
    form->SpeedButton14->handleClick();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    engines::SetMarker(); // as if the first block had been met already
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    tickWatcher();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(engines::DriveRec.Note, engines::ErrorMarker);
    EXPECT_TRUE(form->CheckBox3->checked());
}

TEST_F(EndOfJob, StopWithNoJobRunningSaysSo) {
    open(form->SpeedButton1);
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::NoJobRunning)});
    EXPECT_EQ(files.contents(JobPath), "");
}

// With the power-off box ticked the worker records the medium itself, with the power-off note,
// and the watcher, switched off before the end showed, cannot add it a second time.
TEST_F(EndOfJob, ThePowerOffRoadAddsTheMediumOnceAndPowersOff) {
    form->checkbox6->setChecked(true);
    damagedCopy();
    EXPECT_FALSE(form->Timer2->enabled());
    tickWatcher();
    EXPECT_TRUE(texts().empty());
    auto media = listedMedia();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0], (engines::TDriveRecord{"22136", "DATA", langText(lang::PowerOffNote)}));
    EXPECT_TRUE(files.has(Dir + "\\temp")) << "the worker's scratch file stays";
    EXPECT_EQ(power.privilegeRequests(), 1) << "Windows XP is of the NT family";
    EXPECT_EQ(power.powerOffs(), 1);
}

// The watcher may tick at any moment after the worker has shown its end, also before the worker
// has recorded the medium: on the power-off road it must find itself switched off already.
TEST_F(EndOfJob, AWatcherTickRightAfterTheEndShowedCannotRecordTheMediumASecondTime) {
    form->checkbox6->setChecked(true);
    startDamagedCopy();
    ASSERT_TRUE(runUntilTheEndShows());
    tickWatcher();
    finish();
    EXPECT_TRUE(texts().empty()) << texts().front();
    EXPECT_EQ(listedMedia(),
              (std::vector<engines::TDriveRecord>{{"22136", "DATA", langText(lang::PowerOffNote)}}));
    EXPECT_EQ(power.powerOffs(), 1);
}

// The power-off box is read once when the job ends: a tick or untick after that neither has the
// medium recorded twice (by the watcher and by the worker) nor not at all, and the computer is
// powered off exactly when the box read at the end says so.
TEST_F(EndOfJob, ThePowerOffBoxIsReadOncePerJobEnd) {
    struct Case {
        const char* name;
        bool tickedAtTheEnd;
        engines::TDriveRecord recorded;
        int powerOffs;
    } cases[] = {
        {"ticked at the end, unticked after", true, {"22136", "DATA", langText(lang::PowerOffNote)}, 1},
        {"unticked at the end, ticked after", false, {"22136", "DATA", ""}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.addFile(DrivePath, "");
        files.deleteFile("C:\\out.bin");
        backend.clearRecords();
        const int powerOffsBefore = power.powerOffs();
        form->checkbox6->setChecked(c.tickedAtTheEnd);
        startDamagedCopy();
        ASSERT_TRUE(runUntilTheEndShows());
        form->checkbox6->setChecked(!c.tickedAtTheEnd);
        if (!c.tickedAtTheEnd) backend.answerMessages({vcl::mrYes}); // the watcher's offer
        tickWatcher();
        finish();
        tickWatcher();
        EXPECT_EQ(listedMedia(), std::vector<engines::TDriveRecord>{c.recorded});
        EXPECT_EQ(power.powerOffs() - powerOffsBefore, c.powerOffs);
        EXPECT_TRUE(backend.unexpected().empty()) << backend.unexpected().front();
    }
}

TEST_F(EndOfJob, PowerOffIsSkippedWhenThePrivilegeIsRefusedAndAskedForNothingOn9x) {
    power.privilegeRefused = true;
    engines::vypniPC();
    EXPECT_EQ(power.powerOffs(), 0);
    version.windows98();
    engines::vypniPC();
    EXPECT_EQ(power.privilegeRequests(), 1);
    EXPECT_EQ(power.powerOffs(), 1);
}

TEST_F(EndOfJob, TickingOneOptionUnticksTheOtherAndUntickingLeavesIt) {
    open(form->SpeedButton1);
    auto press = [](vcl::TPCheck* box) { ASSERT_TRUE(box->handleMouseDown(vcl::mbLeft, {}, 3, 3)); };
    press(form->CheckBox3);
    EXPECT_TRUE(form->CheckBox3->checked());
    press(form->checkbox6);
    EXPECT_TRUE(form->checkbox6->checked());
    EXPECT_FALSE(form->CheckBox3->checked());
    press(form->CheckBox3);
    EXPECT_TRUE(form->CheckBox3->checked());
    EXPECT_FALSE(form->checkbox6->checked());
    press(form->CheckBox3);
    EXPECT_FALSE(form->CheckBox3->checked());
    EXPECT_FALSE(form->checkbox6->checked());
}

// ---- failures of the worker ----------------------------------------------------------------

// The target fills up: the job says why, keeps what was written, is never shown as finished,
// and can be stored and resumed once there is room again.
TEST_F(EndOfJob, AFailedWriteIsReportedKeepsTheBytesAndTheJobResumes) {
    const std::string data = patterned(10 * 512);
    files.addFile("E:\\src.bin", data);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    files.setFreeSpace(3 * 512 + 100);
    form->CheckBox3->setChecked(true);
    form->CheckBox1->setChecked(true);
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_EQ(texts()[0].rfind(langText(lang::JobCannotGoOn) + "\r\r", 0), 0u) << texts()[0];
    EXPECT_NE(texts()[0].find("C:\\out.bin"), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(form->SpeedButton14->enabled()) << "still running: stop stores the job";
    tickWatcher();
    EXPECT_EQ(texts().size(), 1u) << "no summary of a copy that did not finish";
    EXPECT_TRUE(files.has("E:\\src.bin")) << "the move option never deletes an unfinished copy";
    const std::string kept = files.contents("C:\\out.bin");
    EXPECT_GE(kept.size(), 3 * 512u);
    EXPECT_EQ(kept, data.substr(0, kept.size())) << "what was written stays";

    files.setFreeSpace(std::nullopt); // the user makes room, then stops and stores the job
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Position, 3 * 512u) << "the block that failed is written again";

    engines::CopyJob = jobs[0];
    form->CheckBox1->setChecked(false);
    backend.answerMessages({vcl::mrYes});
    form->SpeedButton13Click(form->SpeedButton20);
    finish();
    EXPECT_EQ(files.contents("C:\\out.bin"), data);
}

TEST_F(EndOfJob, ASourceThatShrinksEndsTheJobWithTheMarkerInsteadOfLooping) {
    const std::string data = patterned(3000);
    files.addFile("E:\\src.bin", data);
    // The start measures 5000 bytes; reading ends after 3000, as when the file was cut meanwhile.
    HookedFiles hooked(files);
    hooked.hookedPath = "E:\\src.bin";
    hooked.openHook = [](std::unique_ptr<os::File> f) {
        return std::make_unique<LongerFile>(std::move(f), 2000);
    };
    os::Scoped<os::Files> scoped(hooked);
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    form->CheckBox1->setChecked(true);
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    EXPECT_EQ(engines::CopyJob.Size, 5000u);
    EXPECT_EQ(files.contents("C:\\out.bin"), data);
    EXPECT_EQ(engines::DriveRec.Note, engines::ErrorMarker);
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->SpeedButton14->enabled());
    EXPECT_TRUE(files.has("E:\\src.bin")) << "an incomplete copy never moves its source";
}
