/*
 * Describes the main window's pages as data: each page names its menu button, help topic, control
 * rows, event bindings and optional extra steps. The pages share one pool of form controls, so
 * Reset hides the pool and puts it back in place, and Apply then writes a page's rows over it.
 * Each page rebinds or clears the handlers of the controls it uses, so that none keeps another
 * page's handler. Steps run handlers through runClick, which uses whatever handler a control holds
 * when it is called. Menu, SetCaptions and PageOf read the tables, and Menu inserts the help
 * button, which has no page.
 */
#include "shell/PageTable.h"

#include "audio/AudioPage.h"
#include "disk/RawDiskAccess.h"
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "engines/Sectors.h"
#include "lang/Index.h"
#include "os/Drives.h"
#include "os/Seam.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Pages.h"
#include "vcl/Form.h"
#include "vcl/StdCtrls.h"

#include <stdexcept>

namespace shell::pages {

namespace {

// Short names for a row's shown field: Hide hides the control, Same leaves its visibility as it
// is.
constexpr Shown Hide = Shown::Hide;
constexpr Shown Same = Shown::Unchanged;

// Puts the pool back in its starting layout and hides every control, empties the hints of Image3,
// Image4 and SpeedButton15, and turns word wrap on for Label2 and Label3.
const Row Reset[] = {
    {.control = of<&TForm1::ComboBox1>, .top = 120, .shown = Hide},
    {.control = of<&TForm1::Edit1>, .left = 168, .top = 120, .width = 225, .shown = Hide},
    {.control = of<&TForm1::Image3>, .left = 400, .top = 119, .hint = Emptied, .shown = Hide},
    {.control = of<&TForm1::Label5>, .top = 315, .shown = Hide},
    {.control = of<&TForm1::Label4>, .top = 235, .shown = Hide},
    {.control = of<&TForm1::Label6>, .top = 104, .shown = Hide},
    {.control = of<&TForm1::SpeedButton12>, .width = 115, .shown = Hide},
    {.control = of<&TForm1::Label2>, .width = 208, .wrap = Wrap::On, .shown = Hide},
    {.control = of<&TForm1::Label3>, .width = 206, .wrap = Wrap::On, .shown = Hide},
    {.control = of<&TForm1::DriveComboBox1>, .top = 120, .shown = Hide},
    {.control = of<&TForm1::CheckBox1>, .top = 208, .shown = Hide},
    {.control = of<&TForm1::CheckBox2>, .top = 224, .shown = Hide},
    {.control = of<&TForm1::CheckBox3>, .top = 240, .shown = Hide},
    {.control = of<&TForm1::CheckListBox1>, .top = 168, .height = 129, .shown = Hide},
    {.control = of<&TForm1::Image4>, .hint = Emptied, .shown = Hide},
    {.control = of<&TForm1::SpeedButton15>, .hint = Emptied, .shown = Hide},
    {.control = of<&TForm1::Edit2>, .shown = Hide},
    {.control = of<&TForm1::ComboBox2>, .shown = Hide},
    {.control = of<&TForm1::ComboBox3>, .shown = Hide},
    {.control = of<&TForm1::FilterComboBox1>, .shown = Hide},
    {.control = of<&TForm1::LabeledEdit1>, .shown = Hide},
    {.control = of<&TForm1::LabeledEdit2>, .shown = Hide},
    {.control = of<&TForm1::StringGrid1>, .shown = Hide},
    {.control = of<&TForm1::SpinEdit1>, .shown = Hide},
    {.control = of<&TForm1::Gauge1>, .shown = Hide},
    {.control = of<&TForm1::CheckBox4>, .shown = Hide},
    {.control = of<&TForm1::CheckBox5>, .shown = Hide},
    {.control = of<&TForm1::checkbox6>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton13>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton14>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton16>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton17>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton20>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton21>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton22>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton23>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton24>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton25>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton26>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton27>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton28>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton29>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton30>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton31>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton32>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton33>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton34>, .shown = Hide},
    {.control = of<&TForm1::SpeedButton35>, .shown = Hide},
};

// Left-aligned source and target labels above Edit1 and Edit2, each with a chooser icon beside it.
// Both edits and Label4 are emptied on every showing, and the option boxes are stacked from top
// 208.
const Row CopyFiles[] = {
    {.control = of<&TForm1::Label2>,
     .left = 170,
     .top = 105,
     .text = Lang(lang::SourceFileLabel),
     .align = Align::Left},
    {.control = of<&TForm1::Label3>,
     .left = 170,
     .top = 155,
     .text = Lang(lang::TargetFileLabel),
     .align = Align::Left},
    {.control = of<&TForm1::Label4>, .top = 300, .text = Emptied},
    {.control = of<&TForm1::Edit1>, .left = 168, .top = 120, .width = 225, .text = Emptied},
    {.control = of<&TForm1::Edit2>, .top = 170, .text = Emptied},
    {.control = of<&TForm1::Image3>, .left = 400, .top = 119, .hint = Lang(lang::ChooseSourceHint)},
    {.control = of<&TForm1::Image4>, .left = 400, .top = 169, .hint = Lang(lang::ChooseTargetHint)},
    {.control = of<&TForm1::CheckBox1>, .top = 208},
    {.control = of<&TForm1::CheckBox2>, .top = 224},
    {.control = of<&TForm1::CheckBox3>, .top = 240},
    {.control = of<&TForm1::checkbox6>, .top = 255},
    {.control = of<&TForm1::Gauge1>},
    {.control = of<&TForm1::SpeedButton13>},
    {.control = of<&TForm1::SpeedButton14>},
    {.control = of<&TForm1::SpeedButton15>, .hint = Lang(lang::StopAndStoreHint)},
};

// Edit1 is narrowed to 150 so that Image3 fits beside it at left 325. Label4 is moved but keeps
// its text.
const Row AudioCd[] = {
    {.control = of<&TForm1::ComboBox1>, .top = 100},
    {.control = of<&TForm1::Edit1>, .top = 140, .width = 150},
    {.control = of<&TForm1::Image3>, .left = 325, .top = 139, .hint = Lang(lang::ChooseFolderHint)},
    {.control = of<&TForm1::Label5>, .top = 125, .text = Lang(lang::Mp3FolderLabel)},
    {.control = of<&TForm1::SpeedButton16>},
    {.control = of<&TForm1::SpeedButton17>},
    {.control = of<&TForm1::SpeedButton23>},
    {.control = of<&TForm1::Label4>, .top = 255},
};

// Applied by audioSteps and not as the page's rows. It widens the list to 289 at left 168.
const Row AudioList[] = {
    {.control = of<&TForm1::CheckListBox1>, .left = 168, .top = 168, .width = 289, .height = 129},
};

// Only three option boxes: CheckBox3 stays hidden from Reset, and Label2 captions the target
// folder field Edit2.
const Row WholeMedium[] = {
    {.control = of<&TForm1::DriveComboBox1>, .top = 105},
    {.control = of<&TForm1::Label2>,
     .left = 170,
     .top = 160,
     .text = Lang(lang::TargetFolderLabel),
     .align = Align::Left},
    {.control = of<&TForm1::Edit2>, .top = 175},
    {.control = of<&TForm1::CheckBox1>, .top = 208},
    {.control = of<&TForm1::CheckBox2>, .top = 224},
    {.control = of<&TForm1::checkbox6>, .top = 239},
    {.control = of<&TForm1::SpeedButton13>},
    {.control = of<&TForm1::SpeedButton14>},
    {.control = of<&TForm1::SpeedButton15>, .hint = Lang(lang::StopHint)},
    {.control = of<&TForm1::Gauge1>},
    {.control = of<&TForm1::Image4>, .left = 400, .top = 169, .hint = Lang(lang::ChooseFolderHint)},
    {.control = of<&TForm1::FilterComboBox1>},
};

// The list is shorter than in Reset: height 90 at top 185 instead of 129 at 168.
const Row FinishCopying[] = {
    {.control = of<&TForm1::SpeedButton20>},
    {.control = of<&TForm1::SpeedButton21>},
    {.control = of<&TForm1::SpeedButton22>},
    {.control = of<&TForm1::CheckListBox1>, .top = 185, .height = 90},
};

// Applied by finishCopyingSteps after the list is filled. A width of 999 with wrap off keeps each
// label on one line however long the job's text.
const Row JobList[] = {
    {.control = of<&TForm1::LabeledEdit1>},
    {.control = of<&TForm1::LabeledEdit2>},
    {.control = of<&TForm1::Label2>,
     .left = 170,
     .top = 145,
     .width = 999,
     .align = Align::Left,
     .wrap = Wrap::Off},
    {.control = of<&TForm1::Label3>,
     .left = 170,
     .top = 160,
     .width = 999,
     .align = Align::Left,
     .wrap = Wrap::Off},
};

// Label6 moves to top 104 and keeps its text. The two direction buttons SpeedButton32 and
// SpeedButton33 join the shared start, pause and stop buttons.
const Row DiskImage[] = {
    {.control = of<&TForm1::Gauge1>},
    {.control = of<&TForm1::DriveComboBox1>, .top = 120},
    {.control = of<&TForm1::Label2>,
     .left = 170,
     .top = 155,
     .text = Lang(lang::ImageFileLabel),
     .align = Align::Left},
    {.control = of<&TForm1::Edit2>, .top = 170},
    {.control = of<&TForm1::SpeedButton13>},
    {.control = of<&TForm1::SpeedButton14>},
    {.control = of<&TForm1::SpeedButton15>, .hint = Lang(lang::StopAndStoreHint)},
    {.control = of<&TForm1::SpeedButton32>},
    {.control = of<&TForm1::SpeedButton33>},
    {.control = of<&TForm1::Label6>, .top = 104},
    {.control = of<&TForm1::CheckBox2>, .top = 224},
    {.control = of<&TForm1::checkbox6>, .top = 239},
    {.control = of<&TForm1::Image4>, .left = 400, .top = 169, .hint = Lang(lang::ChooseImageHint)},
};

// Label4 and Label5 carry the prefixes of the record's volume label and serial number. Edit1 moves
// right to 225 and takes width 232.
const Row DamagedMedia[] = {
    {.control = of<&TForm1::CheckListBox1>, .top = 168, .height = 110},
    {.control = of<&TForm1::Label4>, .top = 105, .text = Lang(lang::VolumeLabelPrefix)},
    {.control = of<&TForm1::Label5>, .top = 120, .text = Lang(lang::SerialNumberPrefix)},
    {.control = of<&TForm1::Edit1>, .left = 225, .top = 140, .width = 232},
    {.control = of<&TForm1::Label6>, .top = 143, .text = Lang(lang::NoteLabel)},
    {.control = of<&TForm1::SpeedButton24>},
    {.control = of<&TForm1::SpeedButton25>},
    {.control = of<&TForm1::SpeedButton26>},
};

// SpeedButton12 serves three pages, which give it their own place, caption and handler: this one,
// settings and secure delete.
const Row Format[] = {
    {.control = of<&TForm1::DriveComboBox1>, .top = 120},
    {.control = of<&TForm1::SpeedButton12>,
     .left = 320,
     .top = 119,
     .width = 115,
     .text = Lang(lang::OpenFormatDialog)},
};

// All four sector buttons, the grid and the sector number edit appear below the drive box.
const Row Sectors[] = {
    {.control = of<&TForm1::DriveComboBox1>, .top = 110},
    {.control = of<&TForm1::SpeedButton28>},
    {.control = of<&TForm1::SpeedButton29>},
    {.control = of<&TForm1::SpeedButton30>},
    {.control = of<&TForm1::SpeedButton31>},
    {.control = of<&TForm1::StringGrid1>},
    {.control = of<&TForm1::SpinEdit1>},
};

// The tabs show the two labels; the page only places them.
const Row SettingsPage[] = {
    {.control = of<&TForm1::Label2>, .left = 170, .align = Align::Left, .shown = Same},
    {.control = of<&TForm1::Label3>, .left = 170, .align = Align::Left, .shown = Same},
    {.control = of<&TForm1::SpeedButton12>, .left = 360, .top = 250, .text = Lang(lang::SaveSettings)},
    {.control = of<&TForm1::SpeedButton27>, .text = Lang(lang::GeneralTab)},
    {.control = of<&TForm1::SpeedButton34>, .text = Lang(lang::CopyTab)},
    {.control = of<&TForm1::SpeedButton35>, .text = Lang(lang::Mp3Tab)},
};

// Image3 goes to the top of Image4 as well, which the page does in code.
const Row SecureDelete[] = {
    {.control = of<&TForm1::Label6>, .top = 150, .text = Lang(lang::ShredFileLabel)},
    {.control = of<&TForm1::Edit2>},
    {.control = of<&TForm1::SpeedButton12>,
     .left = 168,
     .top = 210,
     .width = 140,
     .text = Lang(lang::DestroyFile)},
    {.control = of<&TForm1::Image3>, .left = 400, .hint = Lang(lang::ChooseShredFileHint)},
};

// Lang reads LangTexts at the row's index. Every other kind gives an empty string, which Apply
// writes for Emptied.
std::string textOf(TextFrom from) {
    return from.kind == TextFrom::Lang ? LangTexts.at(from.index) : std::string();
}

// ---- Bindings --------------------------------------------------------------------------------

// Binds `Handler` of the form to the click of `Control`.
template <auto Control, auto Handler> void click(TForm1& f) {
    (f.*Control)->OnClick = [&f](vcl::TObject* s) { (f.*Handler)(s); };
}
// Leaves the control's click without a handler.
template <auto Control> void noClick(TForm1& f) {
    (f.*Control)->OnClick = nullptr;
}
// The lambda holds the form by reference, as in click, so the form must outlive the handler it
// installs.
template <auto Control, auto Handler> void change(TForm1& f) {
    (f.*Control)->OnChange = [&f](vcl::TObject* s) { (f.*Handler)(s); };
}
// Clears the change handler, so that a change runs nothing another page bound.
template <auto Control> void noChange(TForm1& f) {
    (f.*Control)->OnChange = nullptr;
}
// Forwards the button, shift state and coordinates to the handler unchanged.
template <auto Control, auto Handler> void mouseDown(TForm1& f) {
    (f.*Control)->OnMouseDown = [&f](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                                     int y) { (f.*Handler)(s, b, sh, x, y); };
}

// Runs the click handler the control has now, as if the user had clicked it.
void runClick(vcl::TControl& control) {
    // The handler is read when this runs and the control is the sender, so the result depends on
    // the binding the control holds at that moment.
    vcl::fire(control, control.OnClick, &control);
}

// ---- The pages' own steps --------------------------------------------------------------------

void copyFilesSteps(TForm1& f) {
    // Each showing restarts the gauge at zero.
    f.Gauge1->setProgress(0);
    // Clears the filter that diskImageSteps sets on the same dialog.
    f.SaveDialog1->setFilter("");
    f.DropFileTarget1->Register(&f); // its drops fill Edit1 (DropFileTarget1Drop)
}

void audioSteps(TForm1& f) {
    f.ComboBox1->clearItems();
    auto& drives = os::get<os::Drives>();
    const std::uint32_t present = drives.present();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string root{letter, ':', '\\'};
        if ((present & (1u << (letter - 'A'))) && drives.driveType(root) == os::DriveType::CdRom)
            f.ComboBox1->addItem(root);
    }
    // Shows the first CD drive found, or an empty text when there is none.
    f.ComboBox1->setText(f.ComboBox1->items().empty() ? std::string() : f.ComboBox1->items().front());
    f.SpeedButton17->setEnabled(false);
    f.CheckListBox1->setPopupMenu(f.PopupMenu1);
    f.CheckListBox1->clearItems();
    DiscCheck(f, audio::AudioPage::PlainLine);
    // The list's row comes after DiscCheck and replaces Reset's bounds of the list.
    Apply(f, AudioList);
}

void finishCopyingSteps(TForm1& f) {
    f.CheckListBox1->clearItems();
    resetEX(engines::JobFile.path());
    engines::JobFile.reset();
    {
        // closing exists only in this block, so its lifetime ends before the captions and the
        // list's click run.
        engines::ClosingFile closing(engines::JobFile);
        // Reads record after record into engines::CopyJob and adds one line for each. An empty
        // file adds none.
        while (!engines::JobFile.eof()) {
            engines::JobFile.read(engines::CopyJob);
            f.CheckListBox1->addItem(JobLine(engines::CopyJob));
        }
    }
    f.LabeledEdit1->setLabelCaption(LangTexts[lang::SourceField]);
    f.LabeledEdit2->setLabelCaption(LangTexts[lang::TargetField]);
    // Without a job no line's click runs, so the labels get their plain captions here.
    Apply(f, JobList);
    bool any = f.CheckListBox1->count() > 0;
    if (!any) {
        f.Label2->setCaption(LangTexts[lang::FileJobSizes]);
        f.Label3->setCaption(LangTexts[lang::StatePrefix]);
    }
    // The three job buttons can be used only when there is a job to select.
    for (auto* button : {f.SpeedButton20, f.SpeedButton21, f.SpeedButton22})
        button->setEnabled(any);
    if (any) {
        f.CheckListBox1->setItemIndex(0);
        runClick(*f.CheckListBox1);
    }
}

void diskImageSteps(TForm1& f) {
    // The image filters come first, followed by the ISO filter.
    f.SaveDialog1->setFilter(LangTexts[lang::ImageFilters] + LangTexts[lang::IsoFilter]);
    // Runs whatever click SpeedButton32 holds. No binding in this file sets one.
    runClick(*f.SpeedButton32);
}

void damagedMediaSteps(TForm1& f) {
    f.CheckListBox1->clearItems();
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
        runClick(*f.CheckListBox1);
    }
}

