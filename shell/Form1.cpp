#include "shell/Form1.h"

#include "audio/AudioPage.h"
#include "engines/CopyJobs.h"
#include "engines/ImageJobs.h"
#include "lang/Index.h"
#include "shell/Pages.h"

#include "audio/CDRIP.h"
#include "audio/Id3Form.h"
#include "audio/LameCoder.h"
#include "engines/CurrentDriveInfo.h"
#include "os/Process.h"
#include "os/Seam.h"
#include "os/Security.h"
#include "shell/Globals.h"
#include "shell/PageTable.h"
#include "shell/Settings.h"

#include <exception>

namespace shell {

TForm1* Form1 = nullptr;

TForm1::TForm1(vcl::TComponent* owner, audio::LameLibrary& lame, audio::CDRipLibrary& cdrip)
    : vcl::TForm(owner, "Form1") {
    Form1 = this;
    buildDesign();
    copyJobs_ = std::make_unique<engines::CopyJobs>(jobWindow());
    imageJobs_ = std::make_unique<engines::ImageJobs>(
        *copyJobs_, engines::ImagePage{SpeedButton32, SpeedButton33, Label6, Label2, SaveDialog1});
    lameCoder_ = std::make_unique<audio::TLameCoder>(lame);
    LameCoder1 = lameCoder_.get();
    // The window's encoder marks every frame private, copyrighted and original, and asks for
    // variable bit rate with its header until the MP3 settings say otherwise.
    LameCoder1->SetPrivate(audio::LameTrue);
    LameCoder1->SetCopyright(audio::LameTrue);
    LameCoder1->SetOriginal(audio::LameTrue);
    LameCoder1->SetWriteVBRHeader(audio::LameTrue);
    LameCoder1->SetEnableVBR(audio::LameTrue);
    LameCoder1->SetDefaultExt(".mp3");
    // The ripper reads its first table of contents now, before the texts are loaded; the track
    // word comes from the track list's help keyword at every read.
    cdrip_ = std::make_unique<audio::TCDRIP>(
        cdrip, [] { return Form1 ? Form1->CheckListBox1->helpKeyword() : std::string(); },
        [] { vcl::Application->ProcessMessages(); });
    CDRIP1 = cdrip_.get();
    CDRIP1->SetCoder(LameCoder1);
    CDRIP1->SetCDRomNum(0);
    CDRIP1->Encode = true;
    CDRIP1->Speed = 32;
    CDRIP1->Version = "111";
    CDRIP1->OnBeginTrack = [this](audio::TCDRIP& s, std::uint16_t track) { CDRIP1BeginTrack(s, track); };
    CDRIP1->OnProgress = [this](audio::TCDRIP& s, std::uint16_t percent) { CDRIP1Progress(s, percent); };

    audioPage_ = std::make_unique<audio::AudioPage>(audio::AudioPageContract{
        .Form = this,
        .ComboBox1 = ComboBox1,
        .Edit1 = Edit1,
        .CheckListBox1 = CheckListBox1,
        .SpeedButton16 = SpeedButton16,
        .SpeedButton17 = SpeedButton17,
        .SpeedButton23 = SpeedButton23,
        .Gauge1 = Gauge1,
        .Label4 = Label4,
        .CDRIP1 = CDRIP1,
        .DriveInfo = &engines::DriveInfo,
        .znemozni = [this] { znemozni(); },
        .umozni = [this] { umozni(); },
        .TagDialog = [] { return audio::id3form; },
    });
}

engines::JobWindow TForm1::jobWindow() {
    engines::JobWindow w;
    w.start = SpeedButton13;
    w.pause = SpeedButton14;
    w.move = CheckBox1;
    w.idle = CheckBox2;
    w.summary = CheckBox3;
    w.powerOff = checkbox6;
    w.gauge = Gauge1;
    w.sizeLine = Label4;
    w.source = Edit1;
    w.target = Edit2;
    w.files = CheckListBox1;
    w.drive = DriveComboBox1;
    w.filter = FilterComboBox1;
    w.outline = DirectoryOutline1;
    w.menuButton = SpeedButton4;
    w.watcher = Timer2;
    w.lockMenu = [this] { znemozni(); };
    w.unlockMenu = [this] { umozni(); };
    w.wholeMediumPageShown = [this] { return IsWholeMediumPage(*this); };
    return w;
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

bool TForm1::IsAdmin() {
    return os::get<os::Security>().tokenHoldsGroup(os::administratorsSid());
}

void TForm1::FormCreate(vcl::TObject* Sender) {
    if (Sender == SpeedButton12) {
        languagePart();
        return;
    }
    RestoreMsg = os::get<os::Messages>().registerMessage("NaseAplikace");
    // The window procedure needs the window, and making the window makes every control's window:
    // that is done once the other steps have set the controls, so that nothing is drawn twice.
    // No message reaches the window in between, and an error of a later step still leaves the
    // procedure installed, as if it had come first.
    std::exception_ptr error;
    try {
        fullCreation();
        languagePart();
    } catch (...) {
        error = std::current_exception();
    }
    OldWndProc =
        vcl::replaceWindowProc(*this, [this](os::WindowHandle w, std::uint32_t m, os::MessageParam wp,
                                             os::MessageLong lp) { return MainWndProc(w, m, wp, lp); });
    if (error) std::rethrow_exception(error);
    // The first table of contents was read before the track word was known; read it again so
    // that its lines carry the word like every later one.
    if (CDRIP1->Tracks.Count() > 0) {
        CDRIP1->Tracks.Clear();
        CDRIP1->ReadToc();
    }
}

void TForm1::applyMp3Settings() {
    audio::TLameCoder& coder = *LameCoder1;
    static const unsigned bitrates[] = {96, 128, 160, 192, 256, 320};
    static const unsigned maxBitrates[] = {160, 192, 256, 320};
    static const unsigned sampleRates[] = {22050, 32000, 44100};
    if (unsigned v = Settings[setting::Mp3Bitrate]; v < std::size(bitrates)) coder.SetBitrate(bitrates[v]);
    if (unsigned v = Settings[setting::Mp3MaxBitrate]; v < std::size(maxBitrates))
        coder.SetMaxBitrate(maxBitrates[v]);
    if (unsigned v = Settings[setting::Mp3SampleRate]; v < std::size(sampleRates))
        coder.SetSampleRate(sampleRates[v]);
    coder.SetEnableVBR(Settings[setting::Mp3Vbr] == 1 ? audio::LameTrue : 0);
    coder.SetWriteVBRHeader(Settings[setting::Mp3Vbr] == 1 ? audio::LameTrue : 0);
    coder.SetMode(Settings[setting::Mp3Stereo] == 1 ? audio::STEREO : audio::MONO);
}

void TForm1::fullCreation() {
    Randomize();

    resetEX(settingsPath());
    readSettings(settingsPath(), 11);
    atLogonInFile_ = Settings[setting::ManagerAtLogon];

    const std::size_t size = blockSize();
    ReadBuffer.assign(size, 0);
    ZeroBlock.assign(size, 0);
    PatternBlock.assign(size, 0);
    for (int i = 1; i <= 4; ++i)
        PatternBlock[i] = static_cast<std::uint8_t>(Random(255));

    applyMp3Settings();

    BackBitmap = vcl::TBitmap();
    BackBitmap.loadFromFile(schemeFile("back.bmp"));
    Image1->loadPicture(schemeFile("minimize.bmp"));
    Image2->loadPicture(schemeFile("close.bmp"));
    Image3->loadPicture(schemeFile("open.bmp"));
    Image4->loadPicture(schemeFile("save.bmp"));
    Image5->loadPicture(schemeFile("help.bmp"));
    resetEX(schemeFile("colours.ini"));

    {
        os::TextReader colours(schemeFile("colours.ini"));
        ControlColour = static_cast<vcl::TColor>(readNumber(colours));
        TextColour = static_cast<vcl::TColor>(readNumber(colours));
    }

    font().setColor(TextColour);
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             ComboBox1, ComboBox2, ComboBox3, DriveComboBox1, Edit1, Edit2, LabeledEdit1, LabeledEdit2,
             FilterComboBox1, CheckListBox1, SpinEdit1, StringGrid1})
        c->setColor(ControlColour);
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             Label1,        Label2,        Label3,        Label4,        Label5,        Label6,
             SpeedButton1,  SpeedButton2,  SpeedButton3,  SpeedButton4,  SpeedButton5,  SpeedButton6,
             SpeedButton7,  SpeedButton8,  SpeedButton9,  SpeedButton10, SpeedButton11, SpeedButton12,
             SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16, SpeedButton17, SpeedButton23,
             SpeedButton27, SpeedButton28, SpeedButton34, SpeedButton35})
        c->font().setColor(TextColour);
    Gauge1->setForeColor(ControlColour);
    Gauge1->setBackColor(ControlColour);

    static const vcl::TPCheckImage pictures[] = {vcl::igCrossBlue, vcl::igHookRed, vcl::igCrossGreen};
    for (auto* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, checkbox6})
        box->setImageType(pictures[Settings[setting::Scheme]]);
}

