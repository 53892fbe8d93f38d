// Properties of every control kind, the exact class test, fonts and hints that follow the form.
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vcl;
using vcl::headless::Session;

namespace {

// A form class of the test's own; it takes the base constructors so CreateForm can build it.
class TestForm : public TForm {
  public:
    using TForm::TForm;
};

// A label class of the program's own, which the exact class test must not take for a label.
class TMyLabel : public TLabel {
  public:
    using TLabel::TLabel;
};

// One row of the setter table: make builds a control on the form, set makes one change to it,
// expected is the kind of change the peer must be told of, and holds reads the new value back.
struct PropertyCase {
    // Names the row in SCOPED_TRACE, so a failed check tells which setter it came from.
    const char* what;
    std::function<TControl*(TForm*)> make;
    std::function<void(TControl&)> set;
    Property expected;
    std::function<bool(const TControl&)> holds;
};

// Members are built in declaration order, so the session s exists before form's initializer calls
// Application->CreateForm; each test gets a fresh session and a fresh Form1.
class ControlsTest : public ::testing::Test {
  protected:
    Session s;
    TestForm* form = Application->CreateForm<TestForm>("Form1");
};

// Returns a factory that allocates a T on the given form under the name C; the caller deletes the
// control, as the table test does after each row.
template <class T> std::function<TControl*(TForm*)> make() {
    return [](TForm* f) { return new T(f, "C"); };
}

TEST_F(ControlsTest, EverySetterTellsThePeerWhatChanged) {
    // The casts in a row's set and holds are static_casts and go unchecked, so each must name the
    // class its make builds. As one worked row: setFilter("Images|*.ima") keeps the part after the
    // bar as the mask, so mask() reads "*.ima".
    const PropertyCase cases[] = {
        {"bounds", make<TLabel>(), [](TControl& c) { c.setBounds(1, 2, 30, 40); }, Property::Bounds,
         [](const TControl& c) { return c.left() == 1 && c.top() == 2 && c.width() == 30 && c.height() == 40; }},
        {"caption", make<TSpeedButton>(), [](TControl& c) { c.setCaption("Go"); }, Property::Text,
         [](const TControl& c) { return c.caption() == "Go"; }},
        {"hint", make<TImage>(), [](TControl& c) { c.setHint("tip"); }, Property::Hint,
         [](const TControl& c) { return c.hint() == "tip"; }},
        {"visible", make<TEdit>(), [](TControl& c) { c.hide(); }, Property::Visible,
         [](const TControl& c) { return !c.visible(); }},
        {"enabled", make<TCheckListBox>(), [](TControl& c) { c.setEnabled(false); }, Property::Enabled,
         [](const TControl& c) { return !c.enabled(); }},
        {"font size", make<TPCheck>(), [](TControl& c) { c.font().setSize(7); }, Property::Font,
         [](const TControl& c) { return c.font().size() == 7; }},
        {"font face", make<TLabel>(), [](TControl& c) { c.font().setName("Tahoma"); }, Property::Font,
         [](const TControl& c) { return c.font().name() == "Tahoma"; }},
        {"font style", make<TSpeedButton>(), [](TControl& c) { c.font().setStyle({fsBold}); }, Property::Font,
         [](const TControl& c) { return c.font().style() == TFontStyles{fsBold}; }},
        {"font colour", make<TLabel>(), [](TControl& c) { c.font().setColor(clRed); }, Property::Font,
         [](const TControl& c) { return c.font().color() == clRed; }},
        {"colour", make<TComboBox>(), [](TControl& c) { c.setColor(0x123456); }, Property::Color,
         [](const TControl& c) { return c.color() == 0x123456; }},
        {"combo items", make<TComboBox>(), [](TControl& c) { static_cast<TComboBox&>(c).addItem("a"); },
         Property::Items, [](const TControl& c) { return static_cast<const TComboBox&>(c).items().size() == 1; }},
        {"check list lines", make<TCheckListBox>(), [](TControl& c) { static_cast<TCheckListBox&>(c).addItem("x"); },
         Property::Items, [](const TControl& c) { return static_cast<const TCheckListBox&>(c).count() == 1; }},
        {"grid cell", make<TStringGrid>(), [](TControl& c) { static_cast<TStringGrid&>(c).setCell(1, 1, "z"); },
         Property::Items, [](const TControl& c) { return static_cast<const TStringGrid&>(c).cell(1, 1) == "z"; }},
        {"gauge progress", make<TGauge>(), [](TControl& c) { static_cast<TGauge&>(c).setProgress(40); },
         Property::Value, [](const TControl& c) { return static_cast<const TGauge&>(c).progress() == 40; }},
        {"gauge fore colour", make<TGauge>(), [](TControl& c) { static_cast<TGauge&>(c).setForeColor(clBlue); },
         Property::Color, [](const TControl& c) { return static_cast<const TGauge&>(c).foreColor() == clBlue; }},
        {"progress bar", make<TProgressBar>(), [](TControl& c) { static_cast<TProgressBar&>(c).setPosition(30); },
         Property::Value, [](const TControl& c) { return static_cast<const TProgressBar&>(c).position() == 30; }},
        {"spin value", make<TSpinEdit>(), [](TControl& c) { static_cast<TSpinEdit&>(c).setValue(12); },
         Property::Value, [](const TControl& c) { return static_cast<const TSpinEdit&>(c).value() == 12; }},
        {"check state", make<TPCheck>(), [](TControl& c) { static_cast<TPCheck&>(c).setChecked(true); },
         Property::Checked, [](const TControl& c) { return static_cast<const TPCheck&>(c).checked(); }},
        {"picture type", make<TPCheck>(), [](TControl& c) { static_cast<TPCheck&>(c).setImageType(igHookRed); },
         Property::Picture,
         [](const TControl& c) { return static_cast<const TPCheck&>(c).imageType() == igHookRed; }},
        {"label alignment", make<TLabel>(), [](TControl& c) { static_cast<TLabel&>(c).setAlignment(taCenter); },
         Property::Layout, [](const TControl& c) { return static_cast<const TLabel&>(c).alignment() == taCenter; }},
        {"word wrap", make<TLabel>(), [](TControl& c) { static_cast<TLabel&>(c).setWordWrap(true); },
         Property::Layout, [](const TControl& c) { return static_cast<const TLabel&>(c).wordWrap(); }},
        {"label placement", make<TLabeledEdit>(),
         [](TControl& c) { static_cast<TLabeledEdit&>(c).setLabelPosition(lpLeft); }, Property::Layout,
         [](const TControl& c) { return static_cast<const TLabeledEdit&>(c).labelPosition() == lpLeft; }},
        {"grid cell size", make<TStringGrid>(), [](TControl& c) { static_cast<TStringGrid&>(c).setCellSize(15, 18); },
         Property::Layout,
         [](const TControl& c) {
             auto& g = static_cast<const TStringGrid&>(c);
             // setCellSize takes the width first: 15 becomes the default column width and 18 the
             // default row height.
             return g.defaultColWidth() == 15 && g.defaultRowHeight() == 18;
         }},
        {"filter", make<TFilterComboBox>(),
         [](TControl& c) { static_cast<TFilterComboBox&>(c).setFilter("Images|*.ima"); }, Property::Items,
         [](const TControl& c) { return static_cast<const TFilterComboBox&>(c).mask() == "*.ima"; }},
        {"directory list", make<TDirectoryListBox>(),
         [](TControl& c) { static_cast<TDirectoryListBox&>(c).setDirectory("D:\\data"); }, Property::Items,
         [](const TControl& c) { return static_cast<const TDirectoryListBox&>(c).items().size() == 2; }},
        {"drive case", make<TDriveComboBox>(),
         [](TControl& c) { static_cast<TDriveComboBox&>(c).setTextCase(tcUpperCase); }, Property::Items,
         [](const TControl& c) { return static_cast<const TDriveComboBox&>(c).textCase() == tcUpperCase; }},
        {"picture", make<TImage>(),
         [](TControl& c) {
             TBitmap b;
             b.setSize(16, 14);
             // Auto size is switched on before the picture arrives, so setting the 16 by 14 bitmap
             // gives the control that width and height, which holds then checks.
             static_cast<TImage&>(c).setAutoSize(true);
             static_cast<TImage&>(c).setPicture(b);
         },
         Property::Picture, [](const TControl& c) { return c.width() == 16 && c.height() == 14; }},
        {"flat", make<TSpeedButton>(), [](TControl& c) { static_cast<TSpeedButton&>(c).setFlat(false); },
         Property::Layout, [](const TControl& c) { return !static_cast<const TSpeedButton&>(c).flat(); }},
        {"line checked", make<TCheckListBox>(),
         [](TControl& c) {
             // The line must exist before it can be checked; adding it is an Items change, which
             // this row does not see because it counts Checked changes only.
             static_cast<TCheckListBox&>(c).addItem("x");
             static_cast<TCheckListBox&>(c).setChecked(0, true);
         },
         Property::Checked, [](const TControl& c) { return static_cast<const TCheckListBox&>(c).checked(0); }},
        {"list height", make<TCheckListBox>(), [](TControl& c) { c.setHeight(80); }, Property::Bounds,
         [](const TControl& c) { return c.height() == 80; }},
        {"gauge back colour", make<TGauge>(), [](TControl& c) { static_cast<TGauge&>(c).setBackColor(clLime); },
         Property::Color, [](const TControl& c) { return static_cast<const TGauge&>(c).backColor() == clLime; }},
        {"bar colour", make<TProgressBar>(), [](TControl& c) { static_cast<TProgressBar&>(c).setBarColor(clRed); },
         Property::Color, [](const TControl& c) { return static_cast<const TProgressBar&>(c).barColor() == clRed; }},
        {"label transparent", make<TLabel>(), [](TControl& c) { static_cast<TLabel&>(c).setTransparent(true); },
         Property::Layout, [](const TControl& c) { return static_cast<const TLabel&>(c).transparent(); }},
        {"combo style", make<TComboBox>(), [](TControl& c) { static_cast<TComboBox&>(c).setStyle(csDropDownList); },
         Property::Layout,
         [](const TControl& c) { return static_cast<const TComboBox&>(c).style() == csDropDownList; }},
        {"grid rows", make<TStringGrid>(), [](TControl& c) { static_cast<TStringGrid&>(c).setRowCount(128); },
         Property::Items, [](const TControl& c) { return static_cast<const TStringGrid&>(c).rowCount() == 128; }},
        {"grid scroll bars", make<TStringGrid>(),
         [](TControl& c) { static_cast<TStringGrid&>(c).setScrollBars(TScrollStyle::ssVertical); }, Property::Layout,
         [](const TControl& c) {
             return static_cast<const TStringGrid&>(c).scrollBars() == TScrollStyle::ssVertical;
         }},
    };
    // Controls are made on a shown form, so the pump below can give each one a peer before its
    // change is counted.
    form->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TControl* control = c.make(form);
        s.backend.pump(); // realises the new control
        // A row whose control gets no peer ends the whole test here, since ASSERT returns from the
        // test body.
        ASSERT_NE(control->peer(), nullptr);
        // The count is read after realising, so whatever the creation itself sent is left out;
        // only the difference matters.
        int before = s.backend.changes(*control, c.expected);
        c.set(*control);
        EXPECT_TRUE(c.holds(*control));
        // Exactly one more: a setter that sends nothing and a setter that sends twice both fail.
        EXPECT_EQ(s.backend.changes(*control, c.expected), before + 1);
        // Deleted at the end of each row, so no two rows share a control.
        delete control;
    }
}

