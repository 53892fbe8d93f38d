// vcl_testform.exe: one form with one control of every kind, over a colour scheme's background
// picture, for the Wine test of the Win32 backend (run-testform.sh drives it with vdriver.exe).
// Handlers write what the model saw into labels, so the outside driver can read it back.
//   vcl_testform.exe BITS_FOLDER HELP_FILE
#include <windows.h>

#include "os/win32/Install.h"
#include "vcl/Vcl.h"
#include "vcl/win32/Install.h"

#include <string>

using namespace vcl;

namespace {

// The folder holding the pictures. main sets it from argv[1] before the form is built, and the
// constructor reads it.
std::string gBits;

// Every control is built in the constructor, so a failure anywhere in it reaches the catch in
// main.
class TTestForm : public TForm {
  public:
    explicit TTestForm(TComponent* owner) : TForm(owner, "TestForm") {
        // With no border, the form has no system frame; the background picture drawn in OnPaint is
        // the whole look.
        setBorderStyle(bsNone);
        setClientSize(500, 330);
        setPosition(poScreenCenter);
        setCaption("Velmora test form");
        setColor(clSilver);
        font().setName("Arial");
        font().setSize(8);
        font().setColor(RGBColor(0x10, 0x20, 0x60));
        // The picture comes from gBits, so the program must be started with the folder that holds
        // classic_back.bmp.
        back_.loadFromFile(gBits + "\\classic_back.bmp");
        OnPaint = [this](TObject*) {
            canvas().draw(0, 0, back_);
            canvas().brush().style = bsClear;
        };

        // AutoSize is off, so the label keeps its 313-pixel width and taCenter centres the caption
        // within it.
        Label1 = new TLabel(this, "Label1");
        Label1->setAutoSize(false);
        Label1->setBounds(155, 70, 313, 22);
        Label1->setAlignment(taCenter);
        Label1->setTransparent(true);
        Label1->font().setName("Tahoma");
        Label1->font().setSize(12);
        Label1->font().setStyle({fsBold});
        Label1->font().setColor(RGBColor(0x10, 0x20, 0x60));
        Label1->setCaption("Every control");

        Label2 = new TLabel(this, "Label2");
        Label2->setAutoSize(false);
        Label2->setWordWrap(true);
        Label2->setTransparent(true);
        Label2->setBounds(160, 96, 135, 30);
        Label2->setCaption("A wrapped label over the picture, in Arial");

        // Status is where most handlers report. The outside driver finds it by its name and reads
        // its caption.
        Status = new TLabel(this, "Status");
        Status->setTransparent(true);
        Status->setBounds(300, 113, 190, 14);
        Status->setCaption("Ready");

        // Typed mirrors Edit1 through Edit1's OnChange, so the driver can check what the edit
        // received.
        Typed = new TLabel(this, "Typed");
        Typed->setTransparent(true);
        Typed->setBounds(300, 97, 190, 14);
        Typed->setCaption("Edit:");

        const char* menu[] = {"Copy files",     "Audio CD",   "Whole medium",
                              "Ask a question", "Save as...", "Disabled"};
        // Stacks the six buttons 24 pixels apart from y 56, so the sixth lies at 56 + 24 * 5 =
        // 176. Their names, SpeedButton1 to SpeedButton6, are what the driver looks them up by.
        for (int i = 0; i < 6; ++i) {
            auto* b = new TSpeedButton(this, "SpeedButton" + std::to_string(i + 1));
            b->setBounds(2, 56 + 24 * i, 125, 22);
            b->setCaption(menu[i]);
            b->font().setStyle({fsUnderline});
            b->font().setColor(RGBColor(0x10, 0x20, 0x60));
            b->setHint("Hint of " + std::string(menu[i]));
            b->setShowHint(true);
            buttons_[i] = b;
        }
        // clicks_ is incremented before it is formatted, so the first click shows "Clicks: 1".
        buttons_[0]->OnClick = [this](TObject*) {
            Status->setCaption("Clicks: " + std::to_string(++clicks_));
        };
        buttons_[3]->OnClick = [this](TObject*) {
            // A lone carriage return separates the lines, as Backend::messageBox expects.
            int r =
                MessageDlg("Stop the running job?\rIt can be resumed later.", mtConfirmation, {mbYes, mbNo});
            // Any result other than mrYes or mrNo, such as a box closed without an answer, shows
            // "Answer: none".
            Status->setCaption(r == mrYes ? "Answer: Yes" : r == mrNo ? "Answer: No" : "Answer: none");
        };
        buttons_[4]->OnClick = [this](TObject*) {
            // OK puts the chosen file name into Edit1; cancelling leaves Edit1 alone and reports
            // it in Status.
            if (SaveDialog1->Execute())
                Edit1->setText(SaveDialog1->fileName());
            else
                Status->setCaption("Save cancelled");
        };
        // A disabled control fails acceptsInput, so handleClick never fires OnClick. The caption
        // set below therefore marks a click that got through when it should not have.
        buttons_[5]->setEnabled(false);
        buttons_[5]->OnClick = [this](TObject*) { Status->setCaption("Disabled button clicked"); };

        const char* helpButtons[] = {"Help", "Missing help"};
        // These are SpeedButton7 and SpeedButton8, at y 200 and 224. i is captured by value, so
        // the first button opens a real topic and the second asks for a missing one, which takes
        // the error-box path of HelpJump.
        for (int i = 0; i < 2; ++i) {
            auto* b = new TSpeedButton(this, "SpeedButton" + std::to_string(i + 7));
            b->setBounds(2, 200 + 24 * i, 125, 22);
            b->setCaption(helpButtons[i]);
            b->font().setStyle({fsUnderline});
            b->font().setColor(RGBColor(0x10, 0x20, 0x60));
            b->OnClick = [i](TObject*) { Application->HelpJump(i == 0 ? "Introduction" : "NoSuchTopic"); };
        }

        // A handler that destroys its own control: the window must go with it, quietly.
        auto* removeMe = new TSpeedButton(this, "SpeedButton9");
        removeMe->setBounds(2, 248, 125, 22);
        removeMe->setCaption("Remove me");
        removeMe->font().setColor(RGBColor(0x10, 0x20, 0x60));
        // The handler deletes its own button, so after the delete it may touch only the form. fire
        // and runGuarded see through the lifetime token that the control is gone and report false
        // to their callers.
        removeMe->OnClick = [this, removeMe](TObject*) {
            delete removeMe;
            Status->setCaption("Button removed");
        };

        // Close1 lies at y 296, below the removable button at 248, so removing that button leaves
        // a gap and moves nothing.
        Close1 = new TSpeedButton(this, "Close1");
        Close1->setBounds(2, 296, 125, 22);
        Close1->setCaption("Close");
        Close1->font().setColor(RGBColor(0x10, 0x20, 0x60));
        Close1->OnClick = [this](TObject*) { Close(); };

        Image1 = new TImage(this, "Image1");
        Image1->setBounds(476, 5, 16, 14);
        Image1->setAutoSize(true);
        Image1->loadPicture(gBits + "\\classic_close.bmp");
        Image1->setHint("Close");
        Image1->setShowHint(true);
        Image1->OnClick = [this](TObject*) { Status->setCaption("Image clicked"); };

        Edit1 = new TEdit(this, "Edit1");
        Edit1->setBounds(160, 130, 130, 21);
        Edit1->setColor(RGBColor(0xDF, 0xF3, 0xFF));
        Edit1->OnChange = [this](TObject*) { Typed->setCaption("Edit: " + Edit1->text()); };

        LabeledEdit1 = new TLabeledEdit(this, "LabeledEdit1");
        LabeledEdit1->setBounds(345, 130, 145, 21);
        LabeledEdit1->setLabelPosition(lpLeft);
        LabeledEdit1->setLabelCaption("Source:");
        LabeledEdit1->setColor(RGBColor(0xDF, 0xF3, 0xFF));

        ComboBox1 = new TComboBox(this, "ComboBox1");
        ComboBox1->setBounds(160, 156, 130, 21);
        ComboBox1->setItems({"96 kbit/s", "128 kbit/s", "160 kbit/s"});
        // Index 1 selects "128 kbit/s" at start. A later pick of the third item would show "Combo:
        // 160 kbit/s 2".
        ComboBox1->setItemIndex(1);
        ComboBox1->setColor(RGBColor(0xDF, 0xF3, 0xFF));
        ComboBox1->OnChange = [this](TObject*) {
            Status->setCaption("Combo: " + ComboBox1->text() + " " + std::to_string(ComboBox1->itemIndex()));
        };

        DriveComboBox1 = new TDriveComboBox(this, "DriveComboBox1");
        DriveComboBox1->setBounds(300, 156, 190, 21);
        DriveComboBox1->setTextCase(tcUpperCase);
        DriveComboBox1->setColor(RGBColor(0xDF, 0xF3, 0xFF));

        FilterComboBox1 = new TFilterComboBox(this, "FilterComboBox1");
        FilterComboBox1->setBounds(160, 182, 130, 21);
        // The filter is pairs of description and pattern separated by '|', which here gives two
        // entries.
        FilterComboBox1->setFilter("All files (*.*)|*.*|Documents (*.doc)|*.doc");
        FilterComboBox1->setColor(RGBColor(0xDF, 0xF3, 0xFF));

        SpinEdit1 = new TSpinEdit(this, "SpinEdit1");
        SpinEdit1->setBounds(300, 182, 82, 23);
        SpinEdit1->setValue(1);
        SpinEdit1->setColor(RGBColor(0xDF, 0xF3, 0xFF));
        SpinEdit1->setHint("Sector number");
        SpinEdit1->setShowHint(true);

        ProgressBar1 = new TProgressBar(this, "ProgressBar1");
        ProgressBar1->setBounds(390, 185, 100, 16);
        ProgressBar1->setPosition(60);
        ProgressBar1->setColor(RGBColor(0xDF, 0xF3, 0xFF));

        CheckListBox1 = new TCheckListBox(this, "CheckListBox1");
        CheckListBox1->setBounds(160, 210, 130, 70);
        for (const char* t :
             {"Track 1  03:12", "Track 2  04:40", "Track 3  02:05", "Track 4  05:55", "Track 5  01:01"})
            CheckListBox1->addItem(t);
        // Only the first track starts ticked, so the popup's "tick all" and "clear all" both make
        // a visible change.
        CheckListBox1->setChecked(0, true);
        CheckListBox1->setColor(RGBColor(0xDF, 0xF3, 0xFF));
        CheckListBox1->OnClickCheck = [this](TObject*) { Status->setCaption("Track box flipped"); };
        PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
        for (int i = 0; i < 2; ++i) {
            // The items are owned by the form, not by the popup menu. i is captured by value, so
            // item i1 ticks every line and i2 clears every line, up to count() at the time of the
            // click.
            auto* item = new TMenuItem(this, i == 0 ? "i1" : "i2");
            item->setCaption(i == 0 ? "Tick all tracks" : "Clear all tracks");
            item->OnClick = [this, i](TObject*) {
                for (int line = 0; line < CheckListBox1->count(); ++line)
                    CheckListBox1->setChecked(line, i == 0);
                Status->setCaption(i == 0 ? "All ticked" : "All cleared");
            };
            PopupMenu1->add(item);
        }
        CheckListBox1->setPopupMenu(PopupMenu1);

        StringGrid1 = new TStringGrid(this, "StringGrid1");
        StringGrid1->setBounds(300, 210, 190, 70);
        // Only columns 0 to 15 of the 17 are filled; column 16 stays empty. Cell i goes to column
        // i % 16 and row i / 16 with letter 'A' + i % 26. For example, i 27 gives column 11, row
        // 1, letter 'B'.
        StringGrid1->setColCount(17);
        StringGrid1->setRowCount(8);
        StringGrid1->setFixed(0, 0);
        StringGrid1->setCellSize(15, 18);
        StringGrid1->setScrollBars(TScrollStyle::ssVertical);
        StringGrid1->setEditing(true);
        StringGrid1->setColor(RGBColor(0xDF, 0xF3, 0xFF));
        for (int i = 0; i < 16 * 8; ++i)
            StringGrid1->setCell(i % 16, i / 16, std::string(1, char('A' + i % 26)));
        // Records the selected cell for OnKeyDown. col_ and row_ start at 0, so a key pressed
        // before any selection trims cell (0, 0).
        StringGrid1->OnSelectCell = [this](TObject*, int c, int r, bool&) { col_ = c, row_ = r; };
        // As the sector page does: before a key acts, the selected cell keeps one character.
        StringGrid1->OnKeyDown = [this](TObject*, std::uint16_t&, TShiftState) {
            std::string t = StringGrid1->cell(col_, row_);
            // An empty cell is left as it is; any other cell is cut to its first character.
            if (!t.empty()) StringGrid1->setCell(col_, row_, t.substr(0, 1));
        };

        Gauge1 = new TGauge(this, "Gauge1");
        Gauge1->setBounds(300, 284, 190, 20);
        Gauge1->setForeColor(RGBColor(0x60, 0x90, 0xE0));
        Gauge1->setBackColor(RGBColor(0xDF, 0xF3, 0xFF));
        Gauge1->setProgress(40);

        // Each check box gets its own look and face, and its caption names the face, for example
        // "Idle priority, Tahoma".
        const TPCheckImage looks[] = {igCrossBlue, igHookRed, igCrossGreen};
        const char* captions[] = {"Delete source", "Idle priority", "Summary at the end"};
        const char* faces[] = {"Arial", "Tahoma", "MS Sans Serif"};
        const int places[][2] = {{160, 284}, {160, 305}, {300, 308}};
        for (int i = 0; i < 3; ++i) {
            auto* c = new TPCheck(this, "CheckBox" + std::to_string(i + 1));
            c->setBounds(places[i][0], places[i][1], 138, 17);
            c->setImageType(looks[i]);
            c->setCaption(captions[i] + std::string(", ") + faces[i]);
            c->font().setName(faces[i]);
            c->font().setColor(RGBColor(0x10, 0x20, 0x60));
            checks_[i] = c;
        }
        checks_[0]->setChecked(true);
        checks_[1]->setChecked(true);
        // The third check box is widened to 190 for its longer caption, "Summary at the end, MS
        // Sans Serif".
        checks_[2]->setWidth(190);
        // Reports the checked state as it is at the press, so the driver can tell whether the box
        // flips before or after OnMouseDown.
        checks_[2]->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Status->setCaption(std::string("Down sees ") + (checks_[2]->checked() ? "ticked" : "clear"));
        };

