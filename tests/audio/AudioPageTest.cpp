// The audio page on the real main window: rips of ticked lines into tagged files, stop, the
// mends (an error unlocks, no second rip while a stopped track is finished, the tag item
// without a line), the drive change, the right-button select, tick all and the encoder flags.
#include "AudioFixture.h"
#include "lang/Index.h"

#include "audio/AudioPage.h"
#include "engines/CurrentDriveInfo.h"
#include "shell/Globals.h"
#include "vcl/Threads.h"

#include <gmock/gmock.h>

using namespace audio_test;
namespace hl = vcl::headless;

namespace {

class AudioPageTest : public AudioFixture {
  protected:
    // Derives the expected size of a whole ripped track. Each chunk holds 2 bytes per sample, and
    // only whole chunks are encoded: the integer division drops any leftover PCM. Each chunk
    // yields bytesPerChunk bytes, and the flush bytes and one tag block are added at the end. For
    // example, 25 PCM bytes with 10-byte chunks give 2 chunks, and the 5 leftover bytes add
    // nothing.
    std::size_t wholeTrackBytes() const {
        const std::size_t chunkBytes = 2 * encoder.samplesPerChunk;
        const std::size_t chunks = kTrackSectors * cdrip::kSectorBytes / chunkBytes;
        return chunks * encoder.bytesPerChunk + encoder.flushBytes + audio::ID3BlockSize;
    }
    // Returns the last tag block of the file. A file shorter than one block gives an empty vector,
    // so a caller must not index into it then.
    std::vector<std::uint8_t> tagOf(const std::string& path) {
        auto bytes = bytesOf(path);
        if (bytes.size() < audio::ID3BlockSize) return {};
        return {bytes.end() - audio::ID3BlockSize, bytes.end()};
    }
    // Cuts the text at its first NUL so that a zero-padded tag field compares as plain text. A
    // field with no NUL keeps its full width, because find gives npos and substr keeps everything.
    std::string field(const std::vector<std::uint8_t>& tag, std::size_t at, std::size_t width) {
        std::string text(tag.begin() + at, tag.begin() + at + width);
        return text.substr(0, text.find('\0'));
    }
    // Reports the menu as unlocked only when all four menu buttons are enabled. One disabled
    // button is enough to count as locked.
    bool menuEnabled() {
        for (auto* b : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton5, form->SpeedButton10})
            if (!b->enabled()) return false;
        return true;
    }
    // Checks the state the page must return to after any rip, whether it ended normally, was
    // stopped or failed. The rip button is on, stop is off, the controls are unlocked, the list is
    // back at height 129, the gauge is hidden and the menu is unlocked.
    void expectIdle() {
        EXPECT_TRUE(form->SpeedButton16->enabled());
        EXPECT_FALSE(form->SpeedButton17->enabled());
        // Streaming the control's name makes a failure say which control was left disabled.
        for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
                 form->SpeedButton23, form->CheckListBox1, form->ComboBox1, form->Edit1})
            EXPECT_TRUE(c->enabled()) << c->name();
        EXPECT_EQ(form->CheckListBox1->height(), 129);
        EXPECT_FALSE(form->Gauge1->visible());
        EXPECT_TRUE(menuEnabled());
        EXPECT_FALSE(form->audioPage().ripping());
    }
};

