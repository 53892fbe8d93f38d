/*
 * Runs the media manager as a hidden window with a notification-area icon. CreateManager lets one
 * instance through by a named mutex; a second broadcasts the registered message, which the first
 * answers in ManagerWndProc by restoring the application and bringing it forward. FormCreate, in
 * order, checks administrator rights where the system needs them, finds the program folder, hooks
 * the window procedure, adds the icon, reads the language texts and builds the popup menu whose
 * items start the main program or close the manager. FormDestroy undoes the hook and the icon.
 */
#include "manager/ManagerMain.h"

#include "app/Program.h"
#include "app/RunValue.h"
#include "disk/RawDiskAccess.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Seam.h"
#include "os/Security.h"
#include "vcl/Registry.h"

namespace manager {

std::string ProgramDir;
std::array<std::string, LangTextCount + 1> LangTexts;
// 0 until FormCreate registers the message; ManagerWndProc does not test for it while it is 0.
std::uint32_t ManagerMsg = 0;
os::WindowProc OldWndProc;
TForm1* Form1 = nullptr;

namespace {
constexpr const char* ManagerName = "Velmora 3 (media manager)";
constexpr const char* MainWindowTitle = "Velmora 3.1";
constexpr std::uint32_t WmLButtonDown = 0x201, WmRButtonDown = 0x204;
} // namespace

const char* const AdminMessage =
    "..:: slovensky ::..\r"
    "Velmora 3 (mana\236\351r m\351dii) vy\236aduje k svojmu spr\341vnemu fungovaniu prihl\341sen\351ho "
    "u\236\355vate\276a s administr\341torsk\375mi pr\341vami. Prihl\341ste sa preto pros\355m ako "
    "administr\341tor.\r\r"
    "..:: \350esky ::..\r"
    "Velmora 3 (mana\236\351r m\351dii) vy\236aduje ke sv\351mu spr\341venmu fungov\341n\355 "
    "p\370ihla\232eneho u\236\355vatele s administr\341torsk\375mi pr\341vy. P\370ihla\232te se proto "
    "pros\355m jako administr\341tor.\r\r"
    "..:: english ::..\r"
    "Velmora 3 (media manager) requires an administrator rights to run correctly. Please login as an "
    "administrator and try again.";

TForm1::TForm1(vcl::TComponent* owner) : vcl::TForm(owner, "Form1") {
    Form1 = this;
    PopupMenu1 = new vcl::TPopupMenu(this, "PopupMenu1");
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };
}

TForm1::~TForm1() {
    // Cleared only when this form is the one recorded, so another form's pointer is left as it is.
    if (Form1 == this) Form1 = nullptr;
}

bool TForm1::IsAdmin() {
    return os::get<os::Security>().tokenHoldsGroup(os::administratorsSid());
}

std::string languageFile(const std::string& code) {
    // The main program's six language codes, in its order.
    static const char* const extensions[] = {"svk", "cze", "eng", "spa", "ger", "fra"};
    const char* extension = "eng";
    // Only a single digit 0 to 5 picks a language: "3" gives "spa", while "03", "6" or an empty
    // code fall back to "eng"; with ProgramDir C:\P, "2" gives C:\P\lang\manager.eng.
    if (code.size() == 1 && code[0] >= '0' && code[0] <= '5') extension = extensions[code[0] - '0'];
    return ProgramDir + "\\lang\\manager." + extension;
}

namespace {

bool needsAdministrator() {
    disk::TWinVersion version;
    disk::GetWinVersion(version);
    // The first ten characters of the version name decide: only names beginning Windows 95,
    // Windows 98 or Windows ME need no administrator.
    const std::string family = version.Name.substr(0, 10);
    return family != "Windows 95" && family != "Windows 98" && family != "Windows ME";
}

// The directory of the media manager's file that the Run value names, when there is the value.
void takeProgramDirFromRunValue() {
    vcl::TRegistry registry;
    registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
    // With no key or no value, ProgramDir keeps what FormCreate took from the current directory.
    if (!registry.OpenKey(app::RunKey, true) || !registry.ValueExists(app::ManagerRunValue)) return;
    const std::string file = registry.ReadString(app::ManagerRunValue);
    const auto slash = file.rfind('\\');
    // A value with no backslash empties ProgramDir, so the settings are then looked for at
    // \settings.ini.
    ProgramDir = slash == std::string::npos ? std::string() : file.substr(0, slash);
}

void readLanguage() {
    const std::string settings = ProgramDir + "\\settings.ini";
    app::resetEX(settings);
    {
        // The title's place holds the language code until the file's first line takes it.
        os::TextReader in(settings);
        LangTexts[lang::manager::Title] = in.readLine().value_or("");
        LangTexts[lang::manager::Title] = in.readLine().value_or("");
    }
    const std::string file = languageFile(LangTexts[lang::manager::Title]);
    app::resetEX(file);
    os::TextReader in(file);
    // Counting from 1 keeps entry 0 unused; a 21st line throws before anything is written past
    // entry 20.
    std::size_t n = 1;
    while (auto line = in.readLine()) {
        if (n > LangTextCount) throw vcl::Exception("Range check error: " + file + " has more than 20 lines");
        LangTexts[n++] = std::move(*line);
    }
}

} // namespace

