// The page dispatcher: every page against the layout the window must show (layouts.txt), the
// title, the reset between pages, the recognition of the page on show and the refusal on
// Windows 95/98/ME.
#include "PagesFixture.h"
#include "lang/Index.h"

#include "shell/PageTable.h"
#include "shell/Pages.h"
#include "shell/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>

using namespace pages_test;
using ::testing::UnorderedElementsAreArray;

namespace shell::pages {
// Lets gtest name a Page parameter by its menu name in failure output instead of by its raw bytes.
void PrintTo(const Page& page, std::ostream* out) {
    *out << page.menu.name;
}
} // namespace shell::pages

namespace {

// The layouts of layouts.txt: its blocks in their order, each with its lines.
struct Layouts {
    // The block names in the order they appear in the file, used for checking the menu order.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> lines;
};

// Parses the file once, on the first call, into a function-local static. A missing file throws.
// Blank lines and lines starting with '#' are skipped, a "[name]" line starts block "name", and
// any other line belongs to the current block.
const Layouts& layouts() {
    static const Layouts read = [] {
        Layouts l;
        std::ifstream in(VELMORA_PAGE_LAYOUTS);
        if (!in) throw std::runtime_error("cannot read " VELMORA_PAGE_LAYOUTS);
        std::string line, block;
        while (std::getline(in, line)) {
            if (line.empty() || line.front() == '#') continue;
            if (line.front() == '[' && line.back() == ']') {
                block = line.substr(1, line.size() - 2);
                l.order.push_back(block);
                // Creates the entry even for a block with no lines, so later .at() lookups find it
                // instead of throwing.
                l.lines[block];
            } else {
                l.lines[block].push_back(line);
            }
        }
        return l;
    }();
    return read;
}

// The controls the window must show in a block of layouts.txt, with those it shows everywhere.
std::vector<std::string> expectedShown(const std::string& block) {
    // The shared "every page" lines come first. A block missing from the file makes .at() throw
    // std::out_of_range.
    std::vector<std::string> lines = layouts().lines.at("every page");
    const auto& own = layouts().lines.at(block);
    lines.insert(lines.end(), own.begin(), own.end());
    return lines;
}

// Written as "left,top"; sizeOf below writes "widthxheight", for example "120x17".
std::string placeOf(const vcl::TControl& c) {
    return std::to_string(c.left()) + "," + std::to_string(c.top());
}
std::string sizeOf(const vcl::TControl& c) {
    return std::to_string(c.width()) + "x" + std::to_string(c.height());
}

// What a person sees of the window, one line per control shown, as layouts.txt writes it.
std::vector<std::string> shownControls(shell::TForm1& f) {
    // Hidden controls are skipped, and the hint is added only when it is non-empty. This is why
    // the result is compared without regard to order against expectedShown.
    std::vector<std::string> lines;
    for (vcl::TControl* c : f.controls()) {
        if (!c->visible()) continue;
        auto* label = dynamic_cast<vcl::TLabel*>(c);
        // An auto-sized label is written as "auto" because its size follows its text rather than
        // the layout.
        std::string line = c->name() + " " + placeOf(*c) + " " +
                           (label && label->autoSize() ? "auto" : sizeOf(*c)) + " '" + c->caption() + "'";
        if (!c->hint().empty()) line += " hint '" + c->hint() + "'";
        lines.push_back(line);
    }
    return lines;
}

// Every control of the window, shown or hidden, with its place, size, text and hint.
std::vector<std::string> snapshot(shell::TForm1& f) {
    // Unlike shownControls, this keeps hidden controls and every hint. Two snapshots that are
    // equal therefore show the dispatch changed nothing.
    std::vector<std::string> lines;
    for (vcl::TControl* c : f.controls())
        lines.push_back(c->name() + (c->visible() ? " shown " : " hidden ") + placeOf(*c) + " " + sizeOf(*c) +
                        " '" + c->caption() + "' hint '" + c->hint() + "'");
    return lines;
}

// Runs once for each entry of the page table.
class EveryPage : public PagesFixture, public ::testing::WithParamInterface<shell::pages::Page> {};

} // namespace

TEST_F(PagesFixture, BeforeTheFirstDispatchOnlyTheWelcomeTextsShow) {
    EXPECT_EQ(form->Label1->caption(), langText(lang::WelcomeTitle));
    EXPECT_EQ(form->Label2->caption(), langText(lang::WelcomeText));
    EXPECT_EQ(form->Label3->caption(), langText(lang::WelcomeHelp));
    EXPECT_THAT(shownControls(*form), UnorderedElementsAreArray(expectedShown("welcome")));
    EXPECT_TRUE(shell::IsWelcomePage(*form));
}