// Each form setter maps to its own kind: the caption to Text, the border style to Layout and the
// client size to Bounds, each told once.
TEST_F(ControlsTest, FormPropertiesReachItsPeer) {
    form->Show();
    form->setCaption("Velmora 3.1");
    form->setBorderStyle(bsNone);
    form->setClientSize(500, 330);
    EXPECT_EQ(s.backend.changes(*form, Property::Text), 1);
    EXPECT_EQ(s.backend.changes(*form, Property::Layout), 1);
    EXPECT_EQ(s.backend.changes(*form, Property::Bounds), 1);
    EXPECT_EQ(form->clientWidth(), 500);
    EXPECT_EQ(form->borderStyle(), bsNone);
}

TEST_F(ControlsTest, ASetterThatChangesNothingTellsNothing) {
    auto* b = new TSpeedButton(form, "B");
    form->Show();
    b->setCaption("x");
    // The count is taken after the first, real change, so only the repeated call is measured.
    int before = s.backend.changes(*b, Property::Text);
    b->setCaption("x");
    b->setEnabled(true);
    EXPECT_EQ(s.backend.changes(*b, Property::Text), before);
    // Compared with zero, not with an earlier count: a new button is enabled already, and neither
    // its creation nor its showing sends an Enabled change.
    EXPECT_EQ(s.backend.changes(*b, Property::Enabled), 0);
}