TEST_F(AudioPageTest, LinesTwoAndFiveTickedGiveTwoAndFiveMp3TaggedWithTheirRecords) {
    // The records are set before the page opens, and the rip reads them when it writes each file's
    // tag.
    audio::TagTable[2] = {"TAG", "Second", "Band", "Album", "1999", "short", 16};
    audio::TagTable[5] = {"TAG", "Fifth song with a title longer than thirty", "Band", "", "20", "", 0};
    // The fixture's disc has five tracks, so the list must show five lines before any are ticked.
    openPage();
    ASSERT_EQ(form->CheckListBox1->count(), 5);
    tick({2, 5});
    std::vector<int> gauge;
    std::vector<std::string> labels;
    // Records the gauge's progress on every value change, so the final entry shows where the last
    // track left it.
    form->Gauge1->watch([&](vcl::Property p) {
        if (p == vcl::Property::Value) gauge.push_back(form->Gauge1->progress());
    });
    // Chunk 1 comes once per opened track, so this collects one label text per ripped track.
    library->onChunk = [&](int, int chunk) {
        if (chunk == 1) labels.push_back(form->Label4->caption());
    };
    // The whole rip runs inside the click, so every check below sees its end state.
    ASSERT_TRUE(hl::click(*form->SpeedButton16));

    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(backend.messages().empty()) << messageTexts().front();
    EXPECT_FALSE(files.has(Music + "\\1.mp3"));
    EXPECT_FALSE(files.has(Music + "\\3.mp3"));
    EXPECT_FALSE(files.has(Music + "\\4.mp3"));
    for (int n : {2, 5}) {
        SCOPED_TRACE(n);
        const std::string path = Music + "\\" + std::to_string(n) + ".mp3";
        ASSERT_TRUE(files.has(path)) << files.toString();
        EXPECT_EQ(bytesOf(path).size(), wholeTrackBytes());
        const auto tag = tagOf(path);
        EXPECT_EQ(field(tag, 0, 3), "TAG");
        // Byte 126 of the tag holds the line's track number, 2 or 5 here.
        EXPECT_EQ(tag[126], n);
    }
    const auto two = tagOf(Music + "\\2.mp3");
    // Tag layout as checked here: title at offset 3, artist at 33 and album at 63, each 30 wide.
    // The year is at 93 and 4 wide, and the comment is at 97 and 29 wide.
    EXPECT_EQ(field(two, 3, 30), "Second");
    EXPECT_EQ(field(two, 33, 30), "Band");
    EXPECT_EQ(field(two, 63, 30), "Album");
    EXPECT_EQ(field(two, 93, 4), "1999");
    EXPECT_EQ(field(two, 97, 29), "short");
    // The last tag byte is the table's value plus one in both files: 16 gives 17 here, and 0 gives
    // 1 below.
    EXPECT_EQ(two[127], 17);
    const auto five = tagOf(Music + "\\5.mp3");
    // The title is cut to exactly 30 bytes, "Fifth song with a title longer", with no NUL left, so
    // it is compared raw rather than through field.
    EXPECT_EQ(std::string(five.begin() + 3, five.begin() + 33), "Fifth song with a title longer");
    EXPECT_EQ(field(five, 93, 4), "20");
    EXPECT_EQ(five[127], 1);

    EXPECT_EQ(labels, (std::vector<std::string>{langText(lang::RippingTrack) + "2",
                                                langText(lang::RippingTrack) + "5"}));
    EXPECT_EQ(form->Label4->caption(), langText(lang::RippingTrack) + "5"); // the label keeps its last text
    ASSERT_FALSE(gauge.empty());
    // Whatever the gauge showed during the rip, its last recorded value must be 100.
    EXPECT_EQ(gauge.back(), 100);
    expectIdle();
}

TEST_F(AudioPageTest, AFileOfTheSameNameIsReplaced) {
    // The old file is three times the size of a track. The new size can match only if the file is
    // truncated, not overwritten in place.
    files.addFile(Music + "\\1.mp3", std::string(3 * wholeTrackBytes(), 'x'));
    openPage();
    tick({1});
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    EXPECT_EQ(bytesOf(Music + "\\1.mp3").size(), wholeTrackBytes());
}

TEST_F(AudioPageTest, WithNothingTickedThePageLocksAndUnlocksAtOnceAndWritesNothing) {
    openPage();
    // Counts are taken before the click, so the checks below see only the changes the click itself
    // makes.
    const int stopChanges = backend.changes(*form->SpeedButton17, vcl::Property::Enabled);
    const int menuChanges = backend.changes(*form->SpeedButton1, vcl::Property::Enabled);
    const int listHeights = backend.changes(*form->CheckListBox1, vcl::Property::Bounds);
    const std::string before = files.toString();
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    // Each control goes through exactly two changes, a lock and then an unlock: stop on and off,
    // the menu off and on, the list shrunk and restored. No track is opened in between.
    EXPECT_EQ(backend.changes(*form->SpeedButton17, vcl::Property::Enabled), stopChanges + 2);
    EXPECT_EQ(backend.changes(*form->SpeedButton1, vcl::Property::Enabled), menuChanges + 2);
    EXPECT_EQ(backend.changes(*form->CheckListBox1, vcl::Property::Bounds), listHeights + 2);
    EXPECT_EQ(files.toString(), before);
    EXPECT_EQ(library->opens, 0);
    expectIdle();
}