        SaveDialog1 = new TSaveDialog(this, "SaveDialog1");
        SaveDialog1->setTitle("Save the image as");
        SaveDialog1->setFilter("Disk images (*.ima)|*.ima|CD images (*.iso)|*.iso");
    }

    TLabel *Label1, *Label2, *Status, *Typed;
    TSpeedButton* Close1;
    TImage* Image1;
    TEdit* Edit1;
    TLabeledEdit* LabeledEdit1;
    TComboBox* ComboBox1;
    TDriveComboBox* DriveComboBox1;
    TFilterComboBox* FilterComboBox1;
    TSpinEdit* SpinEdit1;
    TProgressBar* ProgressBar1;
    TCheckListBox* CheckListBox1;
    TStringGrid* StringGrid1;
    TGauge* Gauge1;
    TSaveDialog* SaveDialog1;
    TPopupMenu* PopupMenu1;

  private:
    TBitmap back_;
    TSpeedButton* buttons_[6] = {};
    TPCheck* checks_[3] = {};
    int clicks_ = 0;
    int col_ = 0, row_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Without an argument, pictures are taken from a "bits" folder relative to the current
    // directory.
    gBits = argc > 1 ? argv[1] : "bits";
    // The backends are installed before the application and form exist. That way setTitle reaches
    // the backend through applicationChanged, and realisation can create peers.
    os::win32::installAll();
    vcl::win32::install();
    TApplication app;
    app.setTitle("Velmora test form");
    if (argc > 2) app.setHelpFile(argv[2]);
    try {
        // The first form created becomes the main form. A std::exception thrown by its constructor
        // shows a box and ends the program with code 1 before the loop starts.
        app.CreateForm<TTestForm>();
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "vcl_testform", MB_ICONERROR);
        return 1;
    }
    // Run shows the main form and loops until Terminate, for example through Close1.
    app.Run();
    return 0;
}
