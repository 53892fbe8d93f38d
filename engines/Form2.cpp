// The dialog itself: its controls, its creation with the scheme's picture and brush, painting,
// showing, and the folder chooser. The disk test's handlers are in DiskTest.cpp.
#include "engines/Form2.h"

#include "app/Program.h"
#include "lang/Index.h"

namespace engines {

// Set by the constructor; the destructor clears it only while it still points at that form.
TForm2* Form2 = nullptr;
vcl::TBitmap DialogBitmap;
// Atomic because the test writes it from its worker thread while the dialog's own handlers read
// it.
std::atomic<std::uint8_t> TestErrorFound{0};

namespace {

// Creates a control named `name` with the form as its owner and sets its bounds in the same call.
template <class T> T* place(TForm2* form, const char* name, int left, int top, int width, int height) {
    auto* control = new T(form, name);
    control->setBounds(left, top, width, height);
    return control;
}

struct Scheme {
    const char* picture;
    vcl::TColor brush;
};
// The background picture and the brush under the drawn texts, by Settings[10].
constexpr Scheme Schemes[] = {
    {"\\bits\\classic_smback.bmp", vcl::RGBColor(0xDF, 0xF3, 0xFF)},
    {"\\bits\\nature_smback.bmp", vcl::RGBColor(0x21, 0xB2, 0x1E)},
    {"\\bits\\banana_smback.bmp", vcl::RGBColor(0xFF, 0xF8, 0xCF)},
};

} // namespace

TForm2::TForm2(vcl::TComponent* owner, Form2MainWindow main)
    : vcl::TForm(owner, "Form2"), main_(std::move(main)) {
    // The pointer is published before build, so it is already set while the controls are being
    // made.
    Form2 = this;
    build();
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

TForm2::~TForm2() {
    // The flag watches SpeedButton1's caption. It is released in the destructor body, which runs
    // before the vcl::TForm base is destroyed.
    idle_.reset();
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::build() {
    setBorderStyle(vcl::bsNone);
    setClientSize(200, 150);
    font().setName("MS Sans Serif");
    font().setHeight(-11);
    DriveComboBox1 = place<vcl::TDriveComboBox>(this, "DriveComboBox1", 8, 8, 184, 21);
    // The list box spans y 32 to 121, which covers the progress bar (55 to 71) and the label (80
    // to 93). In chooser mode the bar is hidden, so only the list shows.
    DirectoryListBox1 = place<vcl::TDirectoryListBox>(this, "DirectoryListBox1", 8, 32, 184, 89);
    DriveComboBox1->setDirList(DirectoryListBox1);
    ProgressBar1 = place<vcl::TProgressBar>(this, "ProgressBar1", 8, 55, 183, 16);
    // The bar's range is 0 to 100.
    ProgressBar1->setRange(0, 100);
    Label1 = place<vcl::TLabel>(this, "Label1", 8, 80, 100, 13);
    Label1->setTransparent(true);
    Label1->setAutoSize(true);
    SpeedButton1 = place<vcl::TSpeedButton>(this, "SpeedButton1", 8, 124, 90, 22);
    SpeedButton2 = place<vcl::TSpeedButton>(this, "SpeedButton2", 102, 124, 90, 22);
    for (auto* b : {SpeedButton1, SpeedButton2})
        b->setFlat(true);
    SpeedButton2->OnClick = [this](vcl::TObject* s) { SpeedButton2Click(s); };
    // The flag is true exactly while SpeedButton1's caption equals the TestStart text. idle()
    // reads it from any thread, without touching the control.
    idle_ = std::make_unique<vcl::PublishedFlag>(
        *SpeedButton1, [](const vcl::TControl& c) { return c.caption() == app::LangTexts[lang::TestStart]; });
}

void TForm2::FormCreate(vcl::TObject*) {
    const unsigned scheme = app::Settings[10];
    // A scheme value of 3 or more, taken as unsigned, loads no picture and sets no brush colour,
    // so both keep whatever values they already had.
    if (scheme < std::size(Schemes)) {
        DialogBitmap.loadFromFile(app::ProgramDir + Schemes[scheme].picture);
        canvas().brush().color = Schemes[scheme].brush;
    }
    // The brush is made solid in every case, so texts drawn by drawStatus get a filled background.
    canvas().brush().style = vcl::bsSolid;
    for (vcl::TControl* c :
         {static_cast<vcl::TControl*>(DirectoryListBox1), static_cast<vcl::TControl*>(DriveComboBox1),
          static_cast<vcl::TControl*>(Label1), static_cast<vcl::TControl*>(ProgressBar1)})
        c->font().setColor(app::TextColour);
    font().setColor(app::TextColour);
    ProgressBar1->setBarColor(app::TextColour);
    for (vcl::TControl* c :
         {static_cast<vcl::TControl*>(DirectoryListBox1), static_cast<vcl::TControl*>(DriveComboBox1),
          static_cast<vcl::TControl*>(ProgressBar1)})
        c->setColor(app::ControlColour);
}

void TForm2::FormPaint(vcl::TObject*) {
    canvas().draw(0, 0, DialogBitmap);
    // A repaint draws the picture over the status text: it is drawn again on top.
    if (!status_.empty()) canvas().textOut(8, 100, status_);
}

void TForm2::FormShow(vcl::TObject*) {
    // These three values belong to one opening of the dialog: a new showing starts with no error,
    // no tested drive and no status text.
    TestErrorFound = 0;
    testedDrive_ = 0;
    status_.clear();
    setCaption(app::LangTexts[lang::DialogTitle]);
    SpeedButton2->setCaption(app::LangTexts[lang::DialogClose]);
}

void TForm2::drawStatus(const std::string& text) {
    // The text is stored before it is drawn, so FormPaint can draw it again after the picture
    // covers it.
    status_ = text;
    canvas().textOut(8, 100, text);
}

void TForm2::setUpAsFolderChooser() {
    DirectoryListBox1->setVisible(true);
    ProgressBar1->setVisible(false);
    SpeedButton1->setCaption(app::LangTexts[lang::ChooseFolder]);
    // The handler is assigned on each chooser set-up, replacing any handler the button had before.
    SpeedButton1->OnClick = [this](vcl::TObject* s) { SpeedButton1Click(s); };
}

void TForm2::SpeedButton1Click(vcl::TObject*) {
    const std::string& folder = DirectoryListBox1->directory();
    // A visible SpeedButton23 means the audio page, and Edit1 gets the folder as it is. Otherwise,
    // including when SpeedButton23 is null, Edit2 gets the folder with a trailing backslash:
    // "C:\Music" becomes "C:\Music\".
    if (main_.SpeedButton23 && main_.SpeedButton23->visible())
        main_.Edit1->setText(folder);
    else
        main_.Edit2->setText(folder + "\\");
    Close();
}

} // namespace engines
