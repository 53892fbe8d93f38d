// The window's own routines: caption fitting, paint, close and minimise icons, menu lock,
// activation.
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "tests/shell/ShellFixture.h"

namespace shell_test {
namespace {

// Each test gets the installed program folder and a created Form1, available as form.
class WindowTest : public ShellFixture {
  protected:
    void SetUp() override {
        installProgramFolder();
        createWindow();
    }
};

// A subclass of TLabel. prisposob leaves it untouched, so the type test matches TLabel exactly,
// not by inheritance.
class DerivedLabel : public vcl::TLabel {
  public:
    using vcl::TLabel::TLabel;
};

// prisposob(control, limit, text, big, small) keeps the big size while the text is no longer than
// limit and switches to small one character past it. Fitted controls other than Label1 take Arial
// at big and Tahoma at small, so 23 gives 8 Arial and 24 gives 7 Tahoma.
TEST_F(WindowTest, PrisposobFitsOnlyLabelsSpeedButtonsAndCheckBoxes) {
    auto* derived = new DerivedLabel(form, "Derived");
    auto* other = new vcl::TLabel(form, "Other");
    struct Case {
        vcl::TControl* control;
        int length;
        int size;
        const char* face;
    } cases[] = {
        {form->SpeedButton3, 23, 8, "Arial"},
        {form->SpeedButton3, 24, 7, "Tahoma"},
        {form->checkbox6, 23, 8, "Arial"},
        {form->checkbox6, 24, 7, "Tahoma"},
        {other, 23, 8, "Arial"},
        {other, 24, 7, "Tahoma"},
        {form->Label1, 23, 8, "Tahoma"}, // Label1 keeps its face at the normal size
    };
    for (const auto& c : cases) {
        c.control->font().setName("Courier");
        // Label1 is set to Tahoma first, since its own face is what it keeps.
        if (c.control == form->Label1) c.control->font().setName("Tahoma");
        form->prisposob(c.control, 23, std::string(c.length, 'x'), 8, 7);
        EXPECT_EQ(c.control->font().size(), c.size) << c.control->name() << " " << c.length;
        EXPECT_EQ(c.control->font().name(), c.face) << c.control->name() << " " << c.length;
    }
    // A derived label and the edit fields are not among the fitted types, so they stay Courier 9
    // even with a limit of 1.
    for (vcl::TControl* untouched :
         std::initializer_list<vcl::TControl*>{derived, form->Edit1, form->LabeledEdit1}) {
        untouched->font().setName("Courier");
        untouched->font().setSize(9);
        form->prisposob(untouched, 1, "long text", 8, 7);
        EXPECT_EQ(untouched->font().name(), "Courier") << untouched->name();
        EXPECT_EQ(untouched->font().size(), 9);
    }
}

TEST_F(WindowTest, Label1KeepsItsBoldFaceAtBothSizes) {
    // At exactly the limit of 37 characters the size is 12; at 38 it is 10, and both the face and
    // the bold style stay.
    form->prisposob(form->Label1, 37, std::string(37, 'a'), 12, 10);
    EXPECT_EQ(form->Label1->font().size(), 12);
    EXPECT_EQ(form->Label1->font().name(), "Tahoma");
    form->prisposob(form->Label1, 37, std::string(38, 'a'), 12, 10);
    EXPECT_EQ(form->Label1->font().size(), 10);
    EXPECT_EQ(form->Label1->font().name(), "Tahoma");
    EXPECT_EQ(form->Label1->font().style(), vcl::TFontStyles{vcl::fsBold});
}

TEST_F(WindowTest, PaintDrawsTheBackgroundAtTheCornerThenClearsTheBrush) {
    // handlePaint returns true and records a single op: the 500-wide background picture at 0,0.
    ASSERT_TRUE(form->handlePaint());
    const auto& ops = form->canvas().ops();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, vcl::CanvasOp::Picture);
    EXPECT_EQ(ops[0].x, 0);
    EXPECT_EQ(ops[0].y, 0);
    EXPECT_EQ(ops[0].picture->width(), 500);
    EXPECT_EQ(form->canvas().brush().style, vcl::bsClear);
}

TEST_F(WindowTest, WindowIsBorderlessTitledAndSized) {
    EXPECT_EQ(form->borderStyle(), vcl::bsNone);
    EXPECT_EQ(form->clientWidth(), 500);
    EXPECT_EQ(form->clientHeight(), 330);
    EXPECT_EQ(form->caption(), "Velmora 3.1");
    EXPECT_EQ(form->position(), vcl::poScreenCenter);
    EXPECT_EQ(form->font().name(), "Arial");
    // A negative font height gives the character height in pixels, not the cell height.
    EXPECT_EQ(form->font().height(), -11);
}

TEST_F(WindowTest, CloseIconWithoutAJobEndsTheProcessAtOnce) {
    // Image2 is the close icon. With no job running, the process exits with 0 at once, without a
    // question.
    ASSERT_TRUE(vcl::headless::click(*form->Image2));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(messageTexts().empty());
}

// A running job is shown by SpeedButton13 being disabled and SpeedButton14 enabled; the pause and
// stop buttons are replaced by recorders.
class CloseDuringAJob : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->SpeedButton13->setEnabled(false); // a job runs
        form->SpeedButton14->setEnabled(true);
        form->SpeedButton14->OnClick = [this](vcl::TObject*) { presses.push_back("pause"); };
        form->SpeedButton15->OnClick = [this](vcl::TObject*) {
            presses.push_back("stop");
            // A stop that throws lets the test check that the error is reported and the exit does
            // not happen.
            if (stopFails) throw os::InOutError(os::io::AccessDenied, Dir + "\\databaza.qrv");
        };
    }
    std::vector<std::string> presses;
    bool stopFails = false;
};