void sectorsSteps(TForm1& f) {
    // The page opens on drive C: whatever drive was shown before.
    f.DriveComboBox1->setDrive('C');
    // A change of the number reads its sector. A number that is 1 already changes nothing, and
    // the buffer holds the sector of the drive shown before (or none, after the disk test): the
    // page's drive is C: now, so its sector is read anew.
    const bool changes = f.SpinEdit1->text() != "1";
    f.SpinEdit1->setValue(1);
    if (!changes) f.SpinEdit1Change(f.SpinEdit1);
}

void settingsSteps(TForm1& f) {
    // Both tab buttons are captioned and fitted anew. The settings rows and PoolCaptions give
    // SpeedButton27 other texts.
    f.prisposob(f.SpeedButton27, 24, LangTexts[lang::GeneralTab], 8, 7);
    f.prisposob(f.SpeedButton35, 24, LangTexts[lang::Mp3Tab], 8, 7);
    // Runs the general tab's current click handler, as if the user had chosen that tab.
    runClick(*f.SpeedButton27);
}

void secureDeleteSteps(TForm1& f) {
    f.Image3->setTop(f.Image4->top());
}

// ---- The table -------------------------------------------------------------------------------
// A control a page uses without a handler of its own is bound as none, so that it never keeps the
// handler another page bound to it.