TEST_F(AudioPageTest, WithoutATargetFolderNothingIsLocked) {
    // An empty target folder makes the click refuse before locking anything.
    openPage("");
    tick({1});
    const int stopChanges = backend.changes(*form->SpeedButton17, vcl::Property::Enabled);
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, langText(lang::NoTargetFolder));
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
    EXPECT_EQ(library->opens, 0);
    // The stop button was never touched, which shows the check happens before the page locks.
    EXPECT_EQ(backend.changes(*form->SpeedButton17, vcl::Property::Enabled), stopChanges);
    EXPECT_TRUE(menuEnabled());
}

TEST_F(AudioPageTest, AStopDuringTheSecondOfThreeTracksKeepsTheFirstWholeAndTheSecondShortAndTagged) {
    audio::TagTable[2].Title = "Stopped";
    openPage();
    tick({1, 2, 3});
    bool lockedDuringRip = false, stoppedState = false;
    library->onChunk = [&](int open, int chunk) {
        // Records the lock state at the first chunk of the second track, while the rip is under
        // way.
        if (open == 2 && chunk == 1) lockedDuringRip = !menuEnabled() && form->SpeedButton17->enabled();
        // The stop click is queued rather than made inside the library's callback, so it runs from
        // the message pump during the rip, as a user's click would.
        if (open == 2 && chunk == 4)
            vcl::Queue([&] {
                ASSERT_TRUE(hl::click(*form->SpeedButton17));
                // The stop button's own changes are there at once; the rest waits for the rip's end.
                stoppedState = form->SpeedButton16->enabled() && !form->SpeedButton17->enabled() &&
                               form->CheckListBox1->enabled() && form->CheckListBox1->height() == 129 &&
                               !form->Gauge1->visible() && !form->ComboBox1->enabled() &&
                               !form->Edit1->enabled() && !menuEnabled();
            });
        // The stop must take effect before another chunk of the same track is read.
        if (open == 2 && chunk > 4) ADD_FAILURE() << "a chunk after the stop";
    };
    ASSERT_TRUE(hl::click(*form->SpeedButton16));

    EXPECT_TRUE(lockedDuringRip);
    EXPECT_TRUE(stoppedState);
    EXPECT_TRUE(backend.messages().empty()) << messageTexts().front();
    EXPECT_EQ(bytesOf(Music + "\\1.mp3").size(), wholeTrackBytes());
    const auto second = bytesOf(Music + "\\2.mp3");
    // The file must hold more than the flush and the tag, so some audio was kept. It must also be
    // under half a track, since only four chunks were read.
    EXPECT_GT(second.size(), encoder.flushBytes + audio::ID3BlockSize);
    EXPECT_LT(second.size(), wholeTrackBytes() / 2);
    const auto tag = tagOf(Music + "\\2.mp3");
    EXPECT_EQ(field(tag, 0, 3), "TAG");
    EXPECT_EQ(field(tag, 3, 30), "Stopped");
    EXPECT_EQ(tag[126], 2);
    EXPECT_FALSE(files.has(Music + "\\3.mp3"));
    // Only two tracks were opened, so the third ticked line was never started.
    EXPECT_EQ(library->opens, 2);
    // The stopped stream was flushed and closed like a whole one.
    EXPECT_EQ(std::count(encoder.calls.begin(), encoder.calls.end(), "beDeinitStream"), 2);
    EXPECT_EQ(std::count(encoder.calls.begin(), encoder.calls.end(), "beCloseStream"), 2);
    expectIdle();
}

