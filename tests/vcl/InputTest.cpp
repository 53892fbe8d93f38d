// What the user's input does: the order of events, the states handlers see, re-entrancy.
#include "Shown.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
using vcl::headless::Session;
namespace hl = vcl::headless;

namespace {

// Each test gets a fresh Session, a shown main form "Form1" and an empty log. s is declared before
// form, so the session is constructed before the form initialiser calls Application->CreateForm.
class InputTest : public ::testing::Test {
  protected:
    Session s;
    // shown() shows the form before any test sends it input.
    TForm* form = shown(Application->CreateForm<TForm>("Form1"));
    // Handlers push strings here so that a test can compare the whole vector and check the order
    // of events as well as their content.
    std::vector<std::string> log;
};

TEST_F(InputTest, ComboChangeFiresOnTypingAndChoosingButNotOnProgramChanges) {
    auto* combo = new TComboBox(form, "ComboBox1");
    // Records the text and the item index as they stand when the event fires.
    combo->OnChange = [&](TObject*) { log.push_back(combo->text() + "/" + std::to_string(combo->itemIndex())); };
    combo->setItems({"96 kbps", "128 kbps", "160 kbps"});
    combo->setItemIndex(1);
    // The text equals the third item, so setText also moves itemIndex to 2, as the check below
    // shows, yet fires nothing.
    combo->setText("160 kbps");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(combo->itemIndex(), 2);

    // Each keystroke fires once: "1" and then "12" match no item, so both report index -1;
    // choosing item 0 fires once more with its text and index 0.
    hl::retype(*combo, "12");
    hl::choose(*combo, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"1/-1", "12/-1", "96 kbps/0"}));
}

// Matching of the typed text against the items is exact: "128 KBPS" (letter case) and "128 kbps "
// (trailing space) find nothing, and neither does the empty text.
TEST_F(InputTest, ComboItemIndexIsMinusOneForATextThatIsNoItem) {
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"128 kbps", 1}, {"128 KBPS", -1}, {"128 kbps ", -1}, {"", -1}, {"96 kbps", 0}};
    auto* combo = new TComboBox(form, "ComboBox1");
    // "128 kbps" is listed twice, at 1 and 2; the expected index 1 means the first match wins.
    combo->setItems({"96 kbps", "128 kbps", "128 kbps"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hl::retype(*combo, c.text);
        EXPECT_EQ(combo->itemIndex(), c.index);
        // The typed text is kept exactly as typed even when it matches no item.
        EXPECT_EQ(combo->text(), c.text);
    }
    // Clearing the items also empties the text.
    combo->clearItems();
    EXPECT_EQ(combo->text(), "");
}

// A left press flips the box before OnMouseDown runs, and OnClick follows.
TEST_F(InputTest, PCheckFlipsBeforeMouseDownAndClicksAfter) {
    auto* box = new TPCheck(form, "CheckBox4");
    box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back(box->checked() ? "down:on" : "down:off");
    };
    box->OnClick = [&](TObject*) { log.push_back(box->checked() ? "click:on" : "click:off"); };
    hl::click(*box);
    hl::click(*box, mbRight); // a right press flips nothing and clicks nothing
    hl::click(*box);
    // Traced: the first left click flips off to on, giving down:on and click:on; the right press
    // reports only down:on; the second left click flips back, giving down:off and click:off.
    EXPECT_EQ(log, (std::vector<std::string>{"down:on", "click:on", "down:on", "down:off", "click:off"}));
    box->setChecked(true); // the program's change fires nothing
    EXPECT_EQ(log.size(), 5u);
    // A key toggle flips the box from true to false and, unlike setChecked, fires OnClick.
    box->handleKeyToggle();
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(log.back(), "click:off");
}

// progress() returns the value as set, while percentDone() is held to 0..100: 101 and 250 give
// 100, and -5 gives 0.
TEST_F(InputTest, GaugeDrawsProgressHeldToItsRange) {
    struct Case {
        int progress, shown;
    } cases[] = {{0, 0}, {57, 57}, {100, 100}, {101, 100}, {250, 100}, {-5, 0}};
    auto* gauge = new TGauge(form, "Gauge1");
    EXPECT_EQ(gauge->gaugeKind(), gkPie);
    for (const auto& c : cases) {
        gauge->setProgress(c.progress);
        EXPECT_EQ(gauge->progress(), c.progress);
        EXPECT_EQ(gauge->percentDone(), c.shown) << c.progress;
    }
}