TEST_P(EveryPage, ShowsItsLayoutAndHidesEveryOtherControl) {
    const shell::pages::Page& page = GetParam();
    // page.menu.button is a pointer to a member of the form; ->* gives that page's menu button.
    open(form->*page.menu.button);
    EXPECT_TRUE(backend.unexpected().empty());
    EXPECT_EQ(form->Label1->alignment(), vcl::taLeftJustify);
    EXPECT_THAT(shownControls(*form), UnorderedElementsAreArray(expectedShown(page.menu.name)));
}

// Each instance is named by the page's menu name, so a failing page is reported by its button's
// name.
INSTANTIATE_TEST_SUITE_P(Dispatcher, EveryPage,
                         ::testing::ValuesIn(shell::pages::Pages.begin(), shell::pages::Pages.end()),
                         [](const auto& info) { return std::string(info.param.menu.name); });

// The window's page table and the layouts name the same ten buttons in the menu's order, each
// page by its button's name, and a click on each runs that page of the table.
TEST_F(PagesFixture, ThePageTableHoldsEveryMenuButtonOnceInTheMenusOrder) {
    // Each entry's menu name must equal its button's name. The expected order is the layout blocks
    // minus the two shared ones, "every page" and "welcome".
    std::vector<std::string> table, expected;
    for (const auto& page : shell::pages::Pages) {
        table.push_back((form->*page.menu.button)->name());
        EXPECT_EQ(page.menu.name, table.back());
    }
    for (const auto& block : layouts().order)
        if (block != "every page" && block != "welcome") expected.push_back(block);
    EXPECT_EQ(table, expected);
    for (const auto& page : shell::pages::Pages)
        EXPECT_EQ(shell::pages::PageOf(*form, form->*page.menu.button), &page);
    EXPECT_EQ(shell::pages::PageOf(*form, form->SpeedButton11), nullptr); // help is no page
}

TEST_F(PagesFixture, TheTitleCapitalisesOnlyAFirstLetterAToZ) {
    struct Case {
        std::string caption, title;
    };
    // Only a first letter from a to z is raised. A leading digit, a byte outside ASCII, an empty
    // caption and a letter that is already capital are left unchanged.
    for (const auto& c : {Case{"copy", "Copy"}, Case{"Copy", "Copy"}, Case{"1 copy", "1 copy"},
                          Case{"\xE1no", "\xE1no"}, Case{"", ""}, Case{"z", "Z"}}) {
        form->SpeedButton6->setCaption(c.caption);
        open(form->SpeedButton6);
        EXPECT_EQ(form->Label1->caption(), c.title) << c.caption;
        EXPECT_EQ(form->Label2->caption(), c.caption); // the description gets the caption unchanged
    }
}

// 37 characters still fit at 12 points. One more character drops the title to 10 points.
TEST_F(PagesFixture, TheTitleIsFittedAtThirtySevenCharacters) {
    form->SpeedButton6->setCaption(std::string(37, 'f'));
    open(form->SpeedButton6);
    EXPECT_EQ(form->Label1->font().size(), 12);
    form->SpeedButton6->setCaption(std::string(38, 'f'));
    open(form->SpeedButton6);
    EXPECT_EQ(form->Label1->font().size(), 10);
}

TEST_F(PagesFixture, EachPageIsRecognisedByItsMarksAndNoOther) {
    struct Case {
        vcl::TSpeedButton* button;
        bool copyFiles, wholeMedium, secureDelete, audio;
    };
    auto& f = *form;
    // SpeedButton1 comes last again so that the copy-files page is still recognised after every
    // other page has been shown.
    const Case cases[] = {
        {f.SpeedButton1, true, false, false, false},  {f.SpeedButton2, false, false, false, true},
        {f.SpeedButton3, false, true, false, false},  {f.SpeedButton4, false, false, false, false},
        {f.SpeedButton8, false, false, false, false}, {f.SpeedButton5, false, false, false, false},
        {f.SpeedButton6, false, false, false, false}, {f.SpeedButton7, false, false, false, false},
        {f.SpeedButton9, false, false, false, false}, {f.SpeedButton10, false, false, true, false},
        {f.SpeedButton1, true, false, false, false},
    };
    vcl::TSpeedButton* menu[] = {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4,
                                 f.SpeedButton5, f.SpeedButton6, f.SpeedButton7, f.SpeedButton8,
                                 f.SpeedButton9, f.SpeedButton10};
    for (const auto& c : cases) {
        open(c.button);
        SCOPED_TRACE(c.button->name());
        EXPECT_EQ(shell::IsCopyFilesPage(f), c.copyFiles);
        EXPECT_EQ(shell::IsWholeMediumPage(f), c.wholeMedium);
        EXPECT_EQ(shell::IsSecureDeletePage(f), c.secureDelete);
        EXPECT_EQ(shell::IsAudioPage(f), c.audio);
        EXPECT_FALSE(shell::IsWelcomePage(f));
        // The title differs from the menu caption in the case of its first letter, and still
        // names that button's page alone.
        for (auto* other : menu)
            EXPECT_EQ(shell::titleIs(f, other->caption()), other == c.button) << other->name();
    }
}

