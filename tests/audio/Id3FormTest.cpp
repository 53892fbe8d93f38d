// The tag dialog as the start-up creates it: its look per scheme, the fields it shows from a
// record, OK and cancel, the genre index and the default comment.
#include "AudioFixture.h"
#include "lang/Index.h"

#include "shell/Globals.h"

using namespace audio_test;
namespace hl = vcl::headless;

namespace {

class Id3FormTest : public AudioFixture {
  protected:
    // Opens the dialog on record `track` as the popup item does, running `script` in it.
    void edit(int track, std::function<void(audio::Tid3form&)> script) {
        // The dialog shows and stores the record whose number is in this global, so it is set
        // before ShowModal.
        audio::CurrentTagTrack = static_cast<std::uint8_t>(track);
        // The handler runs while the dialog is modal; the cast is needed because the backend hands
        // the script the base form type.
        backend.onModal("id3form", [script](vcl::TForm& d) { script(static_cast<audio::Tid3form&>(d)); });
        dialog->ShowModal();
    }
};

TEST_F(Id3FormTest, IsBuiltWithTheTextsAndColoursOfTheStart) {
    EXPECT_EQ(dialog->borderStyle(), vcl::bsNone);
    EXPECT_EQ(dialog->clientWidth(), 300);
    EXPECT_EQ(dialog->clientHeight(), 220);
    EXPECT_EQ(dialog->SpeedButton1->caption(), langText(lang::TagOk));
    EXPECT_EQ(dialog->SpeedButton2->caption(), langText(lang::TagCancel));
    EXPECT_EQ(dialog->LabeledEdit1->labelCaption(), langText(lang::TagArtist));
    EXPECT_EQ(dialog->LabeledEdit2->labelCaption(), langText(lang::TagTitle));
    EXPECT_EQ(dialog->LabeledEdit3->labelCaption(), langText(lang::TagAlbum));
    EXPECT_EQ(dialog->LabeledEdit4->labelCaption(), langText(lang::TagComment));
    // The four boxes share one background colour value, and the message names the control that
    // differs.
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{dialog->ComboBox1, dialog->SpinEdit1,
                                                                  dialog->LabeledEdit1, dialog->LabeledEdit4})
        EXPECT_EQ(c->color(), static_cast<vcl::TColor>(12632256)) << c->name();
    EXPECT_EQ(dialog->font().color(), static_cast<vcl::TColor>(0));
    // Both ends of the spin edit's range are 0.
    EXPECT_EQ(dialog->SpinEdit1->minValue(), 0);
    EXPECT_EQ(dialog->SpinEdit1->maxValue(), 0);
    // Tab walks artist, title, album, genre, year, comment: the order the controls were made.
    std::vector<std::string> order;
    // controls() gives the controls in the order they were made; the speed buttons are left out of
    // the order compared.
    for (vcl::TControl* c : dialog->controls())
        if (c->kind() != vcl::ControlKind::SpeedButton) order.push_back(c->name());
    EXPECT_EQ(order, (std::vector<std::string>{"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "ComboBox1",
                                               "SpinEdit1", "LabeledEdit4"}));
    const auto& genres = dialog->ComboBox1->items();
    // 147 items, genres 1 to 147 of GenreNames, so item i is genre i + 1.
    ASSERT_EQ(genres.size(), 147u);
    EXPECT_EQ(genres.front(), "Classic Rock"); // "Blues", genre 0, is not offered
    EXPECT_EQ(genres[16], "Rock");
    EXPECT_EQ(genres.back(), "Synthpop");
}

TEST_F(Id3FormTest, PaintsTheSchemesPictureAndTheTwoLabels) {
    // Each scheme puts its own file into the fake folder and switches Settings[10] before
    // FormCreate loads the picture again.
    for (int scheme : {0, 1, 2}) {
        SCOPED_TRACE(scheme);
        // A picture per scheme, each of its own colour, to tell which one was loaded.
        const vcl::TColor colours[] = {vcl::clRed, vcl::clGreen, vcl::clBlue};
        const char* names[] = {"classic", "nature", "banana"};
        files.addFile(Dir + "\\bits\\" + names[scheme] + "_id3back.bmp",
                      shell_test::bitmapFile(300, 220, colours[scheme]));
        shell::Settings[10] = static_cast<std::uint8_t>(scheme);
        dialog->FormCreate(dialog);
        // FormCreate loads the scheme's file into Id3Bitmap, so its colour shows which file was
        // read.
        EXPECT_EQ(audio::Id3Bitmap.pixel(10, 10), colours[scheme]);
        // Steps recorded by earlier runs are cleared so that only this paint's steps are counted.
        dialog->canvas().clear();
        dialog->FormPaint(dialog);
        const auto& steps = dialog->canvas().ops();
        // The paint is the background picture, then the year and genre labels at x 180, drawn with
        // a clear brush and the form's font colour.
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(steps[0].picture->pixel(0, 0), colours[scheme]);
        EXPECT_EQ(steps[1].text, langText(lang::TagYear));
        EXPECT_EQ(std::pair(steps[1].x, steps[1].y), std::pair(180, 55));
        EXPECT_EQ(steps[2].text, langText(lang::TagGenre));
        EXPECT_EQ(std::pair(steps[2].x, steps[2].y), std::pair(180, 97));
        EXPECT_EQ(steps[2].brush.style, vcl::bsClear);
        EXPECT_EQ(steps[2].font.color(), dialog->font().color());
    }
    shell::Settings[10] = 3; // no such scheme: no picture
    dialog->FormCreate(dialog);
    EXPECT_TRUE(audio::Id3Bitmap.empty());
}