TEST_F(AudioPageTest, TheRipButtonStartsNoSecondRipWhileTheStoppedTrackIsFinished) {
    openPage();
    tick({1, 2, 3});
    library->onChunk = [&](int open, int chunk) {
        // At the tenth chunk of the first track, a queued stop is followed at once by a rip click,
        // while the stopped track is still being finished.
        if (open == 1 && chunk == 10)
            vcl::Queue([&] {
                ASSERT_TRUE(hl::click(*form->SpeedButton17));
                // Enabled again by the stop, while the track is still being completed.
                ASSERT_TRUE(hl::click(*form->SpeedButton16));
            });
        // A second rip nested in the first would open another track. Its ripper is stopped so the
        // test can end and report the failure.
        if (open >= 2 && chunk == 1) {
            ADD_FAILURE() << "a second rip started inside the first";
            form->CDRIP1->StopRipping(); // it would never end otherwise
        }
    };
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    EXPECT_TRUE(backend.messages().empty()) << messageTexts().front();
    EXPECT_EQ(library->opens, 1);
    // One track opened and one encoder stream show that the rip click made during the stop had no
    // effect.
    EXPECT_EQ(streams(), 1);
    EXPECT_TRUE(files.has(Music + "\\1.mp3"));
    EXPECT_FALSE(files.has(Music + "\\2.mp3"));
    expectIdle();

    // Once that rip has ended, the button rips again.
    library->onChunk = nullptr;
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    // One earlier open plus three for the still-ticked lines gives 4.
    EXPECT_EQ(library->opens, 4);
    EXPECT_TRUE(files.has(Music + "\\3.mp3"));
}

TEST_F(AudioPageTest, ARipEndedByAnErrorIsReportedAndRestoresThePageAndTheMenu) {
    // A folder that does not exist makes the first track's file creation fail.
    openPage("C:\\NoSuchFolder");
    tick({1, 2});
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_EQ(library->opens, 1); // the lines after the error are not ripped
    expectIdle();
}

// When the library refuses the range, no file is made. Writing the tag to that missing file is
// what ends the rip with one error.
TEST_F(AudioPageTest, ATrackTheLibraryRefusesEndsTheRipAtItsTagWrite) {
    openPage();
    tick({1, 2});
    // A rip range the library refuses: the ripper makes no file and the tag write fails.
    form->CDRIP1->Tracks.Objects(0).EndSector = 999999;
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_FALSE(files.has(Music + "\\1.mp3"));
    EXPECT_FALSE(files.has(Music + "\\2.mp3"));
    expectIdle();
}

TEST_F(AudioPageTest, TheWindowsEncoderMarksFramesPrivateCopyrightedAndOriginal) {
    // The coder is checked straight after the window is created, before any rip.
    const audio::TLameCoder& coder = *form->LameCoder1;
    EXPECT_EQ(coder.Private(), audio::LameTrue);
    EXPECT_EQ(coder.Copyright(), audio::LameTrue);
    EXPECT_EQ(coder.Original(), audio::LameTrue);
    EXPECT_EQ(coder.CRC(), audio::LameTrue);
    EXPECT_EQ(coder.DefaultExt(), ".mp3");
    // Settings line 9 is 0: no variable bit rate, so no VBR header either.
    EXPECT_EQ(coder.EnableVBR(), 0u);
    EXPECT_EQ(coder.WriteVBRHeader(), 0u);

    openPage();
    tick({1});
    ASSERT_TRUE(hl::click(*form->SpeedButton16));
    // One ticked line makes exactly one stream and so one recorded configuration record. The flags
    // must reach that record, not just the coder's properties.
    ASSERT_EQ(encoder.configs.size(), 1u);
    const audio::TEncoderConfig& record = encoder.configs[0];
    using O = audio::TEncoderConfig;
    EXPECT_EQ(record.get(O::PrivateBit), audio::LameTrue);
    EXPECT_EQ(record.get(O::CopyrightBit), audio::LameTrue);
    EXPECT_EQ(record.get(O::OriginalBit), audio::LameTrue);
    EXPECT_EQ(record.get(O::CrcBit), audio::LameTrue);
}

