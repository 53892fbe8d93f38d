#include "shell/Startup.h"

#include "disk/RawDiskAccess.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Seam.h"
#include "shell/Dialogs.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Settings.h"

namespace shell {

const char* const AdminMessage =
    "..:: slovensky ::..\r"
    "Velmora 3 vy\236aduje k svojmu spr\341venmu fungovaniu prihl\341sen\351ho u\236\355vate\276a s "
    "administr\341torsk\375mi pr\341vami. Prihl\341ste sa preto pros\355m ako administr\341tor.\r\r"
    "..:: \350esky ::..\r"
    "Velmora 3 vy\236aduje ke sv\351mu spr\341venmu fungov\341n\355 p\370ihla\232eneho u\236\355vatele s "
    "administr\341torsk\375mi pr\341vy. P\370ihla\232te se proto pros\355m jako administr\341tor.\r\r"
    "..:: english ::..\r"
    "Velmora 3 requires an administrator rights to run correctly. Please login as an administrator and try "
    "again.";

namespace {

// The program directory, then the settings and the language's texts, read before any window.
void readStartFiles() {
    os::FileMode = os::Access::ReadWrite;
    ProgramDir = os::get<os::Files>().currentDirectory();
    if (ProgramDir.size() > 1 && ProgramDir.back() == '\\') ProgramDir.pop_back();
    // The eleventh value is read here too, only to be checked: the creation reads all eleven
    // again. A block size or colour scheme outside its range is refused before any window
    // exists, as the language is: the copy buffers and the scheme's files are chosen by them.
    readSettings(settingsPath(), 11);
    blockSize();
    schemeName();
    readLangTexts(langFilePath());
}

// Windows 95, 98 and ME know no administrators.
bool needsAdministrator() {
    disk::TWinVersion version;
    disk::GetWinVersion(version);
    const std::string family = version.Name.substr(0, 10);
    return family != "Windows 95" && family != "Windows 98" && family != "Windows ME";
}

} // namespace

int StartUp(audio::LameLibrary& lame, audio::CDRipLibrary& cdrip) {
    try {
        readStartFiles();
        if (needsAdministrator() && !TForm1::IsAdmin()) {
            vcl::MessageDlg(AdminMessage, vcl::mtInformation, {vcl::mbOK});
            os::get<os::Process>().exitNow(0);
            return 0;
        }
        if (os::get<os::Process>().createMutex("Velmora 3") == os::MutexResult::AlreadyExists) {
            auto& messages = os::get<os::Messages>();
            messages.broadcast(messages.registerMessage("NaseAplikace"), 0, 0);
            return 0;
        }
        vcl::Application->setTitle("Velmora 3.1");
        vcl::Application->CreateForm<TForm1>(lame, cdrip);
        vcl::Application->CreateForm<TForm2>(form2Link(*Form1));
        vcl::Application->CreateForm<Tid3form>();
    } catch (const std::exception& error) {
        vcl::MessageDlg(error.what(), vcl::mtError, {vcl::mbOK});
        return 1;
    }
    vcl::Application->Run();
    return 0;
}

} // namespace shell