void TForm1::languagePart() {
    const std::string language = langFilePath();
    resetEX(language);
    readLangTexts(language);

    CheckBox4->setChecked(Settings[setting::ManagerAtLogon] == 1);
    CheckBox5->setChecked(Settings[setting::ManagerWithProgram] == 1);

    Label1->setAlignment(vcl::taCenter);
    Label1->setCaption(LangTexts[lang::WelcomeTitle]);
    prisposob(Label1, 37, LangTexts[lang::WelcomeTitle], 12, 10);
    Label2->setCaption(LangTexts[lang::WelcomeText]);
    Label3->setBounds(210, 200, 206, 90);
    Label3->setWordWrap(true);
    Label3->setAlignment(vcl::taCenter);
    Label3->setCaption(LangTexts[lang::WelcomeHelp]);

    pages::SetCaptions(*this);
    OpenDialog1->setTitle(LangTexts[lang::OpenDialogTitle]);
    SaveDialog1->setTitle(LangTexts[lang::SaveDialogTitle]);
    FilterComboBox1->setFilter(LangTexts[lang::MediumFilters]);
    CheckListBox1->setHelpKeyword(LangTexts[lang::TrackWord]);
    SpinEdit1->setHint(LangTexts[lang::SectorNumberHint]);
    setHint(LangTexts[lang::LogoHint]);
    i1->setCaption(LangTexts[lang::TickAllTracks]);
    i2->setCaption(LangTexts[lang::EditTag]);
    Image1->setHint(LangTexts[lang::MinimiseHint]);
    Image2->setHint(LangTexts[lang::CloseHint]);
    Image5->setHint(LangTexts[lang::PageHelpHint]);

    vcl::Application->setHelpFile(helpFilePath());
}