using F = TForm1;

// SpeedButton13 also gets other handlers on the whole-medium and disk-image pages, so each of
// those pages binds it again.
const Binding CopyFilesBindings[] = {
    click<&F::SpeedButton13, &F::SpeedButton13Click>,
    click<&F::Image4, &F::Image4Click>,
};
// The list's click is cleared so that the click of the finish-copying or damaged-media list does
// nothing here. Its mouse-down goes to CheckListBox1MouseDown.
const Binding AudioBindings[] = {
    change<&F::ComboBox1, &F::ComboBox1Change>,
    click<&F::Image3, &F::adresar2>,
    noClick<&F::CheckListBox1>,
    click<&F::SpeedButton16, &F::SpeedButton16Click>,
    click<&F::SpeedButton17, &F::SpeedButton17Click>,
    mouseDown<&F::CheckListBox1, &F::CheckListBox1MouseDown>,
};
// Image4 here runs adresar2, the handler the audio page gives Image3.
const Binding WholeMediumBindings[] = {
    click<&F::SpeedButton13, &F::celydisk>,
    click<&F::Image4, &F::adresar2>,
};
// The list and all three job buttons are bound here, since the damaged-media and audio pages bind
// or clear the same list.
const Binding FinishCopyingBindings[] = {
    click<&F::CheckListBox1, &F::CheckListBox1Click>,
    click<&F::SpeedButton20, &F::SpeedButton20Click>,
    click<&F::SpeedButton21, &F::SpeedButton21Click>,
    click<&F::SpeedButton22, &F::SpeedButton22Click>,
};
// Clicked by the user, Imagg gets a sender that is not SpeedButton5, so start gets false.
const Binding DiskImageBindings[] = {
    click<&F::SpeedButton13, &F::Imagg>,
    click<&F::Image4, &F::Image4Click>,
};
// The list's click is bound whether or not the list has lines, so that an empty list never keeps
// the click of the finish-copying page.
const Binding DamagedMediaBindings[] = {
    click<&F::SpeedButton26, &F::checkni>,
    click<&F::CheckListBox1, &F::posk>,
};
// SpeedButton12 opens the format dialog here.
const Binding FormatBindings[] = {
    click<&F::SpeedButton12, &F::Formating>,
};
// Clears ComboBox1's change handler, which the audio page binds.
const Binding SettingsBindings[] = {
    click<&F::SpeedButton12, &F::Nastavenia>,
    noChange<&F::ComboBox1>,
};
// SpeedButton12 runs locking here.
const Binding SecureDeleteBindings[] = {
    click<&F::SpeedButton12, &F::locking>,
};
// The number's change and the four sector buttons get their handlers.
const Binding SectorsBindings[] = {
    change<&F::SpinEdit1, &F::SpinEdit1Change>,       click<&F::SpeedButton28, &F::SpeedButton28Click>,
    click<&F::SpeedButton29, &F::SpeedButton29Click>, click<&F::SpeedButton30, &F::SpeedButton30Click>,
    click<&F::SpeedButton31, &F::SpeedButton31Click>,
};

