// Dragging, the logo link, the browse icons, the format dialog, help topics and dropped files.
#include "shell/Dialogs.h"
#include "tests/shell/ShellFixture.h"

namespace shell_test {
namespace {

using shell::LangTexts;

// Every test starts from a shown main window at left 100, top 50, 500 by 330, with Form2 created.
// The bound checks in the drag and folder-chooser tests count from these numbers.
class ChromeTest : public ShellFixture {
  protected:
    // The program folder is installed before the window is created, so the window finds its files
    // while it is built. Form2 comes after the main window because its link is taken from *form.
    void SetUp() override {
        installProgramFolder();
        createWindow();
        app->CreateForm<shell::TForm2>(shell::form2Link(*form));
        form->Show();
        // Set after Show, so the numbers below are the ones the tests see.
        form->setBounds(100, 50, 500, 330);
    }
    // Marks the window as the dispatcher leaves it for the page of a menu button.
    void showPageOf(vcl::TSpeedButton* button) { form->Label1->setCaption(button->caption()); }
};

// The cases stand on both sides of each edge. x 5 and 180 lie outside while 6 and 179 lie inside,
// and y 5 and 50 lie outside while 20 and 49 lie inside.
TEST_F(ChromeTest, LogoLinkOpensOnlyInsideTheZone) {
    struct Case {
        int x, y;
        bool opens;
    } cases[] = {{5, 20, false},  {180, 20, false}, {6, 20, true},
                 {179, 49, true}, {100, 5, false},  {100, 50, false}};
    for (const auto& c : cases) {
        // Cleared per case, so the shell-call count below counts only this case's click.
        backend.clearRecords();
        // The move comes first because whether the click opens anything follows from where the
        // mouse last was.
        form->handleMouseMove({}, c.x, c.y);
        EXPECT_EQ(form->formShowHint(), c.opens) << c.x << "," << c.y;
        EXPECT_EQ(vcl::Application->cursor(), c.opens ? vcl::crHandPoint : vcl::crDefault);
        form->handleClick();
        // ASSERT rather than EXPECT, so a missing call stops the test before shellCalls()[0] is
        // read.
        ASSERT_EQ(backend.shellCalls().size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
        if (c.opens) {
            EXPECT_EQ(backend.shellCalls()[0].file, Dir + "\\web.url");
            EXPECT_EQ(backend.shellCalls()[0].showCommand, 0);
        }
    }
}

// The move at 20,20 turns the hint and hand cursor on. The following move comes through Label2 at
// 1,1, which in window coordinates would lie outside the zone (x 1 < 6), yet it must change
// nothing.
TEST_F(ChromeTest, MovesOverLabelsLeaveHintAndCursorAlone) {
    form->handleMouseMove({}, 20, 20);
    form->Label2->show();
    form->FormMouseMove(form->Label2, {}, 1, 1);
    EXPECT_TRUE(form->formShowHint());
    EXPECT_EQ(vcl::Application->cursor(), vcl::crHandPoint);
}

// Grabbed at 30,40 with the cursor then at 330,290, the window goes to 330 - 30 = 300 and 290 - 40
// = 250.
TEST_F(ChromeTest, DraggingKeepsTheGrabbedPointUnderTheMouse) {
    form->FormMouseDown(form, vcl::mbLeft, {vcl::ssLeft}, 30, 40);
    backend.setCursorPos({330, 290});
    form->FormMouseMove(form, {vcl::ssLeft}, 30, 40);
    EXPECT_EQ(form->left(), 300);
    EXPECT_EQ(form->top(), 250);
    // By a label at (210, 112): its place in the window is taken off as well.
    form->FormMouseDown(form->Label2, vcl::mbLeft, {vcl::ssLeft}, 4, 6);
    // Second drag: 600 - 4 - 210 = 386 and 400 - 6 - 112 = 282.
    backend.setCursorPos({600, 400});
    form->FormMouseMove(form->Label2, {vcl::ssLeft}, 4, 6);
    EXPECT_EQ(form->left(), 600 - 4 - 210);
    EXPECT_EQ(form->top(), 400 - 6 - 112);
}

// Left stays 100 from SetUp; only the origin 11,12 is stored.
TEST_F(ChromeTest, RightButtonRecordsTheOriginButMovesNothing) {
    form->FormMouseDown(form, vcl::mbRight, {vcl::ssRight}, 11, 12);
    backend.setCursorPos({400, 400});
    form->FormMouseMove(form, {vcl::ssRight}, 11, 12);
    EXPECT_EQ(form->left(), 100);
    EXPECT_EQ(shell::DragStartX, 11);
    EXPECT_EQ(shell::DragStartY, 12);
}

// On the copy page Image3 opens the open dialog titled with entry 31 and fills Edit1 with the
// chosen file.
TEST_F(ChromeTest, FileBrowseTitleAndTargetFollowThePage) {
    showPageOf(form->SpeedButton1);
    backend.answerDialog({"C:\\a.txt", std::nullopt});
    form->Image3Click(form->Image3);
    EXPECT_EQ(form->Edit1->text(), "C:\\a.txt");
    EXPECT_EQ(backend.dialogs().back().title, "svk 31");
    EXPECT_FALSE(backend.dialogs().back().save);

    // Label1 still shows the copy page, so here the page is told by SpeedButton12's width alone;
    // 140 is its width on the secure-delete page in the page tables.
    form->SpeedButton12->setWidth(140); // the secure-delete page
    backend.answerDialog({"C:\\secret.doc", std::nullopt});
    form->Image3Click(form->Image3);
    EXPECT_EQ(form->Edit2->text(), "C:\\secret.doc");
    EXPECT_EQ(form->Edit1->text(), "C:\\a.txt");
    EXPECT_EQ(backend.dialogs().back().title, "svk 152");
    // The save dialog keeps its own title through the change.
    EXPECT_EQ(form->SaveDialog1->title(), "svk 32");

    // A cancelled dialog, with no file, leaves Edit2 as it was.
    backend.answerDialog({std::nullopt, std::nullopt});
    form->Image3Click(form->Image3);
    EXPECT_EQ(form->Edit2->text(), "C:\\secret.doc");
}

// The save dialog proposes only the file part of Edit1: "D:\\data\\report.doc" gives "report.doc".
TEST_F(ChromeTest, TargetBrowseProposesTheSourceNameOnTheCopyFilesPage) {
    showPageOf(form->SpeedButton1);
    form->Edit1->setText("D:\\data\\report.doc");
    backend.answerDialog({"E:\\x", std::nullopt});
    form->Image4Click(form->Image4);
    EXPECT_EQ(backend.dialogs().back().fileName, "report.doc");
    EXPECT_TRUE(backend.dialogs().back().save);
    EXPECT_EQ(form->Edit2->text(), "E:\\x"); // no extension appended on this page
}

// With ImageExt ".iso", names ending in ".ima" or ".iso" are kept. ".IMA" counts as another
// extension, since the comparison keeps letter case, and gets ".iso" appended, as does a name
// without one.
TEST_F(ChromeTest, ImagePageAppendsTheChosenExtensionToOtherNames) {
    showPageOf(form->SpeedButton8);
    shell::ImageExt = ".iso";
    const std::pair<const char*, const char*> cases[] = {{"E:\\x.ima", "E:\\x.ima"},
                                                         {"E:\\x.iso", "E:\\x.iso"},
                                                         {"E:\\x.IMA", "E:\\x.IMA.iso"},
                                                         {"E:\\x", "E:\\x.iso"}};
    for (auto [chosen, result] : cases) {
        backend.answerDialog({chosen, std::nullopt});
        form->Image4Click(form->Image4);
        EXPECT_EQ(form->Edit2->text(), result);
    }
    form->Edit2->setText("kept");
    backend.answerDialog({std::nullopt, std::nullopt});
    form->Image4Click(form->Image4);
    EXPECT_EQ(form->Edit2->text(), "kept");
}

// The handler records Form2's place when it is shown modally and closes it with mrOk. The expected
// place is 100 + 500 - 200 - 10 = 390 and 50 + 10 = 60.
TEST_F(ChromeTest, FolderChooserSitsTenPixelsInsideTheTopRightCorner) {
    shell::Form2->setBounds(0, 0, 200, 150);
    int left = -1, top = -1;
    backend.onModal("Form2", [&](vcl::TForm& d) {
        left = d.left();
        top = d.top();
        d.setModalResult(vcl::mrOk);
    });
    form->adresar2(form->Image4);
    EXPECT_EQ(left, 100 + 500 - 200 - 10);
    EXPECT_EQ(top, 50 + 10);
}

// Drive E is passed by its place counted from A as 0, so 4. The format id, options and owning
// window are expected exactly as given.
TEST_F(ChromeTest, FormatOpensTheSystemDialogForTheChosenDrive) {
    form->DriveComboBox1->setDrive('E');
    form->Formating(form->SpeedButton12);
    ASSERT_EQ(shell.formats.size(), 1u);
    EXPECT_EQ(shell.formats[0].drive, 4u);
    EXPECT_EQ(shell.formats[0].formatId, 0xFFFFu);
    EXPECT_EQ(shell.formats[0].options, 1u);
    EXPECT_EQ(shell.formats[0].owner, form->handle());
}

// With Label1 as designed the topic is "Introduction"; every other page is recognised by Label1
// showing its button's caption.
TEST_F(ChromeTest, HelpTopicOfEveryPage) {
    const std::pair<vcl::TSpeedButton*, const char*> pages[] = {
        {form->SpeedButton1, "EditMenu"},      {form->SpeedButton2, "HelpMenu"},
        {form->SpeedButton3, "UserInterface"}, {form->SpeedButton4, "FinishC"},
        {form->SpeedButton5, "Damaged"},       {form->SpeedButton6, "Format"},
        {form->SpeedButton7, "Edit"},          {form->SpeedButton8, "Image"}};
    EXPECT_EQ(form->helpTopics(), std::vector<std::string>{"Introduction"});
    for (auto [button, topic] : pages) {
        showPageOf(button);
        EXPECT_EQ(form->helpTopics(), std::vector<std::string>{topic}) << button->name();
    }
    // "SVK 3" still matches SpeedButton1's caption "svk 3", so the caption comparison ignores
    // letter case.
    form->Label1->setCaption("SVK 3"); // differs in letter case only
    EXPECT_EQ(form->helpTopics(), std::vector<std::string>{"EditMenu"});
    // The secure-delete page, being matched without a topic, yields an empty list rather than
    // "Introduction".
    showPageOf(form->SpeedButton10);
    EXPECT_TRUE(form->helpTopics().empty()); // secure delete has no topic
}

// On the settings page the topic comes from whichever tab button is bold. None is bold right after
// the page opens, so the list is empty.
TEST_F(ChromeTest, SettingsPageTopicIsThatOfTheBoldTab) {
    showPageOf(form->SpeedButton9);
    EXPECT_TRUE(form->helpTopics().empty());
    const std::pair<vcl::TSpeedButton*, const char*> tabs[] = {{form->SpeedButton27, "Nastavenia"},
                                                               {form->SpeedButton34, "Nastavenia2"},
                                                               {form->SpeedButton35, "Nastavenia3"}};
    for (auto [tab, topic] : tabs) {
        // All three styles are cleared first, so exactly one tab is bold in each round.
        for (auto* t : {form->SpeedButton27, form->SpeedButton34, form->SpeedButton35})
            t->font().setStyle({});
        tab->font().setStyle({vcl::fsBold});
        EXPECT_EQ(form->helpTopics(), std::vector<std::string>{topic});
    }
    // The style set must be exactly {fsBold}; bold with underline matches no tab.
    form->SpeedButton35->font().setStyle({vcl::fsBold, vcl::fsUnderline}); // not exactly bold
    EXPECT_EQ(form->helpTopics(), std::vector<std::string>{});
}

// Both open the help file of language 0, help\0.hlp. The icon opens it at "Introduction".
TEST_F(ChromeTest, HelpIconAndHelpButtonOpenTheLanguagesHelpFile) {
    vcl::headless::click(*form->Image5);
    ASSERT_EQ(backend.helpShown().size(), 1u);
    EXPECT_EQ(backend.helpShown()[0].path, Dir + "\\help\\0.hlp");
    EXPECT_EQ(backend.helpShown()[0].context, "Introduction");
    vcl::headless::click(*form->SpeedButton11);
    ASSERT_EQ(backend.helpShown().size(), 2u);
    EXPECT_EQ(backend.helpShown()[1].path, Dir + "\\help\\0.hlp"); // the file whole: its first topic
}

// Registered first, so the drops reach the form. One file replaces Edit1. Two files leave it
// unchanged and show one information message that joins entries 221 and 222 with two carriage
// returns.
TEST_F(ChromeTest, DropOfOneFileFillsTheSourceAndTwoShowTheMessage) {
    form->DropFileTarget1->Register(form);
    form->Edit1->setText("before");
    form->DropFileTarget1->handleDrop({"C:\\one.txt"}, {200, 200});
    EXPECT_EQ(form->Edit1->text(), "C:\\one.txt");
    form->DropFileTarget1->handleDrop({"C:\\a", "C:\\b"}, {200, 200});
    EXPECT_EQ(form->Edit1->text(), "C:\\one.txt");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"svk 221\r\rsvk 222"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
}

} // namespace
} // namespace shell_test
