// The pages that read files and drives: the job list, the damaged-media list and the audio
// page's drive box and disc check.
#include "PagesFixture.h"
#include "lang/Index.h"

#include "audio/CDRIP.h"
#include "engines/CurrentDriveInfo.h"
#include "shell/Pages.h"

#include <gtest/gtest.h>

using namespace pages_test;
using engines::TCopyJob;
using engines::TDriveRecord;

namespace {

// Size is fixed at 1000 so that whole-record comparisons such as the one against engines::CopyJob
// depend only on source, target and position.
TCopyJob job(const char* source, const char* target, std::uint32_t position = 0) {
    TCopyJob j;
    j.Source = source;
    j.Target = target;
    j.Position = position;
    j.Size = 1000;
    return j;
}

// Returns the list box's lines in their display order, so the tests can compare the whole list at
// once.
std::vector<std::string> lines(const vcl::TCheckListBox& list) {
    return list.items();
}

// The list takes ownership of the track. Its line text is what the audio page's check list is
// expected to show for it.
void addTrack(audio::TTrackList& tracks, const std::string& line, const std::string& type) {
    auto t = std::make_unique<audio::TTrack>();
    t->TrackType = type;
    tracks.Add(line, std::move(t));
}

} // namespace

TEST_F(PagesFixture, StoredJobsAreListedWithTheirDriveSidesNamed) {
    const std::vector<TCopyJob> stored{job("CC", "D:\\c.ima", 7), job("D:\\c.ima", "AA", 9),
                                       job("C:\\a.doc", "E:\\a.doc", 512), job("CC", "AA")};
    // The job file is made read-only so that the attribute check below can show the page clears
    // the attribute before it reads the file.
    files.addFile(JobPath, recordsFile(stored)).setReadOnly(JobPath);
    open(form->SpeedButton4);

    // A two-letter side such as "CC" or "AA" is expected as the language's drive prefix plus its
    // first letter. The last job, whose two sides are both such names, is expected with only its
    // target written that way.
    EXPECT_EQ(
        lines(*form->CheckListBox1),
        (std::vector<std::string>{langText(lang::DriveAsSource) + "C -> D:\\c.ima",
                                  "D:\\c.ima -> " + langText(lang::DriveAsTarget) + "A",
                                  "C:\\a.doc -> E:\\a.doc", "CC -> " + langText(lang::DriveAsTarget) + "A"}));
    EXPECT_EQ(form->CheckListBox1->itemIndex(), 0);
    for (auto* b : {form->SpeedButton20, form->SpeedButton21, form->SpeedButton22})
        EXPECT_TRUE(b->enabled()) << b->name();
    EXPECT_EQ(engines::CopyJob, stored.front()); // the click on the selected first line loads it
    EXPECT_EQ(form->LabeledEdit1->labelCaption(), langText(lang::SourceField));
    EXPECT_EQ(form->LabeledEdit2->labelCaption(), langText(lang::TargetField));
    EXPECT_EQ(files.attributes(JobPath).value() & os::attr::ReadOnly, 0u); // cleared before the open
    // No handle on the job file may still be open once the list has been read.
    EXPECT_EQ(files.openCount(), 0);
}

// The fixture's job file holds no records, so the list stays empty and the size and state labels
// show only their fixed language texts.
TEST_F(PagesFixture, AnEmptyJobListDisablesResumeSaveAndDelete) {
    open(form->SpeedButton1);
    open(form->SpeedButton4);
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    EXPECT_EQ(form->Label2->caption(), langText(lang::FileJobSizes));
    EXPECT_EQ(form->Label3->caption(), langText(lang::StatePrefix));
    for (auto* b : {form->SpeedButton20, form->SpeedButton21, form->SpeedButton22})
        EXPECT_FALSE(b->enabled()) << b->name();
}

