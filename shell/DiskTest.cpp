// The main window's side of the disk-test and folder dialog: the test button, the "explore"
// start, and what the dialog may touch of the window.
#include "engines/Form2.h"
#include "os/CommandLine.h"
#include "os/Seam.h"
#include "shell/Dialogs.h"
#include "shell/Form1.h"

namespace shell {

engines::Form2MainWindow form2Link(TForm1& form) {
    engines::Form2MainWindow link;
    link.window = &form;
    link.Edit1 = form.Edit1;
    link.Edit2 = form.Edit2;
    link.SpeedButton23 = form.SpeedButton23;
    link.openDamagedMediaPage = [&form] { form.SpeedButton9Click(form.SpeedButton5); };
    return link;
}

void TForm1::checkni(vcl::TObject*) {
    if (Form2) engines::checkni(*Form2, *this);
}

void TForm1::Timer3Timer(vcl::TObject*) {
    Timer3->setEnabled(false);
    if (os::get<os::CommandLine>().argument(1) != "explore") return;
    SpeedButton9Click(SpeedButton5);
    checkni(this);
}

} // namespace shell