// The settings page opens the topic of its bold tab: MP3, copy, general.
const TabTopic SettingsTopics[] = {
    {"Nastavenia3", &F::SpeedButton35},
    {"Nastavenia2", &F::SpeedButton34},
    {"Nastavenia", &F::SpeedButton27},
};

// In the order of the menu. A new page is an entry here with its rows, bindings and steps above,
// its button's member in Form1.h and its block in tests/shell/layouts.txt. The secure-delete
// page has its topic in the help's contents; the help icon opens none there.
const Page PageTable[] = {
    {.menu = {&F::SpeedButton1, "SpeedButton1", Lang(lang::MenuCopyFile)},
     .topic = "EditMenu",
     .rows = CopyFiles,
     .bindings = CopyFilesBindings,
     .steps = copyFilesSteps},
    {.menu = {&F::SpeedButton2, "SpeedButton2", Lang(lang::MenuAudioCd)},
     .topic = "HelpMenu",
     .rows = AudioCd,
     .bindings = AudioBindings,
     .steps = audioSteps},
    {.menu = {&F::SpeedButton3, "SpeedButton3", Lang(lang::MenuCopyMedium), 23},
     .topic = "UserInterface",
     .rows = WholeMedium,
     .bindings = WholeMediumBindings},
    {.menu = {&F::SpeedButton4, "SpeedButton4", Lang(lang::MenuFinishCopying)},
     .topic = "FinishC",
     .rows = FinishCopying,
     .bindings = FinishCopyingBindings,
     .steps = finishCopyingSteps},
    {.menu = {&F::SpeedButton8, "SpeedButton8", Lang(lang::MenuDiskImage), 23},
     .topic = "Image",
     .rows = DiskImage,
     .bindings = DiskImageBindings,
     .steps = diskImageSteps},
    {.menu = {&F::SpeedButton5, "SpeedButton5", Lang(lang::MenuDamagedMedia)},
     .topic = "Damaged",
     .rows = DamagedMedia,
     .bindings = DamagedMediaBindings,
     .steps = damagedMediaSteps},
    {.menu = {&F::SpeedButton6, "SpeedButton6", Lang(lang::MenuFormat)},
     .topic = "Format",
     .rows = Format,
     .bindings = FormatBindings},
    {.menu = {&F::SpeedButton7, "SpeedButton7", Lang(lang::MenuSectors), 24},
     .topic = "Edit",
     .rows = Sectors,
     .bindings = SectorsBindings,
     .steps = sectorsSteps},
    {.menu = {&F::SpeedButton9, "SpeedButton9", Lang(lang::MenuSettings)},
     .tabTopics = SettingsTopics,
     .rows = SettingsPage,
     .bindings = SettingsBindings,
     .steps = settingsSteps},
    {.menu = {&F::SpeedButton10, "SpeedButton10", Lang(lang::MenuSecureDelete)},
     .rows = SecureDelete,
     .bindings = SecureDeleteBindings,
     .steps = secureDeleteSteps},
};

