// The headless backend's script: message boxes, file dialogs, popups, timers, shell calls, drops.
#include "Shown.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::DialogAnswer;
using vcl::headless::Session;
namespace hl = vcl::headless;

namespace {

// Each test gets a fresh Session and a shown main form "Form1".
class ModalTest : public ::testing::Test {
  protected:
    Session s;
    TForm* form = shown(Application->CreateForm<TForm>("Form1"));
};

TEST_F(ModalTest, MessageBoxesAreRecordedAndAnsweredByTheScript) {
    // Scripted answers are queued and used in order by the boxes that ask a question.
    s.backend.answerMessages({mrYes, mrNo});
    // The first confirmation takes mrYes from the queue, and the second takes mrNo.
    EXPECT_EQ(MessageDlg("Stop?\r\rThe job is stored.", mtConfirmation, {mbYes, mbNo}), mrYes);
    EXPECT_EQ(MessageDlg("Again?", mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(MessageDlg("Saved.", mtInformation, {mbOK}), mrOk); // OK boxes need no script
    EXPECT_EQ(MessageDlg("Not an audio CD", mtWarning, {mbOK}), mrOk);

    // Every box is recorded in the order shown, with its type, buttons and text, OK-only boxes
    // included.
    const auto& shown = s.backend.messages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].type, mtConfirmation);
    EXPECT_EQ(shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(shown[0].text, "Stop?\r\rThe job is stored.");
    EXPECT_EQ(shown[2].type, mtInformation);
    EXPECT_EQ(shown[3].type, mtWarning);
    // Every box had its answer, so nothing is listed as unexpected.
    EXPECT_TRUE(s.backend.unexpected().empty());
}

TEST_F(ModalTest, AnUnforeseenQuestionIsAnsweredNoAndListed) {
    // A question with no scripted answer gets mrNo.
    EXPECT_EQ(MessageDlg("Add the medium?", mtConfirmation, {mbYes, mbNo}), mrNo);
    s.backend.answerMessages({mrYes}); // Yes to a box that has no Yes
    MessageDlg("Done.", mtInformation, {mbOK});
    // There are two entries: the unscripted question and the Yes queued for a box that offers only
    // OK.
    EXPECT_EQ(s.backend.unexpected().size(), 2u);
}

TEST_F(ModalTest, SaveDialogTakesThePathAndReportsTheTypeChange) {
    auto* dialog = new TSaveDialog(form, "SaveDialog1");
    dialog->setTitle("Save as");
    dialog->setFilter("Images (*.ima)|*.ima|CD images (*.iso)|*.iso");
    dialog->setFileName("report.doc");
    std::string imageExt;
    dialog->OnTypeChange = [&](TObject*) { imageExt = dialog->filterIndex() == 2 ? ".iso" : ".ima"; };

    // The answer gives the chosen path and a filter index; moving to index 2 runs OnTypeChange
    // during Execute.
    s.backend.answerDialog({"D:\\c.iso", 2});
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->fileName(), "D:\\c.iso");
    EXPECT_EQ(imageExt, ".iso");
    ASSERT_EQ(s.backend.dialogs().size(), 1u);
    EXPECT_TRUE(s.backend.dialogs()[0].save);
    EXPECT_EQ(s.backend.dialogs()[0].title, "Save as");
    // The record keeps the file name as it was before the dialog, not the answer.
    EXPECT_EQ(s.backend.dialogs()[0].fileName, "report.doc");
    EXPECT_EQ(dialog->filterEntries().size(), 2u);

    s.backend.answerDialog({std::nullopt, std::nullopt}); // cancel
    EXPECT_FALSE(dialog->Execute());
    // A cancelled dialog leaves the earlier file name in place.
    EXPECT_EQ(dialog->fileName(), "D:\\c.iso");
    EXPECT_TRUE(s.backend.unexpected().empty());

    auto* open = new TOpenDialog(form, "OpenDialog1");
    open->setOptions({ofEnableSizing});
    // An unscripted dialog returns false, is still recorded with its kind and options, and is
    // listed as unexpected.
    EXPECT_FALSE(open->Execute()); // unscripted
    EXPECT_FALSE(s.backend.dialogs().back().save);
    EXPECT_TRUE(s.backend.dialogs().back().options.contains(ofEnableSizing));
    EXPECT_EQ(s.backend.unexpected().size(), 1u);
}

TEST_F(ModalTest, PopupShowsItsItemsAndRunsTheChosenOne) {
    auto* menu = new TPopupMenu(form, "PopupMenu1");
    auto* start = new TMenuItem(form, "StartItem");
    auto* close = new TMenuItem(form, "CloseItem");
    start->setCaption("Start");
    close->setCaption("Close");
    menu->add(start);
    menu->add(close);
    int started = 0, closed = 0;
    start->OnClick = [&](TObject*) { ++started; };
    close->OnClick = [&](TObject*) { ++closed; };

    // Popup answers are queued by caption: the first popup runs "Close", and the second, answered
    // with nullopt, runs nothing.
    s.backend.answerPopup("Close");
    s.backend.answerPopup(std::nullopt);
    menu->Popup(300, 400);
    menu->Popup(10, 20);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(started, 0);
    ASSERT_EQ(s.backend.popups().size(), 2u);
    EXPECT_EQ(s.backend.popups()[0].x, 300);
    // The record keeps each popup's position and its captions in the order the items were added.
    EXPECT_EQ(s.backend.popups()[0].captions, (std::vector<std::string>{"Start", "Close"}));

    delete close; // an item that goes leaves its menu
    EXPECT_EQ(menu->items().size(), 1u);
}

// Time passes only through advance. start fires at 250, switches itself off and enables endOfJob;
// after 249 + 1 + 1000 = 1250 ms, endOfJob has fired at 750 and 1250.
TEST_F(ModalTest, TimersTickWhenTheTestLetsTimePass) {
    auto* endOfJob = new TTimer(form, "Timer2");
    auto* start = new TTimer(form, "Timer3");
    endOfJob->setInterval(500);
    endOfJob->setEnabled(false);
    start->setInterval(250);
    std::vector<std::string> ticks;
    endOfJob->OnTimer = [&](TObject*) { ticks.push_back("500"); };
    start->OnTimer = [&](TObject*) {
        ticks.push_back("250");
        start->setEnabled(false); // one shot
        endOfJob->setEnabled(true);
    };
    s.backend.advance(249);
    EXPECT_TRUE(ticks.empty());
    s.backend.advance(1);
    s.backend.advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::string>{"250", "500", "500"}));
    s.backend.tick(*start); // disabled: nothing
    EXPECT_EQ(ticks.size(), 3u);
}