void TForm1::prisposob(vcl::TControl* Control, int Limit, const std::string& Text, int NormalSize,
                       int SmallSize) {
    if (!vcl::isExactly<vcl::TLabel>(Control) && !vcl::isExactly<vcl::TSpeedButton>(Control) &&
        !vcl::isExactly<vcl::TPCheck>(Control))
        return;
    if (static_cast<int>(Text.size()) > Limit) {
        Control->font().setSize(SmallSize);
        Control->font().setName("Tahoma");
    } else {
        Control->font().setSize(NormalSize);
        if (!(vcl::isExactly<vcl::TLabel>(Control) && Control->name() == "Label1"))
            Control->font().setName("Arial");
    }
}

os::MessageLong TForm1::MainWndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                                    os::MessageLong LParam) {
    if (RestoreMsg != 0 && Msg == RestoreMsg) {
        auto& messages = os::get<os::Messages>();
        const os::WindowHandle application = vcl::Application->handle();
        messages.send(application, os::msg::SysCommand, os::msg::ScRestore, 0);
        messages.setForeground(application);
        return 0;
    }
    return OldWndProc ? OldWndProc(Wnd, Msg, WParam, LParam) : 0;
}

void TForm1::FormPaint(vcl::TObject*) {
    canvas().draw(0, 0, BackBitmap);
    canvas().brush().style = vcl::bsClear;
}

void TForm1::FormDestroy(vcl::TObject*) {
    if (OldWndProc) vcl::restoreWindowProc(*this, OldWndProc);
}

namespace {
// Runs a button's click handler as a press of the button would, whatever its enabled state.
void press(vcl::TSpeedButton* button) {
    if (button->OnClick) vcl::fire(*button, button->OnClick, button);
}
} // namespace

void TForm1::SpeedButton10Click(vcl::TObject*) {
    auto& process = os::get<os::Process>();
    if (SpeedButton13->enabled()) {
        // A job stopped while its worker was inside a step is stored when the worker leaves it.
        copyJobs_->waitForStoppedWorker();
        process.exitNow(0);
        return;
    }
    // A running job is held while the question is open; one the user paused stays paused (its
    // medium may be out of the drive just then), also after No.
    const bool hold = !copyJobs_->flags().paused();
    if (hold) press(SpeedButton14);
    if (vcl::MessageDlg(LangTexts[lang::QuitWhileJobRuns], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) != vcl::mrYes) {
        if (hold) press(SpeedButton14);
        return;
    }
    // A stop whose job cannot be stored (the job list cannot be written) says so in its own box
    // before the program ends.
    press(SpeedButton15);
    // A worker still inside its step stores the job when it leaves it: the program ends after.
    copyJobs_->waitForStoppedWorker();
    process.exitNow(0);
}

void TForm1::Image1Click(vcl::TObject*) {
    vcl::Application->Minimize();
}

namespace {
void setMenuEnabled(bool enabled) {
    for (auto* b : {Form1->SpeedButton1, Form1->SpeedButton2, Form1->SpeedButton3, Form1->SpeedButton4,
                    Form1->SpeedButton5, Form1->SpeedButton6, Form1->SpeedButton7, Form1->SpeedButton8,
                    Form1->SpeedButton9, Form1->SpeedButton10})
        b->setEnabled(enabled);
}
} // namespace

void TForm1::znemozni() {
    setMenuEnabled(false);
}
void TForm1::umozni() {
    setMenuEnabled(true);
}

} // namespace shell