TEST_F(InputTest, GridKeyDownRunsBeforeTheKeyIsHandled) {
    auto* grid = new TStringGrid(form, "StringGrid1");
    // A 17 by 32 grid with no fixed rows or columns, so cell (3,2) can be selected and edited.
    grid->setColCount(17);
    grid->setRowCount(32);
    grid->setFixed(0, 0);
    grid->setEditing(true);
    int selectedCol = 0, selectedRow = 0;
    // OnSelectCell records the selected cell for OnKeyDown to use.
    grid->OnSelectCell = [&](TObject*, int c, int r, bool&) { selectedCol = c, selectedRow = r; };
    // The sector page's handler: the remembered cell is cut to its first character.
    grid->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
        std::string t = grid->cell(selectedCol, selectedRow);
        log.push_back("key sees " + t);
        if (!t.empty())
            grid->setCell(selectedCol, selectedRow, t.substr(0, 1));
    };
    grid->setCell(3, 2, "AB");
    // Selecting (3,2) through the handler sets selectedCol and selectedRow before any typing.
    grid->handleSelectCell(3, 2);
    hl::typeIntoCell(*grid, "xy");
    // The handler runs before each key: first it sees "AB" and cuts it to "A", but the typed "x"
    // then replaces the cell; before "y" it sees "x", and "y" is then appended, giving "xy".
    EXPECT_EQ(log, (std::vector<std::string>{"key sees AB", "key sees x"}));
    EXPECT_EQ(grid->cell(3, 2), "xy");
    // Editing leaves the grid size alone.
    EXPECT_EQ(grid->colCount(), 17);

    // A handler may swallow the key: the cell is not edited.
    grid->OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) { key = 0; };
    // The handler sets the key to 0, so the typed "q" never reaches the cell.
    hl::typeIntoCell(*grid, "q");
    EXPECT_EQ(grid->cell(3, 2), "xy");
    // The arrow keys move after the handler.
    grid->OnKeyDown = nullptr;
    // Down moves from row 2 to 3, and the move goes through OnSelectCell, which is why selectedRow
    // follows.
    grid->handleKeyDown(vk::Down, {});
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(selectedRow, 3);
}

// Setting can to false refuses the move: the request for (4,1) is dropped and (2,2) stays
// selected.
TEST_F(InputTest, GridSelectCellMayBeRefused) {
    auto* grid = new TStringGrid(form, "StringGrid1");
    grid->setFixed(0, 0);
    grid->OnSelectCell = [](TObject*, int c, int, bool& can) { can = c != 4; };
    grid->handleSelectCell(2, 2);
    grid->handleSelectCell(4, 1);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(grid->row(), 2);
}

TEST_F(InputTest, CheckListSelectsBeforeMouseDownAndTogglesByItsBox) {
    auto* list = new TCheckListBox(form, "CheckListBox1");
    list->setBounds(168, 168, 289, 129);
    for (const char* line : {"Track 01", "Track 02", "Track 03"})
        list->addItem(line);
    // Each log entry holds the itemIndex at the time, so the order of the entries shows that the
    // selection and OnClick come before OnMouseDown.
    list->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(list->itemIndex())); };
    list->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState shift, int, int) {
        log.push_back(std::string(b == mbRight ? "right" : "left") + (shift.contains(ssRight) ? " held" : "") +
                      " down " + std::to_string(list->itemIndex()));
    };
    list->handleMouseDown(mbLeft, {ssLeft}, 40, 20);  // line 1
    // A right press runs OnMouseDown alone; the index stays 1, and ssRight in the shift state adds
    // " held".
    list->handleMouseDown(mbRight, {ssRight}, 40, 36); // a right press selects nothing
    list->handleMouseDown(mbLeft, {ssLeft}, 5, 36);   // the box of line 2
    EXPECT_EQ(log, (std::vector<std::string>{"click 1", "left down 1", "right held down 1", "click 2",
                                             "left down 2"}));
    EXPECT_TRUE(list->checked(2));
    EXPECT_FALSE(list->checked(1));
    EXPECT_EQ(list->itemAtPos(40, 60), -1); // below the last line
    // Index 3 is past the three items, so setChecked throws.
    EXPECT_THROW(list->setChecked(3, true), Exception);
}