void TForm1::FormCreate(vcl::TObject*) {
    if (needsAdministrator() && !IsAdmin()) {
        vcl::MessageDlg(AdminMessage, vcl::mtInformation, {vcl::mbOK});
        vcl::Application->Terminate();
    }
    ProgramDir = os::get<os::Files>().currentDirectory();
    if (ProgramDir.size() > 1 && ProgramDir.back() == '\\') ProgramDir.pop_back();
    takeProgramDirFromRunValue();

    // The same name CreateManager broadcasts, so a second instance's broadcast reaches this
    // window.
    ManagerMsg = os::get<os::Messages>().registerMessage(ManagerName);
    // From here every message reaches ManagerWndProc first; OldWndProc keeps the form's own
    // procedure for WndProc to pass messages on and for FormDestroy to put back.
    OldWndProc =
        vcl::replaceWindowProc(*this, [this](os::WindowHandle w, std::uint32_t m, os::MessageParam wp,
                                             os::MessageLong lp) { return ManagerWndProc(w, m, wp, lp); });

    TrayIconData = os::TrayIcon{};
    TrayIconData.window = handle();
    TrayIconData.id = 100;
    TrayIconData.flags = 7; // message, icon and tip
    TrayIconData.callbackMessage = TrayCallbackMsg;
    // The tip is cut to 63 characters and is taken before readLanguage retitles the application.
    TrayIconData.tip = vcl::Application->title().substr(0, 63);
    os::get<os::Tray>().add(TrayIconData);

    // The form is never shown and gets no taskbar button, so the icon is what the user sees.
    vcl::Application->setShowMainForm(false);
    vcl::Application->setTaskbarButton(false);

    readLanguage();
    vcl::Application->setTitle(LangTexts[lang::manager::Title]);
    setCaption(LangTexts[lang::manager::Title]);

    ExploreItem = new vcl::TMenuItem(this, "ExploreItem");
    ExploreItem->setCaption(LangTexts[lang::manager::ExploreItem]);
    ExploreItem->OnClick = [this](vcl::TObject* s) { pustaj2(s); };
    CloseItem = new vcl::TMenuItem(this, "CloseItem");
    CloseItem->setCaption(LangTexts[lang::manager::CloseItem]);
    CloseItem->OnClick = [this](vcl::TObject* s) { zavri(s); };
    StartItem = new vcl::TMenuItem(this, "StartItem");
    StartItem->setCaption(LangTexts[lang::manager::StartItem]);
    StartItem->OnClick = [this](vcl::TObject* s) { pustaj(s); };
    PopupMenu1->add(StartItem);
    PopupMenu1->add(ExploreItem);
    PopupMenu1->add(CloseItem);
}

void TForm1::FormDestroy(vcl::TObject*) {
    // Checked so a form destroyed before FormCreate hooked or added anything restores or removes
    // nothing.
    if (OldWndProc) vcl::restoreWindowProc(*this, OldWndProc);
    if (TrayIconData.window) os::get<os::Tray>().remove(TrayIconData);
}

os::MessageLong TForm1::ManagerWndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                                       os::MessageLong LParam) {
    // A second instance's broadcast restores the application window and brings it to the
    // foreground; the message goes no further.
    if (ManagerMsg != 0 && Msg == ManagerMsg) {
        auto& messages = os::get<os::Messages>();
        const os::WindowHandle application = vcl::Application->handle();
        messages.send(application, os::msg::SysCommand, os::msg::ScRestore, 0);
        messages.setForeground(application);
        return 0;
    }
    return WndProc(Wnd, Msg, WParam, LParam);
}

os::MessageLong TForm1::WndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                                os::MessageLong LParam) {
    // The low four bits of a system-command parameter are masked off, so any minimize command
    // hides the form instead and is not passed on.
    if (Msg == os::msg::SysCommand && (WParam & ~os::MessageParam{0xF}) == os::msg::ScMinimize) {
        Hide();
        return 0;
    }
    // Either button pressed on the icon opens the menu at the cursor; the message still goes on to
    // the old procedure.
    if (Msg == TrayCallbackMsg && (LParam == WmLButtonDown || LParam == WmRButtonDown)) {
        const vcl::TPoint at = vcl::backend().cursorPos();
        PopupMenu1->Popup(at.X, at.Y);
    }
    // Without an old procedure every other message gives 0.
    return OldWndProc ? OldWndProc(Wnd, Msg, WParam, LParam) : 0;
}

namespace {
// The main program takes its current folder for its program folder, and this one's current
// folder is the system's when it was started at logon: it starts in the program folder.
void startMainProgram(TForm1& owner, const std::string& parameters) {
    // The main program starts hidden, with ProgramDir as its working folder.
    vcl::ExecuteFile(ProgramDir + "\\zorvik.exe", parameters, ProgramDir, vcl::sw::Hide, &owner);
}
} // namespace

void TForm1::pustaj(vcl::TObject*) {
    startMainProgram(*this, "");
}

void TForm1::pustaj2(vcl::TObject*) {
    // A window with the main program's title means it runs; the explore start is then refused with
    // a message, while the plain start never checks.
    if (os::get<os::Messages>().findWindow(MainWindowTitle) != 0) {
        vcl::MessageDlg(LangTexts[lang::manager::AlreadyRunning], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    startMainProgram(*this, "explore");
}

void TForm1::zavri(vcl::TObject*) {
    Close();
}

bool CreateManager() {
    // A mutex that already exists means another instance runs: it is told through the broadcast to
    // show itself, and this one creates no form.
    if (os::get<os::Process>().createMutex(ManagerName) == os::MutexResult::AlreadyExists) {
        auto& messages = os::get<os::Messages>();
        messages.broadcast(messages.registerMessage(ManagerName), 0, 0);
        return false;
    }
    // Set before the form exists, so FormCreate's tray tip shows this name.
    vcl::Application->setTitle(ManagerName);
    vcl::Application->CreateForm<TForm1>();
    return true;
}

int StartManager() {
    // The exit code is 0 whether or not this instance ran the message loop.
    if (CreateManager()) vcl::Application->Run();
    return 0;
}

} // namespace manager