TEST_F(PagesFixture, OnWindows9xTheImageAndSectorPagesAreRefusedAndThePageStays) {
    // Switches the fixture to a Windows 98 system for this test.
    version.windows98();
    open(form->SpeedButton1);
    form->Edit1->setText("C:\\a.doc");
    // The state of the copy-files page, including the typed path, is taken before the refused
    // clicks so it can be compared afterwards.
    const auto before = snapshot(*form);
    for (auto* refused : {form->SpeedButton8, form->SpeedButton7}) {
        backend.clearRecords();
        open(refused);
        ASSERT_EQ(backend.messages().size(), 1u) << refused->name();
        EXPECT_EQ(backend.messages()[0].text, langText(lang::RefusedOn9x));
        EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
        EXPECT_EQ(backend.messages()[0].buttons, vcl::TMsgDlgButtons{vcl::mbOK});
        EXPECT_EQ(snapshot(*form), before);
        EXPECT_TRUE(shell::IsCopyFilesPage(*form));
        EXPECT_EQ(form->DropFileTarget1->target(), form); // still the copy-files page's drop target
    }
    // The other pages still open normally. SpeedButton1 comes last so that the page refused
    // earlier can be reached again.
    for (auto* allowed : {form->SpeedButton3, form->SpeedButton4, form->SpeedButton5, form->SpeedButton6,
                          form->SpeedButton9, form->SpeedButton10, form->SpeedButton1}) {
        backend.clearRecords();
        open(allowed);
        EXPECT_TRUE(shell::titleIs(*form, allowed->caption())) << allowed->name();
        for (const auto& m : backend.messages())
            EXPECT_NE(m.text, langText(lang::RefusedOn9x)) << allowed->name();
    }
}

TEST_F(PagesFixture, OnTheNtFamilyTheImageAndSectorPagesOpen) {
    // Without version.windows98(), the fixture's system opens both pages with no message.
    for (auto* button : {form->SpeedButton8, form->SpeedButton7}) {
        backend.clearRecords();
        open(button);
        EXPECT_TRUE(shell::titleIs(*form, button->caption()));
        EXPECT_TRUE(backend.messages().empty());
    }
}

TEST_F(PagesFixture, AfterTheFinishCopyingPageTheDescriptionsWrapAtTheirWidthsAgain) {
    // The finish-copying page turns off wrapping and widens Label2. Copy-files must set both back.
    open(form->SpeedButton4);
    EXPECT_FALSE(form->Label2->wordWrap());
    EXPECT_EQ(form->Label2->width(), 999);
    open(form->SpeedButton1);
    EXPECT_TRUE(form->Label2->wordWrap());
    EXPECT_TRUE(form->Label3->wordWrap());
    EXPECT_EQ(form->Label2->width(), 208);
    EXPECT_EQ(form->Label3->width(), 206);
}

TEST_F(PagesFixture, OpeningCopyFilesAgainEmptiesItsFieldsAndOnlyItTakesDrops) {
    open(form->SpeedButton1);
    EXPECT_EQ(form->DropFileTarget1->target(), form);
    form->Edit1->setText("C:\\a.doc");
    form->Edit2->setText("E:\\a.doc");
    form->Label4->setCaption("job line");
    form->Gauge1->setProgress(57);
    form->CheckBox1->setChecked(true);

    // The whole-medium page takes away the drop target and moves Edit2 to 175, but it leaves the
    // field's text alone.
    open(form->SpeedButton3);
    EXPECT_EQ(form->DropFileTarget1->target(), nullptr);
    EXPECT_EQ(form->Edit2->text(), "E:\\a.doc"); // other pages keep what the fields hold
    EXPECT_EQ(form->Edit2->top(), 175);

    // Reopening copy-files clears its texts, its label, its gauge and the save dialog's filter.
    open(form->SpeedButton1);
    EXPECT_EQ(form->Edit1->text(), "");
    EXPECT_EQ(form->Edit2->text(), "");
    EXPECT_EQ(form->Label4->caption(), "");
    EXPECT_EQ(form->Gauge1->progress(), 0);
    EXPECT_TRUE(form->CheckBox1->checked()); // check boxes keep their state
    EXPECT_EQ(form->DropFileTarget1->target(), form);
    EXPECT_EQ(form->SaveDialog1->filter(), "");
}