TEST_F(Id3FormTest, ShowsTheRecordAndOkStoresTheBoxesCutTo255) {
    audio::TagTable[3] = {"TAG", "Title", "Artist", "Album", "1987", "Remark", 16};
    std::vector<std::string> shown;
    // 300 characters, so the cut to 255 on OK shows.
    const std::string longText(300, 'a');
    edit(3, [&](audio::Tid3form& d) {
        for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
                 d.LabeledEdit1, d.LabeledEdit2, d.LabeledEdit3, d.SpinEdit1, d.ComboBox1, d.LabeledEdit4})
            shown.push_back(c->text());
        hl::retype(*d.LabeledEdit1, "New artist");
        hl::retype(*d.LabeledEdit2, longText);
        hl::retype(*d.LabeledEdit3, "");
        hl::retype(*d.SpinEdit1, "2024");
        hl::retype(*d.ComboBox1, "Jazz");
        hl::retype(*d.LabeledEdit4, "Live");
        hl::click(*d.SpeedButton1);
    });
    // Genre index 16 is shown as its item text "Rock", and the year shows as text in the spin
    // edit.
    EXPECT_EQ(shown, (std::vector<std::string>{"Artist", "Title", "Album", "1987", "Rock", "Remark"}));
    const audio::TTagRecord& r = audio::TagTable[3];
    EXPECT_EQ(r.TagId, "TAG");
    EXPECT_EQ(r.Artist, "New artist");
    EXPECT_EQ(r.Title, std::string(255, 'a'));
    EXPECT_EQ(r.Album, "");
    EXPECT_EQ(r.Year, "2024");
    EXPECT_EQ(r.Comment, "Live");
    EXPECT_EQ(r.GenreIndex, 7); // "Jazz" is genre 8, item 7
    // OK closes the dialog as well as storing the record.
    EXPECT_FALSE(dialog->visible());
}

TEST_F(Id3FormTest, CancelLeavesTheRecordAndTheNextOpeningShowsItAgain) {
    audio::TagTable[1] = {"TAG", "Kept", "", "", "", "Note", 0};
    edit(1, [](audio::Tid3form& d) {
        hl::retype(*d.LabeledEdit2, "Changed");
        hl::click(*d.SpeedButton2);
    });
    // Cancel stores nothing of what was typed.
    EXPECT_EQ(audio::TagTable[1].Title, "Kept");
    std::string title;
    // The reopened dialog shows the stored "Kept", not the "Changed" typed before cancel, so the
    // boxes are filled from the record at each opening.
    edit(1, [&](audio::Tid3form& d) { title = d.LabeledEdit2->text(); });
    EXPECT_EQ(title, "Kept");
}

TEST_F(Id3FormTest, TheGenreIndexIsTheExactItemsIndexOrZero) {
    struct Case {
        const char* text;
        int index;
    };
    // Matching is exact and case-sensitive: "rock", "Rock " and "" find nothing, and "Blues" is
    // not in the list; each gives 0, the same as "Classic Rock", item 0.
    for (const Case& c : {Case{"Rock", 16}, Case{"rock", 0}, Case{"Classic Rock", 0}, Case{"Synthpop", 146},
                          Case{"Blues", 0}, Case{"Rock ", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        dialog->ComboBox1->setText(c.text);
        EXPECT_EQ(dialog->FindGenreIndex(), c.index);
    }
}

TEST_F(Id3FormTest, OkWithEveryBoxEmptyStoresAnEmptyRecordThatTagsAsGenreOne) {
    // OK with every box empty still writes the "TAG" id, empty texts and genre index 0, whose
    // block byte is 0 + 1 = 1.
    edit(9, [](audio::Tid3form& d) { hl::click(*d.SpeedButton1); });
    const audio::TTagRecord& r = audio::TagTable[9];
    EXPECT_EQ(r.TagId, "TAG");
    EXPECT_EQ(r.Title + r.Artist + r.Album + r.Year + r.Comment, "");
    EXPECT_EQ(r.GenreIndex, 0);
    const auto block = audio::BuildID3Block(r, 9);
    EXPECT_EQ(block[127], 1);
}

TEST_F(Id3FormTest, AnEmptyCommentShowsTheDefaultCommentWhichOkThenStores) {
    // The setting is read from the program folder when the dialog is created.
    files.addFile(Dir + "\\comment.ini", "Ripped at home\r\nsecond line is not read\r\n");
    // FormCreate reads the file, so it runs again once the file is in place.
    dialog->FormCreate(dialog);
    EXPECT_EQ(audio::DefaultComment, "Ripped at home");
    audio::TagTable[2] = {"TAG", "x", "", "", "", "", 0};
    audio::TagTable[4] = {"TAG", "y", "", "", "", "Own", 0};
    std::string comment;
    // A record with its own comment shows it; only an empty comment is replaced by the default.
    edit(4, [&](audio::Tid3form& d) { comment = d.LabeledEdit4->text(); });
    EXPECT_EQ(comment, "Own");
    edit(2, [&](audio::Tid3form& d) {
        comment = d.LabeledEdit4->text();
        hl::click(*d.SpeedButton1);
    });
    // Record 2 has an empty comment, so its box shows the default, and OK then stores that text in
    // the record.
    EXPECT_EQ(comment, "Ripped at home");
    EXPECT_EQ(audio::TagTable[2].Comment, "Ripped at home");
}

TEST_F(Id3FormTest, WithoutTheCommentFileTheDefaultIsEmptyAndTooLongOneIsCut) {
    // No comment.ini exists at this point, so the default is empty.
    EXPECT_EQ(audio::DefaultComment, "");
    files.addFile(Dir + "\\comment.ini", std::string(400, 'c') + "\r\n");
    dialog->FormCreate(dialog);
    // The line is cut to 255 characters.
    EXPECT_EQ(audio::DefaultComment, std::string(255, 'c'));
}

} // namespace