// The right press selects nothing by itself; the handler then makes the backend click at the
// system cursor, and that click selects the line under it.
TEST_F(InputTest, RightClickOnTheListSelectsItThroughTheSystemsMouse) {
    form->setBounds(100, 50, 500, 330);
    form->Show();
    auto* list = new TCheckListBox(form, "CheckListBox1");
    list->setBounds(168, 168, 289, 129);
    list->addItem("Track 01");
    list->addItem("Track 02");
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
        if (shift.contains(ssRight))
            s.backend.clickAtCursor();
    };
    // Screen point = form origin (100,50) + list origin (168,168) + point in the list (40,20) =
    // (308,238).
    s.backend.setCursorPos({100 + 168 + 40, 50 + 168 + 20}); // over line 1
    hl::click(*list, mbRight);
    EXPECT_EQ(list->itemIndex(), 1);
    // Exactly one system click was made.
    EXPECT_EQ(s.backend.clicksAtCursor(), 1);
}

// hl::click and hl::type return false when the input is not delivered: for a disabled or hidden
// button and for a read-only edit. Only the click after show() counts.
TEST_F(InputTest, DisabledOrHiddenControlsTakeNoInput) {
    auto* button = new TSpeedButton(form, "SpeedButton13");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->setEnabled(false);
    EXPECT_FALSE(hl::click(*button));
    button->setEnabled(true);
    button->hide();
    EXPECT_FALSE(hl::click(*button));
    button->show();
    EXPECT_TRUE(hl::click(*button));
    EXPECT_EQ(clicks, 1);
    auto* edit = new TEdit(form, "Edit1");
    edit->setReadOnly(true);
    EXPECT_FALSE(hl::type(*edit, "x"));
}

// TEdit fires once for each typed character and also on setText. TSpinEdit fires only when its
// value changes, so a repeated setValue(1) is not reported.
TEST_F(InputTest, EditAndSpinEditReportEveryChange) {
    auto* edit = new TEdit(form, "Edit1");
    auto* spin = new TSpinEdit(form, "SpinEdit1");
    edit->OnChange = [&](TObject*) { log.push_back("edit " + edit->text()); };
    spin->OnChange = [&](TObject*) { log.push_back("spin " + std::to_string(spin->value())); };
    hl::type(*edit, "ab");
    edit->setText("c");  // the system's edit reports the program's change too
    spin->setValue(1);
    spin->setValue(1);   // the same text: no change
    hl::retype(*spin, "-7");
    // "spin 0" comes from the retype before it reaches -7: a text that is not yet a number reads
    // as the minimum, 0.
    EXPECT_EQ(log, (std::vector<std::string>{"edit a", "edit ab", "edit c", "spin 1", "spin 0", "spin -7"}));
    // Minimum and maximum both 0 mean no limits, as the setValue(-100000) below shows.
    EXPECT_EQ(spin->minValue(), 0);
    EXPECT_EQ(spin->maxValue(), 0);
    spin->setValue(-100000); // no limits
    EXPECT_EQ(spin->value(), -100000);
    hl::retype(*spin, "x1");
    EXPECT_EQ(spin->value(), 0); // no number: the minimum
    // Once limits are set, values are clamped: 50 becomes 10.
    spin->setLimits(1, 10);
    spin->setValue(50);
    EXPECT_EQ(spin->value(), 10);
}