// The help button stands in the menu above the button of the secure-delete page.
constexpr vcl::TSpeedButton* F::*HelpAbove = &F::SpeedButton10;

// The captions of the pool, by control; a page that shows a control shows this caption unless
// its rows set another.
const Caption PoolCaptions[] = {
    {of<&F::CheckBox1>, Lang(lang::MoveOption)},
    {of<&F::CheckBox2>, Lang(lang::IdlePriorityOption)},
    {of<&F::CheckBox3>, Lang(lang::SummaryOption)},
    {of<&F::checkbox6>, Lang(lang::PowerOffOption), 20},
    {of<&F::SpeedButton13>, Lang(lang::Start)},
    {of<&F::SpeedButton14>, Lang(lang::Pause)},
    {of<&F::SpeedButton15>, Lang(lang::StopAndStore)},
    {of<&F::SpeedButton16>, Lang(lang::RipTicked), 23},
    {of<&F::SpeedButton17>, Lang(lang::StopRip), 23},
    {of<&F::CheckBox4>, Lang(lang::ManagerAtLogon), 25},
    {of<&F::CheckBox5>, Lang(lang::ManagerWithProgram), 25},
    {of<&F::SpeedButton20>, Lang(lang::ContinueJob), 18},
    {of<&F::SpeedButton21>, Lang(lang::SavePaths), 21},
    {of<&F::SpeedButton22>, Lang(lang::DeleteJob), 21},
    {of<&F::SpeedButton23>, Lang(lang::Mp3Settings), 21},
    {of<&F::SpeedButton24>, Lang(lang::SaveNote), 17},
    {of<&F::SpeedButton25>, Lang(lang::DeleteRecord), 17},
    {of<&F::SpeedButton26>, Lang(lang::TestMedium), 17},
    {of<&F::SpeedButton27>, Lang(lang::Mp3Tab), 24},
    {of<&F::SpeedButton28>, Lang(lang::ShowSectorOne)},
    {of<&F::SpeedButton29>, Lang(lang::SaveSector), 17},
    {of<&F::SpeedButton30>, Lang(lang::DriveInfo), 17},
    {of<&F::SpeedButton31>, Lang(lang::WriteSectorBack), 22},
    {of<&F::SpeedButton32>, Lang(lang::DriveToImage), 16},
    {of<&F::SpeedButton33>, Lang(lang::ImageToDrive), 16},
};