TEST_F(AudioPageTest, WithVariableBitRateSetTheWindowsEncoderWritesTheHeader) {
    // The application and its form are rebuilt so that the new settings are read when the coder is
    // set up.
    app.reset();
    app = std::make_unique<vcl::TApplication>();
    // The ninth and tenth values are 1 here. The coder then has both variable bit rate and its
    // header on, while the private flag stays on regardless.
    setSettings({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0});
    form = app->CreateForm<shell::TForm1>(encoder, *library);
    EXPECT_EQ(form->LameCoder1->EnableVBR(), audio::LameTrue);
    EXPECT_EQ(form->LameCoder1->WriteVBRHeader(), audio::LameTrue);
    EXPECT_EQ(form->LameCoder1->Private(), audio::LameTrue);
}

// ---- the drive change and the disc check ---------------------------------------------------

std::vector<std::string> lines(const vcl::TCheckListBox& list) {
    return list.items();
}

TEST_F(AudioPageTest, TheDriveChangeListsTheChosenDrivesTracksWithTheirTitles) {
    audio::TagTable[1].Title = "Opening";
    audio::TagTable[2].Title = "Closing";
    openPage();
    // Before any drive change, the lines carry no title suffix.
    EXPECT_EQ(lines(*form->CheckListBox1)[0],
              langText(lang::TrackWord) + " 01"); // the opening lists plain lines
    ASSERT_TRUE(hl::choose(*form->ComboBox1, 1));
    // Choosing entry 1 switches the ripper to drive 1, which is the fixture's F.
    EXPECT_EQ(form->CDRIP1->CDRomNum(), 1);
    EXPECT_EQ(lines(*form->CheckListBox1),
              (std::vector<std::string>{langText(lang::TrackWord) + " 01 - Opening",
                                        langText(lang::TrackWord) + " 02 - Closing"}));
    EXPECT_EQ(engines::DriveInfo.TotalClusters, 200000u); // drive F's geometry
    EXPECT_TRUE(backend.messages().empty());

    // Back to D, then D again after its disc was changed: read afresh, not appended.
    ASSERT_TRUE(hl::choose(*form->ComboBox1, 0));
    // Going back to D lists its five tracks again, in place of F's two rather than after them.
    EXPECT_EQ(form->CheckListBox1->count(), 5);
    // D's disc gains a sixth track at sector 5000, with its lead-out at 6000.
    discs.add('D').track(5000).leadOut(6000);
    // Choosing the same entry again still rereads the disc: six lines in the list and six tracks
    // in the ripper, not 5 + 6.
    ASSERT_TRUE(hl::choose(*form->ComboBox1, 0));
    EXPECT_EQ(form->CheckListBox1->count(), 6);
    EXPECT_EQ(form->CDRIP1->Tracks.Count(), 6u);
    // A track with no title still gets the " - " separator, followed by nothing.
    EXPECT_EQ(lines(*form->CheckListBox1)[2], langText(lang::TrackWord) + " 03 - ");
}

TEST_F(AudioPageTest, TheDriveChangeReadsTheDriveEvenWhenItsDiscHasNoTracks) {
    openPage();
    discs.add('F').noDisc();
    // Old messages and drive data are cleared, so the checks below see only what this choice
    // produced.
    backend.clearRecords();
    engines::DriveInfo = {};
    ASSERT_TRUE(hl::choose(*form->ComboBox1, 1));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, langText(lang::NoTracks));
    EXPECT_EQ(backend.messages()[0].type, vcl::mtConfirmation);
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    // The drive's geometry is read even though the disc listed no tracks.
    EXPECT_EQ(engines::DriveInfo.TotalClusters, 200000u);
    EXPECT_FALSE(files.has(Dir + "\\temp"));
}