// Adding the file again replaces its bytes. The second click must then read the now empty file
// instead of keeping the earlier list.
TEST_F(PagesFixture, TheJobListIsReadAfreshOnEveryDispatch) {
    files.addFile(JobPath, recordsFile(std::vector{job("C:\\a", "E:\\a")}));
    open(form->SpeedButton4);
    EXPECT_EQ(form->CheckListBox1->count(), 1);
    files.addFile(JobPath, "");
    open(form->SpeedButton4);
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    EXPECT_FALSE(form->SpeedButton20->enabled());
}

TEST_F(PagesFixture, AMissingJobListEndsTheDispatchWithTheInputOutputError) {
    ASSERT_TRUE(files.deleteFile(JobPath));
    open(form->SpeedButton1);
    // The test calls the dispatcher directly with the button as sender, so the read error reaches
    // the test instead of the framework's handler.
    EXPECT_THROW(form->SpeedButton9Click(form->SpeedButton4), os::InOutError);
    // Laid out as far as it came: the reset and the buttons and list before the read.
    EXPECT_TRUE(form->SpeedButton20->visible());
    EXPECT_TRUE(form->CheckListBox1->visible());
    EXPECT_FALSE(form->LabeledEdit1->visible());
    EXPECT_FALSE(form->Edit1->visible());
    // The failed read leaves no handle open.
    EXPECT_EQ(files.openCount(), 0);

    // Clicked by the user, the error goes to the framework's error box.
    backend.clearRecords();
    open(form->SpeedButton4);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
}

// Serials are shown in decimal. The second one also checks that a value with the top bit set
// prints as an unsigned number.
TEST_F(PagesFixture, DamagedMediaAreListedAsLabelAndSerial) {
    const std::vector<TDriveRecord> list{{engines::SerialText(42), "DATA", "bad sectors"},
                                         {engines::SerialText(0xDEADBEEF), "BACKUP", ""}};
    files.addFile(DrivePath, recordsFile(list)).setReadOnly(DrivePath);
    open(form->SpeedButton5);
    EXPECT_EQ(lines(*form->CheckListBox1), (std::vector<std::string>{"DATA(42)", "BACKUP(3735928559)"}));
    EXPECT_EQ(form->CheckListBox1->itemIndex(), 0);
    // The global drive record is expected to hold the last record read, even though the selection
    // is on the first line.
    EXPECT_EQ(engines::DriveRec, list.back());
    EXPECT_EQ(files.attributes(DrivePath).value() & os::attr::ReadOnly, 0u);
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(PagesFixture, AnEmptyDamagedMediaListSelectsAndShowsNothing) {
    form->Edit1->setText("note before");
    open(form->SpeedButton5);
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    // An index of -1 means no line is selected.
    EXPECT_EQ(form->CheckListBox1->itemIndex(), -1);
    EXPECT_EQ(form->Label4->caption(), langText(lang::VolumeLabelPrefix));
    EXPECT_EQ(form->Label5->caption(), langText(lang::SerialNumberPrefix));
}

TEST_F(PagesFixture, ALockedDamagedMediaListEndsTheDispatchWithTheInputOutputError) {
    // A locked file cannot be opened, so the read fails after the page's buttons have been laid
    // out.
    files.setLocked(DrivePath);
    EXPECT_THROW(form->SpeedButton9Click(form->SpeedButton5), os::InOutError);
    EXPECT_TRUE(form->SpeedButton26->visible());
}

// The fixture types D and F as CD-ROM drives. Each is listed as its root path, and the first one
// is chosen.
TEST_F(PagesFixture, TheAudioPageListsTheCdDrivesInLetterOrder) {
    open(form->SpeedButton2);
    EXPECT_EQ(form->ComboBox1->items(), (std::vector<std::string>{"D:\\", "F:\\"}));
    EXPECT_EQ(form->ComboBox1->text(), "D:\\");
    EXPECT_FALSE(form->SpeedButton17->enabled());
    EXPECT_EQ(form->CheckListBox1->popupMenu(), form->PopupMenu1);
    EXPECT_FALSE(form->CheckListBox1->OnClick);

    // Any other page takes the menu off the list again.
    open(form->SpeedButton5);
    EXPECT_EQ(form->CheckListBox1->popupMenu(), nullptr);
}

TEST_F(PagesFixture, WithoutCdDriveOrTracksTheAudioPageSaysNoTracksWereFound) {
    // With no CD-ROM drive left, the box stays empty and no drive is read. The page still answers
    // with the no-tracks confirmation.
    drives.types.erase('D');
    drives.types.erase('F');
    open(form->SpeedButton2);
    EXPECT_TRUE(form->ComboBox1->items().empty());
    EXPECT_EQ(form->ComboBox1->text(), "");
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, langText(lang::NoTracks));
    EXPECT_EQ(backend.messages()[0].type, vcl::mtConfirmation);
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    EXPECT_TRUE(form->CheckListBox1->visible());       // the page is laid out all the same
    EXPECT_EQ(engines::DriveInfo, disk::TDriveInfo{}); // no tracks: the drive is not read
}