// The same text is both set and passed to prisposob, which runs only for a non-zero fit.
void setCaption(TForm1& form, vcl::TControl* control, TextFrom text, int fit) {
    const std::string caption = textOf(text);
    control->setCaption(caption);
    if (fit) form.prisposob(control, fit, caption, 8, 7);
}

} // namespace

// The tables sit in an anonymous namespace, so other files reach them only through these spans.
const std::span<const Row> ResetRows = Reset;
const std::span<const Page> Pages = PageTable;
const std::span<const Caption> Captions = PoolCaptions;
// The help button has no entry in PageTable, so PageOf finds no page for it and Menu places it.
const MenuButton HelpButton{&F::SpeedButton11, "SpeedButton11", Lang(lang::MenuHelp)};

// Compares the form's member of each page's menu button with button. A button that belongs to no
// page, such as the help button, gives nullptr.
const Page* PageOf(TForm1& form, const vcl::TSpeedButton* button) {
    for (const Page& page : Pages)
        if (form.*page.menu.button == button) return &page;
    return nullptr;
}

// Keeps PageTable's order and puts the help button before the secure-delete page. The ten pages
// give eleven entries, with help tenth.
std::vector<const MenuButton*> Menu() {
    std::vector<const MenuButton*> menu;
    for (const Page& page : Pages) {
        if (page.menu.button == HelpAbove) menu.push_back(&HelpButton);
        menu.push_back(&page.menu);
    }
    return menu;
}