TEST_F(AudioPageTest, ADataDiscIsRefusedUnlessItsVolumeIsLabelledAudioCd) {
    // The disc's first track carries flags 14h, which the ripper treats as data (see the ripper's
    // line test). It has two tracks in all.
    discs.add('F').noDisc().track(0, 0x14).track(300).leadOut(900);
    openPage();
    for (const char* label : {"DATA", "Audio CD"}) {
        SCOPED_TRACE(label);
        volumes.drive('F').setIdentity(1, label, "CDFS");
        backend.clearRecords();
        ASSERT_TRUE(hl::choose(*form->ComboBox1, 1));
        // Going back to D before the checked choice makes that choice a real switch to F, even
        // when the previous pass ended on F.
        ASSERT_TRUE(hl::choose(*form->ComboBox1, 0));
        backend.clearRecords();
        ASSERT_TRUE(hl::choose(*form->ComboBox1, 1));
        if (std::string(label) == "DATA") {
            ASSERT_EQ(backend.messages().size(), 1u);
            EXPECT_EQ(backend.messages()[0].text, langText(lang::NotAudioCd));
            EXPECT_EQ(form->CheckListBox1->count(), 0);
        } else {
            EXPECT_TRUE(backend.messages().empty());
            EXPECT_EQ(form->CheckListBox1->count(), 2);
        }
    }
}

// ---- the list's mouse and popup ------------------------------------------------------------

TEST_F(AudioPageTest, ARightPressClicksAtTheCursorAndALeftOneDoesNot) {
    openPage();
    // A left press on the list must not cause a click at the cursor.
    ASSERT_TRUE(hl::click(*form->CheckListBox1, vcl::mbLeft));
    EXPECT_EQ(backend.clicksAtCursor(), 0);
    ASSERT_TRUE(hl::click(*form->CheckListBox1, vcl::mbRight));
    EXPECT_EQ(backend.clicksAtCursor(), 1);
    // Another page takes the handler off the list.
    ASSERT_TRUE(form->SpeedButton5->handleClick());
    // The press is sent straight to the list after switching pages, so only a handler still
    // attached could count it.
    form->CheckListBox1->handleMouseDown(vcl::mbRight, {vcl::ssRight}, 5, 5);
    EXPECT_EQ(backend.clicksAtCursor(), 1);
}

TEST_F(AudioPageTest, TickAllTicksEveryLine) {
    openPage();
    tick({2});
    ASSERT_TRUE(form->i1->handleClick());
    for (int line = 0; line < 5; ++line)
        EXPECT_TRUE(form->CheckListBox1->checked(line)) << line;
}

TEST_F(AudioPageTest, TheTagItemWithoutALineSinceStartShowsAMessageAndNothingElse) {
    openPage();
    bool shown = false;
    backend.onModal("id3form", [&](vcl::TForm&) { shown = true; });
    ASSERT_TRUE(form->i2->handleClick());
    EXPECT_FALSE(shown);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, langText(lang::NoTagLine));
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
    // No record is chosen, so the current tag track stays at 0.
    EXPECT_EQ(audio::CurrentTagTrack, 0);
}

TEST_F(AudioPageTest, TheTagItemEditsTheSelectedLinesRecordInTheDialogByTheWindowsCorner) {
    openPage();
    // The window is placed at (100, 50), so the dialog's expected corner is (110, 60).
    form->setBounds(100, 50, form->width(), form->height());
    // Item index 3 is the fourth line, so the record edited is number 4: the record numbers are
    // one-based.
    form->CheckListBox1->setItemIndex(3);
    std::pair<int, int> at{};
    backend.onModal("id3form", [&](vcl::TForm& d) {
        at = {d.left(), d.top()};
        hl::retype(*d.findControl("LabeledEdit2"), "Fourth");
        // Pressing the dialog's first button keeps the retyped title, as the checks below show.
        hl::click(*d.findControl("SpeedButton1"));
    });
    ASSERT_TRUE(form->i2->handleClick());
    EXPECT_EQ(at, (std::pair<int, int>{110, 60}));
    EXPECT_EQ(audio::CurrentTagTrack, 4);
    EXPECT_EQ(audio::TagTable[4].Title, "Fourth");
    // Saving the record also sets its tag id to "TAG".
    EXPECT_EQ(audio::TagTable[4].TagId, "TAG");

    // With the selection gone, the item edits the same record again.
    form->CheckListBox1->setItemIndex(-1);
    std::string title;
    backend.onModal("id3form", [&](vcl::TForm& d) { title = d.findControl("LabeledEdit2")->text(); });
    ASSERT_TRUE(form->i2->handleClick());
    EXPECT_EQ(title, "Fourth");
    EXPECT_TRUE(backend.messages().empty());
}

} // namespace