// A handler may delete the control that sent its event; the click then reports false, and the form
// no longer finds the name.
TEST_F(InputTest, HandlerMayDestroyItsOwnControl) {
    auto* button = new TSpeedButton(form, "SpeedButton1");
    button->OnClick = [&](TObject* sender) {
        delete static_cast<TSpeedButton*>(sender);
        log.push_back("deleted");
    };
    EXPECT_FALSE(hl::click(*button));
    EXPECT_EQ(log, (std::vector<std::string>{"deleted"}));
    EXPECT_EQ(form->findControl("SpeedButton1"), nullptr);

    auto* list = new TCheckListBox(form, "CheckListBox1");
    list->addItem("a");
    // OnClick runs before OnMouseDown for a list press, so deleting the list here must stop
    // OnMouseDown, and the log keeps its single "deleted" entry.
    list->OnClick = [&](TObject*) { delete list; };
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("must not run"); };
    EXPECT_FALSE(list->handleMouseDown(mbLeft, {ssLeft}, 30, 5));
    EXPECT_EQ(log.size(), 1u);
}

// Release defers the destruction until the backend pumps, so the click still succeeds and the form
// is still found. A plain delete inside the handler removes the form at once and the click reports
// false.
TEST_F(InputTest, HandlerMayDestroyItsOwnForm) {
    auto* dialog = shown(Application->CreateForm<TForm>("Form2"));
    auto* close = new TSpeedButton(dialog, "SpeedButton2");
    bool destroyed = false;
    dialog->OnDestroy = [&](TObject*) { destroyed = true; };
    close->OnClick = [&](TObject*) { dialog->Release(); };
    EXPECT_TRUE(hl::click(*close)); // Release waits for the event to end
    EXPECT_NE(Application->findComponent("Form2"), nullptr);
    // The pump runs the deferred release, which fires OnDestroy and removes the form.
    s.backend.pump();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application->findComponent("Form2"), nullptr);

    auto* other = shown(Application->CreateForm<TForm>("Form3"));
    other->OnClick = [&](TObject*) { delete other; };
    EXPECT_FALSE(hl::click(*other));
    EXPECT_EQ(Application->findComponent("Form3"), nullptr);
}

// An exception from a handler becomes one mtError message holding its text, and the click still
// reports true.
TEST_F(InputTest, HandlerErrorGoesToTheErrorBoxAndTheProgramGoesOn) {
    auto* button = new TSpeedButton(form, "SpeedButton12");
    button->OnClick = [](TObject*) { throw Exception("I/O error 2 (File not found): C:\\prog\\settings.ini"); };
    EXPECT_TRUE(hl::click(*button));
    ASSERT_EQ(s.backend.messages().size(), 1u);
    EXPECT_EQ(s.backend.messages()[0].type, mtError);
    EXPECT_EQ(s.backend.messages()[0].text, "I/O error 2 (File not found): C:\\prog\\settings.ini");

    auto* created = new TForm(Application, "Broken");
    created->OnCreate = [](TObject*) { throw Exception("creation failed"); };
    // OnCreate's error is reported in the same way.
    created->doCreate(); // the form exists all the same
    EXPECT_EQ(s.backend.messages().back().text, "creation failed");
}

// onModal scripts what happens while the named form is modal. Setting the modal result ends
// ShowModal with that result and hides the form; Close ends it with mrCancel.
TEST_F(InputTest, ModalFormEndsByModalResultOrClose) {
    auto* dialog = Application->CreateForm<TForm>("Tid3form");
    auto* ok = new TSpeedButton(dialog, "SpeedButton1");
    ok->OnClick = [&](TObject*) { dialog->setModalResult(mrOk); };
    s.backend.onModal("Tid3form", [](TForm& d) { hl::click(*d.findControl("SpeedButton1")); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_FALSE(dialog->visible());

    s.backend.onModal("Tid3form", [](TForm& d) { d.Close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(s.backend.unexpected().empty());

    auto* unscripted = Application->CreateForm<TForm>("Form2");
    // Without a script, ShowModal returns mrCancel and the call is listed as unexpected.
    EXPECT_EQ(unscripted->ShowModal(), mrCancel);
    EXPECT_EQ(s.backend.unexpected().size(), 1u);
}

TEST_F(InputTest, ClosingTheMainFormEndsTheApplication) {
    // The first form created is the main form, and a close request on it terminates the
    // application.
    EXPECT_EQ(Application->mainForm(), form);
    form->Show();
    form->handleCloseRequest();
    EXPECT_TRUE(Application->terminated());
}

} // namespace