// Menu captions come first, then the pool's. A page's rows applied later may replace a pool
// caption.
void SetCaptions(TForm1& form) {
    for (const MenuButton* entry : Menu())
        setCaption(form, form.*entry->button, entry->caption, entry->fit);
    for (const Caption& caption : Captions)
        setCaption(form, caption.control(form), caption.text, caption.fit);
}

// Rows are applied in order, so a later row for the same control overrides an earlier one.
void Apply(TForm1& form, std::span<const Row> rows) {
    for (const Row& row : rows) {
        vcl::TControl* c = row.control(form);
        // A field equal to Keep takes the control's present value. For example, a row that sets
        // only top = 300 moves the control vertically and keeps its left, width and height.
        c->setBounds(row.left == Keep ? c->left() : row.left, row.top == Keep ? c->top() : row.top,
                     row.width == Keep ? c->width() : row.width,
                     row.height == Keep ? c->height() : row.height);
        // Emptied writes an empty string; Unchanged leaves the text alone.
        if (row.text.kind != TextFrom::Unchanged) c->setText(textOf(row.text));
        if (row.hint.kind != TextFrom::Unchanged) c->setHint(textOf(row.hint));
        // Alignment and wrap apply only to labels. Any other control throws logic_error with its
        // name, and the rows after it are not applied.
        if (row.align != Align::Unchanged || row.wrap != Wrap::Unchanged) {
            auto* label = dynamic_cast<vcl::TLabel*>(c);
            if (!label) throw std::logic_error("page layout aligns a control that is no label: " + c->name());
            // Of the alignments, only Align::Left sets one.
            if (row.align == Align::Left) label->setAlignment(vcl::taLeftJustify);
            if (row.wrap != Wrap::Unchanged) label->setWordWrap(row.wrap == Wrap::On);
        }
        // Show makes the control visible and Hide hides it; Unchanged, which Same names, leaves it
        // as it is.
        if (row.shown != Shown::Unchanged) c->setVisible(row.shown == Shown::Show);
    }
}

} // namespace shell::pages