// A grid filled cell by cell inside an update is told of it once, at the outermost end, and the
// cells read their new texts meanwhile; an update that changed nothing tells nothing.
TEST_F(ControlsTest, AGridUpdateTellsItsChangesOnceAtItsEnd) {
    auto* grid = new TStringGrid(form, "G");
    form->Show();
    int watched = 0;
    // The watcher adds one for each Items notice, since the bool converts to 0 or 1; any other
    // kind adds nothing.
    grid->watch([&](Property what) { watched += what == Property::Items; });
    const int before = s.backend.changes(*grid, Property::Items);
    grid->beginUpdate();
    grid->setRowCount(8);
    // A nested update: only the endUpdate that matches the first beginUpdate sends anything.
    grid->beginUpdate();
    // Writes the letters a, b, c and so on across row 7, the new last of 8 rows, so column 4 gets
    // "e".
    for (int col = 0; col < grid->colCount(); ++col)
        grid->setCell(col, 7, std::string(1, char('a' + col)));
    grid->endUpdate();
    // The cell text is readable at once, before the updates end; only the notice is held back.
    EXPECT_EQ(grid->cell(4, 7), "e");
    EXPECT_EQ(s.backend.changes(*grid, Property::Items), before) << "the inner end is not the last";
    grid->endUpdate();
    // One notice covers the new row count and every cell written at both levels.
    EXPECT_EQ(s.backend.changes(*grid, Property::Items), before + 1);
    EXPECT_EQ(watched, 1);

    // The same row count and the same text as already there, so this update has nothing to tell.
    grid->beginUpdate();
    grid->setRowCount(8);
    grid->setCell(4, 7, "e");
    grid->endUpdate();
    EXPECT_EQ(s.backend.changes(*grid, Property::Items), before + 1) << "nothing changed";
    grid->endUpdate(); // one too many: the next change is told at once
    // With no update open, this change is told as soon as it is made.
    grid->setCell(0, 0, "z");
    EXPECT_EQ(s.backend.changes(*grid, Property::Items), before + 2);
}