TEST_F(CloseDuringAJob, NoPressesPauseTwiceAndGoesOn) {
    backend.answerMessages({vcl::mrNo});
    // Closing presses pause and asks its question. No presses pause a second time and the process
    // goes on.
    vcl::headless::click(*form->Image2);
    EXPECT_EQ(presses, (std::vector<std::string>{"pause", "pause"}));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"svk 62"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtConfirmation);
    EXPECT_EQ(process.exitCode(), std::nullopt);
}

TEST_F(CloseDuringAJob, YesStopsAndEnds) {
    backend.answerMessages({vcl::mrYes});
    // Yes presses pause, then stop, and the process exits with 0.
    vcl::headless::click(*form->Image2);
    EXPECT_EQ(presses, (std::vector<std::string>{"pause", "stop"}));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(CloseDuringAJob, FailingStopIsReportedAndTheProgramGoesOn) {
    stopFails = true;
    backend.answerMessages({vcl::mrYes});
    vcl::headless::click(*form->Image2);
    // The stop's I/O error follows the question as a second box, and no exit is made.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  "svk 62", "I/O error 5 (File access denied): C:\\Velmora\\databaza.qrv"}));
    EXPECT_EQ(process.exitCode(), std::nullopt);
}

TEST_F(WindowTest, MinimiseIconMinimisesTheApplication) {
    vcl::headless::click(*form->Image1);
    EXPECT_TRUE(vcl::Application->minimized());
}

TEST_F(WindowTest, MenuLockActsOnTheTenPageButtonsOfForm1Only) {
    // Constructing another TForm1 sets shell::Form1 to it. Resetting the global to form shows that
    // znemozni acts on shell::Form1 whichever form calls it.
    auto* other = new shell::TForm1(app.get(), lame, cdrip); // takes the global over
    shell::Form1 = form;
    other->znemozni();
    // SpeedButton1 to SpeedButton10 are disabled, while SpeedButton11, the close icon and the
    // other form's buttons stay enabled.
    for (auto* b : {form->SpeedButton1, form->SpeedButton5, form->SpeedButton10})
        EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(form->SpeedButton11->enabled());
    EXPECT_TRUE(form->Image2->enabled());
    EXPECT_TRUE(other->SpeedButton1->enabled());
    form->umozni();
    EXPECT_TRUE(form->SpeedButton10->enabled());
    delete other;
}

TEST_F(WindowTest, ActivationBindsTheListsAndStartsTheManagerWhenAsked) {
    form->handleActivate();
    EXPECT_TRUE(backend.shellCalls().empty());
    EXPECT_EQ(engines::JobFile.path(), Dir + "\\databaza.qrv");
    EXPECT_EQ(engines::DriveFile.path(), Dir + "\\drives.qrv");
    EXPECT_EQ(files.currentDirectory(), "C:\\");
    // With Settings[4] at 1, activation starts norvane.exe with show command 0 and Form1 as owner.
    shell::Settings[4] = 1;
    form->handleActivate();
    ASSERT_EQ(backend.shellCalls().size(), 1u);
    EXPECT_EQ(backend.shellCalls()[0].file, Dir + "\\norvane.exe");
    EXPECT_EQ(backend.shellCalls()[0].showCommand, 0);
    EXPECT_EQ(backend.shellCalls()[0].owner, "Form1");
}

// The media manager takes its current folder for the program folder when there is no Run
// value, and after the first activation the main program's current folder is C:\: every start
// names the program folder as the manager's.
TEST_F(WindowTest, EveryActivationStartsTheManagerInTheProgramFolder) {
    shell::Settings[4] = 1;
    for (int activation = 1; activation <= 3; ++activation) {
        backend.clearRecords();
        form->handleActivate();
        ASSERT_EQ(backend.shellCalls().size(), 1u);
        EXPECT_EQ(backend.shellCalls()[0].directory, Dir) << "activation " << activation;
        EXPECT_EQ(files.currentDirectory(), "C:\\");
    }
}

} // namespace
} // namespace shell_test
