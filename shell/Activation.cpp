// Each activation of the main window: the media manager, the names of the two list files, and
// the hidden folder outline of the whole-medium copy.
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Settings.h"

namespace shell {

void TForm1::FormActivate(vcl::TObject*) {
    // The media manager takes its current folder for the program folder when it has no Run
    // value, and this program's current folder is C:\ after the first activation.
    if (Settings[setting::ManagerWithProgram] == 1)
        vcl::ExecuteFile(ProgramDir + "\\norvane.exe", "", ProgramDir, vcl::sw::Hide, this);
    engines::JobFile.assign(ProgramDir + "\\databaza.qrv");
    engines::DriveFile.assign(ProgramDir + "\\drives.qrv");
    DirectoryOutline1->setDirectory("C:\\");
}

} // namespace shell