// A disc is listed when its first track is Audio or when its volume label is exactly "Audio CD".
// The label comparison is case-sensitive, so "AUDIO CD" is refused.
TEST_F(PagesFixture, TheDiscCheckListsAudioDiscsAndRefusesDataDiscs) {
    struct Case {
        const char* name;
        const char* firstType;
        const char* label;
        bool listed;
    };
    for (const auto& c : {Case{"audio first track", "Audio", "MUSIC", true},
                          Case{"data first track labelled Audio CD", "Data", "Audio CD", true},
                          Case{"data first track", "Data", "MUSIC", false},
                          Case{"label differs in case", "Data", "AUDIO CD", false}}) {
        SCOPED_TRACE(c.name);
        volumes.drive('D').setIdentity(7, c.label, "CDFS");
        // The page lists the track table that is already held. Each case therefore rebuilds that
        // table before the click.
        auto& tracks = form->CDRIP1->Tracks;
        tracks.Clear();
        addTrack(tracks, "Track 01", c.firstType);
        addTrack(tracks, "Track 02", "Audio");
        // Cleared so that each case counts only its own messages.
        backend.clearRecords();
        open(form->SpeedButton2);
        if (c.listed) {
            EXPECT_EQ(lines(*form->CheckListBox1), (std::vector<std::string>{"Track 01", "Track 02"}));
            EXPECT_TRUE(backend.messages().empty());
        } else {
            EXPECT_EQ(form->CheckListBox1->count(), 0);
            ASSERT_EQ(backend.messages().size(), 1u);
            EXPECT_EQ(backend.messages()[0].text, langText(lang::NotAudioCd));
            EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
        }
        EXPECT_EQ(engines::DriveInfo.BytesPerSector, 2048u); // the drive in the box was read
        EXPECT_FALSE(files.has(Dir + "\\temp"));             // the scratch file is gone again
        EXPECT_EQ(form->CDRIP1->Tracks.Count(), 2u);         // the page reads no new table
    }
}

TEST(PageLines, AStoredJobShowsPathsAsTheyAreAndDrivesByLetter) {
    // The prefixes are set directly here. The checks use EXPECT rather than ASSERT, so
    // resetGlobals is always reached and later tests see the normal texts again.
    shell::LangTexts[lang::DriveAsSource] = "Drive ";
    shell::LangTexts[lang::DriveAsTarget] = "to drive ";
    struct Case {
        const char *source, *target, *line;
    };
    for (auto c : {Case{"C:\\a.doc", "E:\\b.doc", "C:\\a.doc -> E:\\b.doc"},
                   Case{"CC", "D:\\c.ima", "Drive C -> D:\\c.ima"},
                   Case{"D:\\c.ima", "AA", "D:\\c.ima -> to drive A"}, Case{"", "", " -> "}}) {
        EXPECT_EQ(shell::JobLine(job(c.source, c.target)), c.line);
    }
    shell::resetGlobals();
}

TEST(PageLines, ADamagedMediumShowsItsLabelThenItsSerialInParentheses) {
    // The third field of the record is not shown. An empty label leaves just the serial in
    // parentheses.
    EXPECT_EQ(shell::DriveLine({"42", "DATA", "x"}), "DATA(42)");
    EXPECT_EQ(shell::DriveLine({"0", "", ""}), "(0)");
}