TEST_F(PagesFixture, SecureDeleteShowsTheFileFieldWhereTheLastPageLeftIt) {
    // Secure delete does not place Edit2 itself. After the disk-image page the field is expected
    // at 170 instead.
    open(form->SpeedButton3); // the whole-medium page moves it to 175
    open(form->SpeedButton10);
    EXPECT_TRUE(form->Edit2->visible());
    EXPECT_EQ(form->Edit2->top(), 175);
    EXPECT_EQ(form->Image3->top(), form->Image4->top());
    open(form->SpeedButton8);
    open(form->SpeedButton10);
    EXPECT_EQ(form->Edit2->top(), 170);
}

TEST_F(PagesFixture, TheDiskImagePageOffersTheTwoImageFilters) {
    open(form->SpeedButton8);
    // The filter string is the two language texts joined with nothing between them.
    EXPECT_EQ(form->SaveDialog1->filter(), langText(lang::ImageFilters) + langText(lang::IsoFilter));
}

TEST_F(PagesFixture, TheSectorPageChoosesDriveCAndSectorOne) {
    open(form->SpeedButton7);
    EXPECT_EQ(form->DriveComboBox1->drive(), 'C');
    EXPECT_EQ(form->SpinEdit1->value(), 1);
}

TEST_F(PagesFixture, TheSettingsPageFitsTheGeneralAndMp3TabCaptions) {
    // With a 25-character general caption and a 24-character MP3 caption, SpeedButton27 is
    // expected at 7-point Tahoma and SpeedButton35 at 8 points.
    shell::LangTexts[lang::GeneralTab] = std::string(25, 'g');
    shell::LangTexts[lang::Mp3Tab] = std::string(24, 'm');
    open(form->SpeedButton9);
    EXPECT_EQ(form->SpeedButton27->font().size(), 7);
    EXPECT_EQ(form->SpeedButton27->font().name(), "Tahoma");
    EXPECT_EQ(form->SpeedButton35->font().size(), 8);
    EXPECT_EQ(form->Label2->left(), 170);
    EXPECT_EQ(form->Label3->left(), 170);
    EXPECT_EQ(form->Label2->alignment(), vcl::taLeftJustify);
    EXPECT_FALSE(form->ComboBox1->OnChange);
}

// The format page binds the format dialog to the shared action button; a later page must not
// keep that binding, whatever its own action is.
TEST_F(PagesFixture, TheSharedActionButtonFormatsOnlyOnTheFormatPage) {
    open(form->SpeedButton6);
    form->DriveComboBox1->setDrive('E');
    ASSERT_TRUE(form->SpeedButton12->handleClick());
    ASSERT_EQ(shell.formats.size(), 1u);
    // Drives are counted from A as 0, so E is 4.
    EXPECT_EQ(shell.formats[0].drive, 4u);
    // For each of these pages, the format page is opened first and left. The action button must
    // then add no second format call.
    for (auto* next : {form->SpeedButton9, form->SpeedButton10}) {
        open(form->SpeedButton6);
        open(next);
        backend.clearRecords();
        form->SpeedButton12->handleClick();
        EXPECT_EQ(shell.formats.size(), 1u) << next->name();
    }
}

TEST_F(PagesFixture, TheBrowseIconsOpenTheDialogsOfThePage) {
    open(form->SpeedButton1);
    // The queued answer is returned by the next file dialog the window opens.
    backend.answerDialog({std::string("C:\\data\\report.doc"), {}});
    ASSERT_TRUE(form->Image3->handleClick());
    ASSERT_FALSE(backend.dialogs().empty());
    // Image3 on copy-files opens a dialog for reading; Image4 opens a save dialog for the target.
    EXPECT_FALSE(backend.dialogs().back().save);
    EXPECT_EQ(form->Edit1->text(), "C:\\data\\report.doc");

    backend.answerDialog({std::string("E:\\report.doc"), {}});
    ASSERT_TRUE(form->Image4->handleClick());
    EXPECT_TRUE(backend.dialogs().back().save);
    EXPECT_EQ(form->Edit2->text(), "E:\\report.doc");

    // The secure-delete page's file browse fills the field of the file to delete.
    open(form->SpeedButton10);
    backend.answerDialog({std::string("E:\\secret.txt"), {}});
    ASSERT_TRUE(form->Image3->handleClick());
    EXPECT_EQ(form->Edit2->text(), "E:\\secret.txt");
}
