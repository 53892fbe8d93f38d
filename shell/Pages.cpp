// The page dispatcher SpeedButton9Click: the click of the ten menu buttons, and the way other
// handlers open a page. It refuses the raw-sector pages on Windows 95/98/ME, sets the title,
// resets the work area and lays out the sender's page.
#include "shell/Pages.h"

#include "disk/RawDiskAccess.h"
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "os/Drives.h"
#include "os/Seam.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/PagesLayout.h"

#include <string>

namespace shell {

namespace {

// The handlers that pages bind to the shared controls, by what they do there. One that the
// program does not have is left empty: its control then does nothing, rather than keep the
// handler another page bound to it.
struct PageHandlers {
    vcl::TNotifyEvent copyStart;         // SpeedButton13 on the copy-files page
    vcl::TNotifyEvent mediumStart;       // SpeedButton13 on the whole-medium page
    vcl::TNotifyEvent imageStart;        // SpeedButton13 on the disk-image page
    vcl::TNotifyEvent showJob;           // CheckListBox1 on the finish-copying page
    vcl::TNotifyEvent showRecord;        // CheckListBox1 on the damaged-media page
    vcl::TNotifyEvent diskTest;          // SpeedButton26 on the damaged-media page
    vcl::TNotifyEvent saveSettings;      // SpeedButton12 on the settings page
    vcl::TNotifyEvent secureDelete;      // SpeedButton12 on the secure-delete page
    vcl::TNotifyEvent cdDriveChange;     // ComboBox1 on the audio page
    vcl::TMouseEvent trackListMouseDown; // CheckListBox1 on the audio page
    vcl::TNotifyEvent fileBrowse;        // Image3: Image3Click
    vcl::TNotifyEvent targetBrowse;      // Image4: Image4Click
    vcl::TNotifyEvent folderChooser;     // Image3 or Image4: adresar2
    vcl::TNotifyEvent format;            // SpeedButton12 on the format page
};

PageHandlers handlersOf(TForm1& f) {
    PageHandlers h;
    h.fileBrowse = [&f](vcl::TObject* s) { f.Image3Click(s); };
    h.targetBrowse = [&f](vcl::TObject* s) { f.Image4Click(s); };
    h.folderChooser = [&f](vcl::TObject* s) { f.adresar2(s); };
    h.format = [&f](vcl::TObject* s) { f.Formating(s); };
    return h;
}

// Runs the click handler the control has now, as if the user had clicked it.
void runClick(vcl::TControl& control) {
    vcl::fire(control, control.OnClick, &control);
}

void copyFilesPage(TForm1& f, const PageHandlers& h) {
    f.Gauge1->setProgress(0);
    f.SpeedButton13->OnClick = h.copyStart;
    f.Image4->OnClick = h.targetBrowse;
    f.SaveDialog1->setFilter("");
    f.DropFileTarget1->Register(&f); // its drops fill Edit1 (DropFileTarget1Drop)
}

void audioPage(TForm1& f, const PageHandlers& h) {
    f.ComboBox1->clearItems();
    auto& drives = os::get<os::Drives>();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string root{letter, ':', '\\'};
        if (drives.driveType(root) == os::DriveType::CdRom) f.ComboBox1->addItem(root);
    }
    f.ComboBox1->setText(f.ComboBox1->items().empty() ? std::string() : f.ComboBox1->items().front());
    f.ComboBox1->OnChange = h.cdDriveChange;
    f.Image3->OnClick = h.folderChooser;
    f.SpeedButton17->setEnabled(false);
    f.CheckListBox1->OnMouseDown = h.trackListMouseDown;
    f.CheckListBox1->setPopupMenu(f.PopupMenu1);
    f.CheckListBox1->OnClick = nullptr;
    f.CheckListBox1->clearItems();
    DiscCheck(f, [](std::size_t, const std::string& line) { return line; });
    pages::Apply(f, pages::AudioListRows);
}

void wholeMediumPage(TForm1& f, const PageHandlers& h) {
    f.SpeedButton13->OnClick = h.mediumStart;
    f.Image4->OnClick = h.folderChooser;
}

void finishCopyingPage(TForm1& f, const PageHandlers& h) {
    f.CheckListBox1->clearItems();
    f.CheckListBox1->OnClick = h.showJob;
    resetEX(engines::JobFile.path());
    engines::JobFile.reset();
    {
        engines::ClosingFile closing(engines::JobFile);
        while (!engines::JobFile.eof()) {
            engines::JobFile.read(engines::CopyJob);
            f.CheckListBox1->addItem(JobLine(engines::CopyJob));
        }
    }
    f.LabeledEdit1->setLabelCaption(LangTexts[65]);
    f.LabeledEdit2->setLabelCaption(LangTexts[66]);
    pages::Apply(f, pages::JobListRows);
    bool any = f.CheckListBox1->count() > 0;
    if (!any) {
        f.Label2->setCaption(LangTexts[67]);
        f.Label3->setCaption(LangTexts[68]);
    }
    for (auto* button : {f.SpeedButton20, f.SpeedButton21, f.SpeedButton22})
        button->setEnabled(any);
    if (any) {
        f.CheckListBox1->setItemIndex(0);
        runClick(*f.CheckListBox1);
    }
}

void diskImagePage(TForm1& f, const PageHandlers& h) {
    f.SpeedButton13->OnClick = h.imageStart;
    f.Image4->OnClick = h.targetBrowse;
    f.SaveDialog1->setFilter(LangTexts[55] + LangTexts[155]);
    runClick(*f.SpeedButton32);
}

void damagedMediaPage(TForm1& f, const PageHandlers& h) {
    f.CheckListBox1->clearItems();
    f.SpeedButton26->OnClick = h.diskTest;
    resetEX(engines::DriveFile.path());
    engines::DriveFile.reset();
    {
        engines::ClosingFile closing(engines::DriveFile);
        while (!engines::DriveFile.eof()) {
            engines::DriveFile.read(engines::DriveRec);
            f.CheckListBox1->addItem(DriveLine(engines::DriveRec));
        }
    }
    if (f.CheckListBox1->count() > 0) {
        f.CheckListBox1->setItemIndex(0);
        f.CheckListBox1->OnClick = h.showRecord;
        runClick(*f.CheckListBox1);
    }
}

void formatPage(TForm1& f, const PageHandlers& h) {
    f.SpeedButton12->OnClick = h.format;
}

void sectorsPage(TForm1& f, const PageHandlers&) {
    f.DriveComboBox1->setDrive('C');
    f.SpinEdit1->setValue(1);
}

void settingsPage(TForm1& f, const PageHandlers& h) {
    f.SpeedButton12->OnClick = h.saveSettings;
    f.prisposob(f.SpeedButton27, 24, LangTexts[192], 8, 7);
    f.prisposob(f.SpeedButton35, 24, LangTexts[92], 8, 7);
    f.ComboBox1->OnChange = nullptr;
    runClick(*f.SpeedButton27);
}

void secureDeletePage(TForm1& f, const PageHandlers& h) {
    f.Image3->setTop(f.Image4->top());
    f.SpeedButton12->OnClick = h.secureDelete;
}

} // namespace