// isExactly<T> is true only when the object's own class is T: a derived class fails even where it
// is drawn as T, and a null pointer gives false.
TEST_F(ControlsTest, ExactClassTestRefusesDerivedClasses) {
    TControl* label = new TLabel(form, "Label1");
    TControl* mine = new TMyLabel(form, "Label7");
    TControl* button = new TSpeedButton(form, "SpeedButton1");
    TControl* check = new TPCheck(form, "CheckBox1");
    TControl* edit = new TLabeledEdit(form, "LabeledEdit1");

    EXPECT_TRUE(isExactly<TLabel>(label));
    EXPECT_FALSE(isExactly<TLabel>(mine));
    EXPECT_EQ(mine->kind(), ControlKind::Label); // still drawn as a label
    EXPECT_TRUE(isExactly<TSpeedButton>(button));
    EXPECT_FALSE(isExactly<TLabel>(button));
    EXPECT_TRUE(isExactly<TPCheck>(check));
    EXPECT_FALSE(isExactly<TEdit>(edit)); // a labelled edit is derived from the edit
    EXPECT_FALSE(isExactly<TLabel>(nullptr));
}

TEST_F(ControlsTest, ControlsFollowTheFormFontUntilTheirOwnChanges) {
    auto* follows = new TLabel(form, "Label2");
    auto* own = new TLabel(form, "Label1");
    // Changing its own font before the form's makes this label stop following, so the later form
    // changes pass it by.
    own->font().setStyle({fsBold});
    form->font().setName("Arial");
    form->font().setColor(0x00FF00);
    // The untouched label took both form changes, face and colour.
    EXPECT_EQ(follows->font().name(), "Arial");
    EXPECT_EQ(follows->font().color(), 0x00FF00u);
    EXPECT_TRUE(follows->parentFont());
    EXPECT_FALSE(own->parentFont());
    // It keeps the starting face, as it stopped following before the form changed.
    EXPECT_EQ(own->font().name(), "MS Sans Serif");
    // A control created later starts with the form's font.
    auto* later = new TSpeedButton(form, "SpeedButton2");
    EXPECT_EQ(later->font().name(), "Arial");
    // As a worked number: 8 × 96 / 72 ≈ 10.67, which rounds to 11.
    EXPECT_EQ(form->font().height(), -11); // 8 points at 96 dots per inch
}

// showHint is true when the control's own switch is on; otherwise it follows the form's switch.
TEST_F(ControlsTest, HintsShowByTheFormSwitchOrTheControlsOwn) {
    auto* label = new TLabel(form, "Label2");
    auto* icon = new TImage(form, "Image1");
    icon->setShowHint(true);
    // Neither the label nor the form has its switch on yet.
    EXPECT_FALSE(label->showHint());
    EXPECT_TRUE(icon->showHint());
    form->setShowHint(true);
    EXPECT_TRUE(label->showHint());
    form->setShowHint(false);
    EXPECT_FALSE(label->showHint());
    EXPECT_TRUE(icon->showHint()); // its own hint, whatever the window's setting
}

