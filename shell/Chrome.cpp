// What a frame would give the borderless window: dragging, the logo link, and the small handlers
// the pages bind to their icons and buttons.
#include "lang/Index.h"
#include "os/Seam.h"
#include "os/Shell.h"
#include "shell/Dialogs.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Text.h"

namespace shell {

namespace {
// The logo zone of the background picture, bounds excluded.
bool inLogoZone(int x, int y) {
    return x > 5 && x < 180 && y > 5 && y < 50;
}
} // namespace

void TForm1::FormMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
    DragStartX = X;
    DragStartY = Y;
}

void TForm1::FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y) {
    if (Sender == this) {
        const bool logo = inLogoZone(X, Y);
        setShowHint(logo);
        vcl::Application->setCursor(logo ? vcl::crHandPoint : vcl::crDefault);
    }
    if (Shift.contains(vcl::ssLeft)) {
        const vcl::TPoint cursor = vcl::backend().cursorPos();
        int left = cursor.X - DragStartX, top = cursor.Y - DragStartY;
        if (Sender != this) {
            auto* control = static_cast<vcl::TControl*>(Sender);
            left -= control->left();
            top -= control->top();
        }
        setBounds(left, top, width(), height());
    }
    MouseX = X;
    MouseY = Y;
}

void TForm1::FormClick(vcl::TObject*) {
    if (inLogoZone(MouseX, MouseY)) vcl::ExecuteFile(ProgramDir + "\\web.url", "", "", vcl::sw::Hide, this);
}

void TForm1::Image3Click(vcl::TObject*) {
    const bool secureDelete = SpeedButton12->width() == 140;
    OpenDialog1->setTitle(secureDelete ? LangTexts[lang::ShredDialogTitle]
                                       : LangTexts[lang::OpenDialogTitle]);
    OpenDialog1->setOptions({vcl::ofEnableSizing});
    if (!OpenDialog1->Execute()) return;
    (secureDelete ? Edit2 : Edit1)->setText(OpenDialog1->fileName());
}

void TForm1::Image4Click(vcl::TObject*) {
    if (titleIs(*this, LangTexts[lang::MenuCopyFile])) {
        const std::string& source = Edit1->text();
        const auto cut = source.find_last_of("\\:");
        SaveDialog1->setFileName(cut == std::string::npos ? source : source.substr(cut + 1));
    }
    if (!SaveDialog1->Execute()) return;
    std::string chosen = SaveDialog1->fileName();
    if (titleIs(*this, SpeedButton8->caption())) {
        const std::string ending = chosen.size() >= 4 ? chosen.substr(chosen.size() - 4) : chosen;
        if (ending != ".ima" && ending != ".iso") chosen += ImageExt;
    }
    Edit2->setText(chosen);
}

void TForm1::adresar2(vcl::TObject*) {
    // The dialog is the disk-test and folder dialog; it is placed with its top right corner
    // 10 pixels inside the main window's.
    auto* dialog = Form2;
    if (!dialog) return;
    dialog->setBounds(left() + width() - dialog->width() - 10, top() + 10, dialog->width(), dialog->height());
    dialog->setUpAsFolderChooser();
    dialog->ShowModal();
}

void TForm1::Formating(vcl::TObject*) {
    const char letter = DriveComboBox1->drive();
    if (!letter) return; // no drive listed: there is no drive number to give the dialog
    const unsigned drive = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
    os::get<os::Shell>().formatDrive(handle(), drive, 0xFFFF, 1);
}

void TForm1::SpeedButton23Click(vcl::TObject*) {
    SpeedButton9Click(SpeedButton9);
    if (SpeedButton35->OnClick) vcl::fire(*SpeedButton35, SpeedButton35->OnClick, this);
}

} // namespace shell