void TForm1::SpeedButton9Click(vcl::TObject* Sender) {
    auto* button = dynamic_cast<vcl::TSpeedButton*>(Sender);
    if (!button) return;

    std::string family;
    disk::GetOSFamily(family);
    if (family == "9x" && (button == SpeedButton8 || button == SpeedButton7)) {
        vcl::MessageDlg(LangTexts[180], vcl::mtInformation, {vcl::mbOK});
        return;
    }

    Label2->setCaption(button->caption());
    Label1->setCaption(PageTitle(button->caption()));
    prisposob(Label1, 37, Label1->caption(), 12, 10);
    Label1->setAlignment(vcl::taLeftJustify);

    PageHandlers handlers = handlersOf(*this);
    pages::Apply(*this, pages::ResetRows);
    Image3->OnClick = handlers.fileBrowse;
    CheckListBox1->OnMouseDown = nullptr;
    CheckListBox1->setPopupMenu(nullptr);
    DropFileTarget1->Revoke();

    pages::Apply(*this, pages::PageRows(button->name()));
    using Page = void (*)(TForm1&, const PageHandlers&);
    const std::pair<vcl::TSpeedButton*, Page> pages[] = {
        {SpeedButton1, copyFilesPage},     {SpeedButton2, audioPage},     {SpeedButton3, wholeMediumPage},
        {SpeedButton4, finishCopyingPage}, {SpeedButton8, diskImagePage}, {SpeedButton5, damagedMediaPage},
        {SpeedButton6, formatPage},        {SpeedButton7, sectorsPage},   {SpeedButton9, settingsPage},
        {SpeedButton10, secureDeletePage},
    };
    for (auto [pageButton, layOut] : pages)
        if (button == pageButton) layOut(*this, handlers);
}

} // namespace shell