TEST_F(ControlsTest, AutoSizedLabelTakesItsTextsSize) {
    auto* label = new TLabel(form, "Label4");
    // Auto size is on for a new label: four characters at 6 pixels give 24.
    label->setCaption("abcd");
    EXPECT_EQ(label->width(), 24); // the headless metrics: 6 pixels a character at 8 points
    label->setAutoSize(false);
    // With auto size off, eight characters would need 48, but the width stays at the 24 it had.
    label->setCaption("abcdefgh");
    EXPECT_EQ(label->width(), 24);
}

TEST_F(ControlsTest, CentredFormIsCentredOnItsFirstShowOnly) {
    form->setPosition(poScreenCenter);
    form->setClientSize(500, 330);
    form->Show();
    // The test takes the screen as 1024 by 768, so a 500 by 330 client area lands at left (1024 −
    // 500) / 2 = 262 and top (768 − 330) / 2 = 219.
    EXPECT_EQ(form->left(), (1024 - 500) / 2);
    EXPECT_EQ(form->top(), (768 - 330) / 2);
    // After the form is moved by hand, hiding and showing it again keeps the new place: centring
    // happens on the first show only.
    form->setBounds(10, 10, 500, 330);
    form->Hide();
    form->Show();
    EXPECT_EQ(form->left(), 10);
}

TEST_F(ControlsTest, FormPaintStartsFromAClearedCanvas) {
    TBitmap picture;
    picture.setSize(4, 3, clRed);
    int paints = 0;
    form->OnPaint = [&](TObject*) {
        ++paints;
        form->canvas().draw(0, 0, picture);
        // Set between the draw and the text, so only the text's entry carries the clear brush;
        // each op keeps the brush it was made with.
        form->canvas().brush().style = bsClear;
        form->canvas().textOut(180, 55, "Year");
    };
    // The form is never shown in this test; each handlePaint call runs OnPaint, as the count of 2
    // shows.
    form->handlePaint();
    form->handlePaint();
    EXPECT_EQ(paints, 2);
    const auto& ops = form->canvas().ops();
    // Two paints each record a picture and a text, yet only 2 entries remain, not 4, so each paint
    // starts from an empty list.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, CanvasOp::Picture);
    EXPECT_EQ(ops[0].picture->width(), 4);
    EXPECT_EQ(ops[1].text, "Year");
    EXPECT_EQ(ops[1].brush.style, bsClear);
}

TEST(BitmapTest, ReadsA24BitBottomUpFile) {
    // 2 x 2 pixels: bottom row blue, white; top row red, green (rows padded to 8 bytes).
    std::vector<std::uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                      2,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0,   0,   0,  0, 0, 0, 0, 0, 0, 0};
    // Two rows of 8 bytes each, 16 in all, stored bottom row first.
    std::vector<std::uint8_t> rows = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    // The 54 header bytes plus 16 pixel bytes make a 70-byte file.
    file.insert(file.end(), rows.begin(), rows.end());
    TBitmap b;
    ASSERT_TRUE(b.loadFromBytes(file));
    EXPECT_EQ(b.width(), 2);
    // pixel(x, y) counts y from the top, so row 0 is the top row even though the file stores it
    // last.
    EXPECT_EQ(b.pixel(0, 0), clRed);
    EXPECT_EQ(b.pixel(1, 0), clLime);
    EXPECT_EQ(b.pixel(0, 1), clBlue);
    EXPECT_EQ(b.pixel(1, 1), clWhite);
    file.resize(60); // cut short
    // 60 bytes leave only 6 of the 16 pixel bytes, and the load fails.
    EXPECT_FALSE(b.loadFromBytes(file));
}

// A height of -2147483648 has no positive counterpart: the picture is refused, and one read
// before it stays as it was.
TEST(BitmapTest, RefusesTheMostNegativeHeight) {
    std::vector<std::uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                      2,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0,   0,   0,  0, 0, 0, 0, 0, 0, 0};
    // Grows the 54 listed bytes to 70; the 16 added bytes serve as pixel data whose values are
    // never checked.
    file.resize(70, 0x7F);
    TBitmap b;
    // This first load makes b 2 by 2, the state the refused load must leave alone.
    ASSERT_TRUE(b.loadFromBytes(file));
    file[22] = 0xFE, file[23] = file[24] = file[25] = 0xFF; // -2: top-down, 2 rows
    EXPECT_TRUE(b.loadFromBytes(file));
    file[22] = file[23] = file[24] = 0x00, file[25] = 0x80; // -2147483648
    EXPECT_FALSE(b.loadFromBytes(file));
    EXPECT_EQ(b.width(), 2);
    EXPECT_EQ(b.height(), 2);
}

} // namespace
