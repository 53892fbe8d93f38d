// The main window as it is built, before its creation handler runs: every control with its
// place, size, font and the handlers the window binds itself. The menu comes from the page
// table, whose pages move, show and bind the pool controls later.
#include "shell/Form1.h"

#include "engines/Sectors.h"
#include "shell/PageTable.h"

namespace shell {

namespace {

// Builds a control of type T with the form and the given name, places it and sets whether it
// shows. Pool controls default to hidden because the pages decide later which of them appear.
template <class T>
T* make(TForm1* form, const char* name, int left, int top, int width, int height, bool visible = false) {
    auto* control = new T(form, name);
    control->setBounds(left, top, width, height);
    control->setVisible(visible);
    return control;
}

// A flat speed button made through make. It stays hidden unless the caller passes visible, as only
// the menu entries do.
vcl::TSpeedButton* button(TForm1* form, const char* name, int left, int top, int width, int height,
                          bool visible = false) {
    auto* b = make<vcl::TSpeedButton>(form, name, left, top, width, height, visible);
    b->setFlat(true);
    return b;
}

// Unlike make, visible has no default here, so each call states it. Every label is transparent, so
// the background bitmap that FormPaint draws shows behind its text.
vcl::TLabel* label(TForm1* form, const char* name, int left, int top, int width, int height, bool visible,
                   bool autoSize) {
    auto* l = make<vcl::TLabel>(form, name, left, top, width, height, visible);
    l->setAutoSize(autoSize);
    l->setTransparent(true);
    return l;
}

} // namespace

// Runs first in the constructor. Every control pointer set here is copied right after by
// jobWindow, ImageJobs and the audio page contract. Moving this call later would hand them null
// pointers.
void TForm1::buildDesign() {
    setBorderStyle(vcl::bsNone);
    setClientSize(500, 330);
    setColor(vcl::clSilver);
    setPosition(vcl::poScreenCenter);
    setCaption("Velmora 3.1");
    font().setName("Arial");
    font().setSize(8);

    // The menu: flat buttons with underlined captions, 125 x 22 at left 2, 24 apart from the top
    // down in the order of the page table.
    int menuTop = 56;
    // The top grows only after each button is placed. The first entry sits at 56, the second at 80
    // and the third at 104.
    for (const pages::MenuButton* entry : pages::Menu()) {
        auto* b = button(this, entry->name, 2, menuTop, 125, 22, true);
        menuTop += 24;
        b->font().setStyle({vcl::fsUnderline});
        // The entry's member pointer picks which of the window's button fields receives the new
        // button. So the page table, not this loop, decides which button is SpeedButton1 and which
        // is SpeedButton11.
        this->*entry->button = b;
        // Each entry but the help button goes to the page dispatcher, which tells the pages apart
        // by the sender's name.
        if (entry != &pages::HelpButton) b->OnClick = [this](vcl::TObject* s) { SpeedButton9Click(s); };
    }
    // This relies on the loop above having set SpeedButton11 through the table's help entry.
    SpeedButton11->OnClick = [this](vcl::TObject* s) { SpeedButton11Click(s); };

    // The icons at the top right show their hints on their own.
    Image5 = make<vcl::TImage>(this, "Image5", 444, 5, 16, 14, true);
    Image1 = make<vcl::TImage>(this, "Image1", 460, 5, 16, 14, true);
    Image2 = make<vcl::TImage>(this, "Image2", 476, 5, 16, 14, true);
    // Only minimise and close size themselves to the pictures that fullCreation loads from the
    // colour scheme.
    Image1->setAutoSize(true);
    Image2->setAutoSize(true);
    for (auto* icon : {Image5, Image1, Image2}) {
        icon->setShowHint(true);
        icon->setTransparent(true);
    }
    Image5->OnClick = [this](vcl::TObject* s) { Image5Click(s); };
    Image1->OnClick = [this](vcl::TObject* s) { Image1Click(s); };
    // The close icon runs SpeedButton10Click, which asks before ending the program while a job
    // runs.
    Image2->OnClick = [this](vcl::TObject* s) { SpeedButton10Click(s); };
    // The browse icons start hidden. Each sits one pixel above its edit (119 against Edit1's 120,
    // 169 against Edit2's 170) and just right of it, since the edits end at 168 + 225 = 393.
    Image3 = make<vcl::TImage>(this, "Image3", 400, 119, 33, 33);
    Image4 = make<vcl::TImage>(this, "Image4", 400, 169, 33, 33);
    Image3->setTransparent(true);
    Image4->setTransparent(true);
    Image3->OnClick = [this](vcl::TObject* s) { Image3Click(s); };
    Image4->OnClick = [this](vcl::TObject* s) { Image4Click(s); };

    // The title and the two descriptions show the welcome texts; the rest of the pool is hidden.
    Label1 = label(this, "Label1", 155, 70, 313, 22, true, false);
    Label1->font().setName("Tahoma");
    Label1->font().setSize(12);
    Label1->font().setStyle({vcl::fsBold});
    Label2 = label(this, "Label2", 210, 112, 208, 84, true, false);
    Label3 = label(this, "Label3", 210, 200, 206, 90, true, false);
    for (auto* l : {Label2, Label3}) {
        l->setWordWrap(true);
        l->setAlignment(vcl::taCenter);
    }
    // These start zero wide with auto-size on. They take their width from the captions the pages
    // give them.
    Label4 = label(this, "Label4", 170, 235, 0, 14, false, true);
    Label5 = label(this, "Label5", 170, 315, 0, 14, false, true);
    Label6 = label(this, "Label6", 170, 104, 0, 14, false, true);

    // Several pool controls share a place, such as Edit1, ComboBox1 and DriveComboBox1 at 168,
    // 120. The pages show and move them later.
    Edit1 = make<vcl::TEdit>(this, "Edit1", 168, 120, 225, 22);
    Edit2 = make<vcl::TEdit>(this, "Edit2", 168, 170, 225, 22);
    ComboBox1 = make<vcl::TComboBox>(this, "ComboBox1", 168, 120, 145, 22);
    ComboBox2 = make<vcl::TComboBox>(this, "ComboBox2", 168, 185, 145, 22);
    ComboBox3 = make<vcl::TComboBox>(this, "ComboBox3", 168, 250, 145, 22);
    DriveComboBox1 = make<vcl::TDriveComboBox>(this, "DriveComboBox1", 168, 120, 145, 20);
    DriveComboBox1->setTextCase(vcl::tcUpperCase);
    FilterComboBox1 = make<vcl::TFilterComboBox>(this, "FilterComboBox1", 168, 135, 145, 22);
    CheckListBox1 = make<vcl::TCheckListBox>(this, "CheckListBox1", 168, 168, 289, 129);
    LabeledEdit1 = make<vcl::TLabeledEdit>(this, "LabeledEdit1", 230, 100, 227, 22);
    LabeledEdit2 = make<vcl::TLabeledEdit>(this, "LabeledEdit2", 230, 120, 227, 22);
    for (auto* e : {LabeledEdit1, LabeledEdit2})
        e->setLabelPosition(vcl::lpLeft);
    StringGrid1 = make<vcl::TStringGrid>(this, "StringGrid1", 168, 165, 274, 134);
    // The sector grid is set up before its handlers are bound, so the setup triggers neither of
    // them.
    engines::SetUpSectorGrid(*StringGrid1);
    StringGrid1->OnSelectCell = [this](vcl::TObject* s, int c, int r, bool& can) {
        StringGrid1SelectCell(s, c, r, can);
    };
    StringGrid1->OnKeyDown = [this](vcl::TObject* s, std::uint16_t& k, vcl::TShiftState sh) {
        StringGrid1KeyDown(s, k, sh);
    };
    SpinEdit1 = make<vcl::TSpinEdit>(this, "SpinEdit1", 265, 136, 82, 23);
    Gauge1 = make<vcl::TGauge>(this, "Gauge1", 168, 280, 265, 20);
    // A pie gauge. fullCreation later paints both of its colours with the scheme's control colour.
    Gauge1->setGaugeKind(vcl::gkPie);

    // CheckBox3 and checkbox6 get mouse-down handlers rather than click handlers. CheckBox1 and
    // CheckBox2 get neither here.
    CheckBox1 = make<vcl::TPCheck>(this, "CheckBox1", 165, 208, 175, 17);
    CheckBox2 = make<vcl::TPCheck>(this, "CheckBox2", 165, 165, 175, 17);
    CheckBox3 = make<vcl::TPCheck>(this, "CheckBox3", 165, 240, 175, 17);
    checkbox6 = make<vcl::TPCheck>(this, "checkbox6", 165, 304, 170, 19);
    CheckBox3->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
        CheckBox3MouseDown(s, b, sh, x, y);
    };
    checkbox6->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
        checkbox6MouseDown(s, b, sh, x, y);
    };
    CheckBox4 = make<vcl::TPCheck>(this, "CheckBox4", 335, 154, 300, 16);
    CheckBox5 = make<vcl::TPCheck>(this, "CheckBox5", 335, 190, 340, 16);
    CheckBox4->OnClick = [this](vcl::TObject* s) { CheckBox4Click(s); };

    SpeedButton12 = button(this, "SpeedButton12", 360, 288, 115, 22);
    SpeedButton13 = button(this, "SpeedButton13", 336, 200, 89, 20);
    SpeedButton14 = button(this, "SpeedButton14", 336, 220, 89, 20);
    // Pause starts disabled because no job runs when the window opens.
    SpeedButton14->setEnabled(false);
    SpeedButton15 = button(this, "SpeedButton15", 336, 240, 89, 20);
    SpeedButton15->setShowHint(true);
    SpeedButton14->OnClick = [this](vcl::TObject* s) { SpeedButton14Click(s); };
    SpeedButton15->OnClick = [this](vcl::TObject* s) { SpeedButton15Click(s); };
    SpeedButton16 = button(this, "SpeedButton16", 337, 95, 136, 20);
    SpeedButton17 = button(this, "SpeedButton17", 345, 115, 120, 20);
    SpeedButton23 = button(this, "SpeedButton23", 345, 135, 120, 20);
    SpeedButton23->OnClick = [this](vcl::TObject* s) { SpeedButton23Click(s); };
    // Two rows of three share the slots at left 168, 264 and 360 on top 280. One row serves the
    // finish-copying page, the other the damaged-media page. SpeedButton20, SpeedButton21,
    // SpeedButton22 and SpeedButton26 get no handler here, and neither do SpeedButton12,
    // SpeedButton13, SpeedButton16, SpeedButton17 and SpeedButton28 to SpeedButton31.
    SpeedButton20 = button(this, "SpeedButton20", 168, 280, 95, 20);
    SpeedButton21 = button(this, "SpeedButton21", 264, 280, 95, 20);
    SpeedButton22 = button(this, "SpeedButton22", 360, 280, 95, 20);
    SpeedButton26 = button(this, "SpeedButton26", 168, 280, 95, 20);
    SpeedButton25 = button(this, "SpeedButton25", 264, 280, 95, 20);
    SpeedButton24 = button(this, "SpeedButton24", 360, 280, 95, 20);
    SpeedButton25->OnClick = [this](vcl::TObject* s) { SpeedButton25Click(s); };
    SpeedButton24->OnClick = [this](vcl::TObject* s) { SpeedButton24Click(s); };
    SpeedButton27 = button(this, "SpeedButton27", 340, 80, 130, 20);
    SpeedButton34 = button(this, "SpeedButton34", 340, 100, 130, 20);
    SpeedButton35 = button(this, "SpeedButton35", 340, 120, 130, 20);
    SpeedButton27->OnClick = [this](vcl::TObject* s) { SpeedButton27Click(s); };
    SpeedButton34->OnClick = [this](vcl::TObject* s) { SpeedButton34Click(s); };
    SpeedButton35->OnClick = [this](vcl::TObject* s) { SpeedButton35Click(s); };
    SpeedButton28 = button(this, "SpeedButton28", 168, 136, 92, 22);
    SpeedButton29 = button(this, "SpeedButton29", 352, 136, 92, 22);
    SpeedButton30 = button(this, "SpeedButton30", 352, 115, 92, 22);
    SpeedButton31 = button(this, "SpeedButton31", 170, 303, 160, 22);
    SpeedButton32 = button(this, "SpeedButton32", 320, 110, 106, 22);
    SpeedButton33 = button(this, "SpeedButton33", 320, 135, 106, 22);
    SpeedButton32->OnClick = [this](vcl::TObject* s) { SpeedButton32Click(s); };
    SpeedButton33->OnClick = [this](vcl::TObject* s) { SpeedButton33Click(s); };
    // A zero-sized, hidden outline. The copy engines receive it through jobWindow for the
    // whole-medium folder walk.
    DirectoryOutline1 = make<vcl::TDirectoryOutline>(this, "DirectoryOutline1", 0, 0, 0, 0);

    OpenDialog1 = new vcl::TOpenDialog(this, "OpenDialog1");
    SaveDialog1 = new vcl::TSaveDialog(this, "SaveDialog1");
    // Both dialogs are cast to one pointer type so that the braced list has a single element type.
    // Both get the same options.
    for (auto* dialog :
         {static_cast<vcl::TOpenDialog*>(OpenDialog1), static_cast<vcl::TOpenDialog*>(SaveDialog1)})
        dialog->setOptions({vcl::ofEnableSizing});
    // Only the save dialog reports selection changes. The image page uses it for its file.
    SaveDialog1->OnSelectionChange = [this](vcl::TObject* s) { SaveDialog1SelectionChange(s); };
    PopupMenu1 = new vcl::TPopupMenu(this, "PopupMenu1");
    i1 = new vcl::TMenuItem(this, "i1");
    i2 = new vcl::TMenuItem(this, "i2");
    // Both items go into the track list's popup menu. Their captions come from languagePart.
    PopupMenu1->add(i1);
    PopupMenu1->add(i2);
    i1->OnClick = [this](vcl::TObject* s) { i1Click(s); };
    i2->OnClick = [this](vcl::TObject* s) { i2Click(s); };
    DropFileTarget1 = new vcl::TDropFileTarget(this, "DropFileTarget1");
    DropFileTarget1->OnDrop = [this](vcl::TObject* s, vcl::TShiftState shift, vcl::TPoint p,
                                     vcl::TDropEffect& e) { DropFileTarget1Drop(s, shift, p, e); };
    // The end-of-job watcher ticks every 500 ms but stays off until a job starts.
    Timer2 = new vcl::TTimer(this, "Timer2");
    Timer2->setInterval(500);
    Timer2->setEnabled(false);
    Timer2->OnTimer = [this](vcl::TObject* s) { Timer2Timer(s); };
    Timer3 = new vcl::TTimer(this, "Timer3");
    Timer3->setInterval(250);
    Timer3->setEnabled(true); // one-shot: its handler switches it off on the first tick
    Timer3->OnTimer = [this](vcl::TObject* s) { Timer3Timer(s); };

    // Dragging the borderless window: by its background, its labels and its labelled edits.
    OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
        FormMouseDown(s, b, sh, x, y);
    };
    OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{Label1, Label2, Label3, Label4, Label5,
                                                                  Label6, LabeledEdit1, LabeledEdit2}) {
        // Each of these controls gets a copy of the form's own handlers. A drag that starts on a
        // label runs FormMouseDown with the label as sender.
        c->OnMouseDown = OnMouseDown;
        c->OnMouseMove = OnMouseMove;
    }
    OnClick = [this](vcl::TObject* s) { FormClick(s); };
    // The application runs this after the constructor. Any sender but SpeedButton12 gets the full
    // creation, while the settings page's reload passes SpeedButton12 for the language part alone.
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
    OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
    OnActivate = [this](vcl::TObject* s) { FormActivate(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

} // namespace shell