// With a 10 ms interval, 100 ms would give ten ticks, but the handler deletes its timer on the
// first tick, so only one tick happens.
TEST_F(ModalTest, TimerHandlerMayDeleteItsTimer) {
    auto* timer = new TTimer(form, "Timer1");
    timer->setInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        delete timer;
    };
    s.backend.advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(ModalTest, ShellCallsAreRecorded) {
    // ExecuteFile returns the scripted result, and the call is recorded with its owner's name, its
    // file and the show command, where sw::Hide is recorded as 0.
    s.backend.setShellResult(2);
    EXPECT_EQ(ExecuteFile("C:\\prog\\web.url", "", "", sw::Hide, form), 2);
    ASSERT_EQ(s.backend.shellCalls().size(), 1u);
    EXPECT_EQ(s.backend.shellCalls()[0].owner, "Form1");
    EXPECT_EQ(s.backend.shellCalls()[0].file, "C:\\prog\\web.url");
    EXPECT_EQ(s.backend.shellCalls()[0].showCommand, 0);
}

// handleDrop reports false and OnDrop does not run unless the target is registered with a form;
// after Revoke, dropped keeps its earlier two names.
TEST_F(ModalTest, DropsReachOnlyARegisteredForm) {
    auto* target = new TDropFileTarget(form, "DropFileTarget1");
    std::vector<std::string> dropped;
    target->OnDrop = [&](TObject*, TShiftState, TPoint, TDropEffect&) { dropped = target->files(); };
    EXPECT_FALSE(target->handleDrop({"C:\\a.txt"}, {10, 10}));
    target->Register(form);
    EXPECT_TRUE(target->handleDrop({"C:\\a.txt", "C:\\b.txt"}, {10, 10}));
    EXPECT_EQ(dropped.size(), 2u);
    target->Revoke();
    EXPECT_FALSE(target->handleDrop({"C:\\c.txt"}, {10, 10}));
    EXPECT_EQ(dropped.size(), 2u);
}

TEST_F(ModalTest, ApplicationStateForTheBackend) {
    Application->setTitle("Velmora 3.1");
    Application->setCursor(crHandPoint);
    Application->Minimize();
    EXPECT_TRUE(Application->minimized());
    Application->Restore();
    EXPECT_FALSE(Application->minimized());
    EXPECT_EQ(Application->title(), "Velmora 3.1");
    EXPECT_EQ(Application->cursor(), crHandPoint);
    // The application and the form each have a non-zero handle, and the two differ.
    EXPECT_NE(Application->handle(), 0u);
    EXPECT_NE(form->handle(), 0u);
    EXPECT_NE(form->handle(), Application->handle());
}

} // namespace
