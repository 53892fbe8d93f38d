// The main window of zorvik: one borderless 500 x 330 window with the menu of functions on the
// left, the work area on the right and three icons at the top right. The class holds nothing but
// its controls and its handlers; every value that other code shares lives in program-wide
// variables (shell/Globals.h, engines/). The handlers are spread over several files:
//   Form1.cpp          creation, language part, paint, window procedure, close and minimise,
//                      menu lock, prisposob
//   Form1Design.cpp    the controls as the window is built (places, sizes, fonts, bindings;
//                      the menu from the page table)
//   Chrome.cpp         dragging, logo link, browse icons, folder chooser, format, MP3 settings
//   Help.cpp           help button, help icon, dropped files
//   Activation.cpp     FormActivate
//   Pages*.cpp         the page dispatcher SpeedButton9Click and the pages' recognition
//   PageTable.cpp      the pages: menu buttons, captions, help topics, layouts, bindings
//   AudioHandlers.cpp  the audio page's handlers
// Handlers of the copy engines and the audio page are added by their own files.
#pragma once

#include "app/Program.h"
#include "vcl/Vcl.h"

#include <memory>
#include <string>
#include <vector>

namespace engines {
class CopyJobs;
class ImageJobs;
struct JobListPage;
struct JobWindow;
struct TDriveRecord;
struct TCopyJob;
} // namespace engines

namespace audio {
class TLameCoder;
class LameLibrary;
class TCDRIP;
class CDRipLibrary;
class AudioPage;
} // namespace audio

namespace shell {

class TForm1 : public vcl::TForm {
  public:
    // Builds every control (the form's design) and the two audio components; the application
    // then runs FormCreate. The libraries must outlive the window. An error here (the ripper's
    // "Initialization failure") ends the start-up.
    TForm1(vcl::TComponent* owner, audio::LameLibrary& lame, audio::CDRipLibrary& cdrip);
    ~TForm1() override;

    // --- the left menu ------------------------------------------------------------------------
    // SpeedButton1 to SpeedButton10 are the page buttons (their click is SpeedButton9Click);
    // SpeedButton11 is the help button.
    vcl::TSpeedButton* SpeedButton1 = nullptr;  // copy files
    vcl::TSpeedButton* SpeedButton2 = nullptr;  // copy an audio CD
    vcl::TSpeedButton* SpeedButton3 = nullptr;  // copy a whole medium
    vcl::TSpeedButton* SpeedButton4 = nullptr;  // finish copying (stored jobs)
    vcl::TSpeedButton* SpeedButton5 = nullptr;  // damaged media
    vcl::TSpeedButton* SpeedButton6 = nullptr;  // format
    vcl::TSpeedButton* SpeedButton7 = nullptr;  // sectors
    vcl::TSpeedButton* SpeedButton8 = nullptr;  // disk image
    vcl::TSpeedButton* SpeedButton9 = nullptr;  // settings
    vcl::TSpeedButton* SpeedButton10 = nullptr; // secure delete
    vcl::TSpeedButton* SpeedButton11 = nullptr; // help

    // --- the icons ----------------------------------------------------------------------------
    vcl::TImage* Image1 = nullptr; // minimise, 460, 5
    vcl::TImage* Image2 = nullptr; // close, 476, 5
    vcl::TImage* Image3 = nullptr; // browse (open), 400, 119
    vcl::TImage* Image4 = nullptr; // browse (save), 400, 169
    vcl::TImage* Image5 = nullptr; // help topic, 444, 5

    // --- the pool of work-area controls ---------------------------------------------------------
    vcl::TLabel* Label1 = nullptr; // page title, always visible
    vcl::TLabel* Label2 = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TLabel* Label4 = nullptr;
    vcl::TLabel* Label5 = nullptr;
    vcl::TLabel* Label6 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TEdit* Edit2 = nullptr;
    vcl::TComboBox* ComboBox1 = nullptr;
    vcl::TComboBox* ComboBox2 = nullptr;
    vcl::TComboBox* ComboBox3 = nullptr;
    vcl::TDriveComboBox* DriveComboBox1 = nullptr;
    vcl::TFilterComboBox* FilterComboBox1 = nullptr;
    vcl::TCheckListBox* CheckListBox1 = nullptr; // its helpKeyword is the ripper's track word
    vcl::TLabeledEdit* LabeledEdit1 = nullptr;
    vcl::TLabeledEdit* LabeledEdit2 = nullptr;
    vcl::TStringGrid* StringGrid1 = nullptr;
    vcl::TSpinEdit* SpinEdit1 = nullptr;
    vcl::TGauge* Gauge1 = nullptr;
    vcl::TPCheck* CheckBox1 = nullptr;                   // move: delete the source after the copy
    vcl::TPCheck* CheckBox2 = nullptr;                   // idle priority while copying
    vcl::TPCheck* CheckBox3 = nullptr;                   // summary at the end of the job
    vcl::TPCheck* CheckBox4 = nullptr;                   // settings
    vcl::TPCheck* CheckBox5 = nullptr;                   // settings
    vcl::TPCheck* checkbox6 = nullptr;                   // power off at the end of the job
    vcl::TSpeedButton* SpeedButton12 = nullptr;          // the page's own action
    vcl::TSpeedButton* SpeedButton13 = nullptr;          // start a job
    vcl::TSpeedButton* SpeedButton14 = nullptr;          // pause or continue
    vcl::TSpeedButton* SpeedButton15 = nullptr;          // stop and store
    vcl::TSpeedButton* SpeedButton16 = nullptr;          // rip the ticked tracks
    vcl::TSpeedButton* SpeedButton17 = nullptr;          // abort the rip
    vcl::TSpeedButton* SpeedButton20 = nullptr;          // resume a stored job
    vcl::TSpeedButton* SpeedButton21 = nullptr;          // save its paths
    vcl::TSpeedButton* SpeedButton22 = nullptr;          // delete it
    vcl::TSpeedButton* SpeedButton23 = nullptr;          // MP3 settings
    vcl::TSpeedButton* SpeedButton24 = nullptr;          // save the note
    vcl::TSpeedButton* SpeedButton25 = nullptr;          // delete a record
    vcl::TSpeedButton* SpeedButton26 = nullptr;          // test the medium
    vcl::TSpeedButton* SpeedButton27 = nullptr;          // settings tab: general
    vcl::TSpeedButton* SpeedButton28 = nullptr;          // sector page
    vcl::TSpeedButton* SpeedButton29 = nullptr;          // sector page
    vcl::TSpeedButton* SpeedButton30 = nullptr;          // sector page
    vcl::TSpeedButton* SpeedButton31 = nullptr;          // sector page
    vcl::TSpeedButton* SpeedButton32 = nullptr;          // image direction: drive to file
    vcl::TSpeedButton* SpeedButton33 = nullptr;          // image direction: file to drive
    vcl::TSpeedButton* SpeedButton34 = nullptr;          // settings tab: copy
    vcl::TSpeedButton* SpeedButton35 = nullptr;          // settings tab: MP3
    vcl::TDirectoryOutline* DirectoryOutline1 = nullptr; // never shown; the whole-medium copy's folder walk

    // --- components -------------------------------------------------------------------------
    vcl::TOpenDialog* OpenDialog1 = nullptr;
    vcl::TSaveDialog* SaveDialog1 = nullptr;
    vcl::TPopupMenu* PopupMenu1 = nullptr; // the track list's menu
    vcl::TMenuItem* i1 = nullptr;          // tick all
    vcl::TMenuItem* i2 = nullptr;          // tag dialog
    vcl::TDropFileTarget* DropFileTarget1 = nullptr;
    vcl::TTimer* Timer2 = nullptr;           // end-of-job watcher, 500 ms, off until a job starts
    vcl::TTimer* Timer3 = nullptr;           // one-shot start timer, 250 ms
    audio::TLameCoder* LameCoder1 = nullptr; // owned by the window
    audio::TCDRIP* CDRIP1 = nullptr;         // owned by the window

    // --- the window (Form1.cpp) -------------------------------------------------------------
    // Full creation for any sender but SpeedButton12; the language part alone for SpeedButton12
    // (the settings page's reload).
    void FormCreate(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    os::MessageLong MainWndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                                os::MessageLong LParam);
    void SpeedButton10Click(vcl::TObject* Sender); // the close icon Image2
    void Image1Click(vcl::TObject* Sender);        // the minimise icon
    // The menu lock: SpeedButton1 to SpeedButton10 of Form1, whichever object it is called on.
    void znemozni();
    void umozni();
    // Fits the font of a label, speed button or check box (exactly these classes) to Text's length.
    void prisposob(vcl::TControl* Control, int Limit, const std::string& Text, int NormalSize, int SmallSize);
    // True when the caller's access token holds the local Administrators group. Uses no window.
    static bool IsAdmin();

    // --- chrome and browse (Chrome.cpp) -----------------------------------------------------
    void FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void FormMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
    void FormClick(vcl::TObject* Sender);
    void Image3Click(vcl::TObject* Sender);        // browse for a file
    void Image4Click(vcl::TObject* Sender);        // browse for a target or image file
    void adresar2(vcl::TObject* Sender);           // the folder chooser
    void Formating(vcl::TObject* Sender);          // the system's format dialog
    void SpeedButton23Click(vcl::TObject* Sender); // the MP3 settings

    // --- help and drops (Help.cpp) ----------------------------------------------------------
    void SpeedButton11Click(vcl::TObject* Sender);
    void Image5Click(vcl::TObject* Sender);
    void DropFileTarget1Drop(vcl::TObject* Sender, vcl::TShiftState ShiftState, vcl::TPoint Point,
                             vcl::TDropEffect& Effect);

    // --- activation (Activation.cpp) --------------------------------------------------------
    void FormActivate(vcl::TObject* Sender);

    // --- the settings page (SettingsPage.cpp) ----------------------------------------------
    // The tab handlers: general, copy and MP3. Each commits the tab that was open (when it is
    // another one) into Settings, marks its own button bold and shows its tab from Settings.
    void SpeedButton27Click(vcl::TObject* Sender);
    void SpeedButton34Click(vcl::TObject* Sender);
    void SpeedButton35Click(vcl::TObject* Sender);
    void CheckBox4Click(vcl::TObject* Sender);
    // The save: commits the open tab, writes "settings.ini", sets the Run value, reloads the texts.
    void Nastavenia(vcl::TObject* Sender);
    // Write or delete the media manager's Run value under HKEY_LOCAL_MACHINE; true when the
    // value now stands as asked (an absent value needs no deleting), false when the key could
    // not be opened or the value not be written or deleted. A key that cannot be created raises
    // vcl::ERegistryException "Failed to create key ...".
    bool AddAutostart();
    bool RemoveAutostart();

    // --- the update check (Update.cpp) ------------------------------------------------------
    void FormShow(vcl::TObject* Sender);

    // --- the page dispatcher (Pages*.cpp) ---------------------------------------------------
    // The click of SpeedButton1 to SpeedButton10: the sender's name chooses the page and its
    // caption becomes the page title.
    void SpeedButton9Click(vcl::TObject* Sender);

    // --- disk test, sector page, secure deletion (DiskTest.cpp, SectorsPage.cpp) ----------
    void checkni(vcl::TObject* Sender);     // the damaged-media page's test button
    void Timer3Timer(vcl::TObject* Sender); // the one-shot start timer: the "explore" argument
    void SpinEdit1Change(vcl::TObject* Sender);
    void SpeedButton28Click(vcl::TObject* Sender); // show
    void StringGrid1SelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void StringGrid1KeyDown(vcl::TObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    void SpeedButton29Click(vcl::TObject* Sender); // save the sector to a file
    void SpeedButton30Click(vcl::TObject* Sender); // drive information
    void SpeedButton31Click(vcl::TObject* Sender); // write back
    void locking(vcl::TObject* Sender);            // secure deletion

    // The help topics of the help icon that hold for the page on show, in the table's order.
    std::vector<std::string> helpTopics();

    // --- the audio page (AudioHandlers.cpp; the logic is audio::AudioPage) ------------------
    void ComboBox1Change(vcl::TObject* Sender);
    void SpeedButton16Click(vcl::TObject* Sender); // rip the ticked tracks
    void SpeedButton17Click(vcl::TObject* Sender); // stop the rip
    void CDRIP1BeginTrack(audio::TCDRIP& Sender, std::uint16_t TrackNum);
    void CDRIP1Progress(audio::TCDRIP& Sender, std::uint16_t PercentComplete);
    void CheckListBox1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                int Y);
    void i1Click(vcl::TObject* Sender); // tick all
    void i2Click(vcl::TObject* Sender); // the tag dialog
    audio::AudioPage& audioPage() { return *audioPage_; }

    // --- copy jobs and the damaged-media list (CopyHandlers.cpp; the logic is in engines/) ---
    // The single-file start; Sender SpeedButton20 resumes the job loaded into CopyJob.
    void SpeedButton13Click(vcl::TObject* Sender);
    void SpeedButton14Click(vcl::TObject* Sender); // pause and continue
    void SpeedButton15Click(vcl::TObject* Sender); // stop and store
    void celydisk(vcl::TObject* Sender);           // the whole-medium start
    void Timer2Timer(vcl::TObject* Sender);        // the end-of-job watcher
    void vypniPC();
    void CheckBox3MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                            int Y);
    void checkbox6MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                            int Y);
    void pridajzaznam(engines::TDriveRecord Record, engines::TCopyJob Job);
    void posk(vcl::TObject* Sender);               // the damaged-media page: show the selected record
    void SpeedButton24Click(vcl::TObject* Sender); // save its note
    void SpeedButton25Click(vcl::TObject* Sender); // delete it
    engines::CopyJobs& copyJobs() { return *copyJobs_; }

    // --- disk images and the finish-copying page (ImageHandlers.cpp; logic in engines/) -----
    void SpeedButton32Click(vcl::TObject* Sender); // direction drive to image file
    void SpeedButton33Click(vcl::TObject* Sender); // direction image file to drive
    void SaveDialog1SelectionChange(vcl::TObject* Sender);
    // The image start; Sender SpeedButton5 resumes the job loaded into CopyJob.
    void Imagg(vcl::TObject* Sender);
    void CheckListBox1Click(vcl::TObject* Sender); // show the selected stored job
    void SpeedButton20Click(vcl::TObject* Sender); // continue it
    void SpeedButton21Click(vcl::TObject* Sender); // save its paths
    // Delete it; only Sender SpeedButton22 lays the page out anew.
    void SpeedButton22Click(vcl::TObject* Sender);

  private:
    void buildDesign();             // Form1Design.cpp
    void fullCreation();            // settings, copy buffers, MP3 settings, the scheme's pictures and colours
    void languagePart();            // the language's texts, read and put on the controls
    engines::JobWindow jobWindow(); // what the copy jobs use of the window
    // Settings[5] to Settings[9] to LameCoder1; a value outside its row leaves its property.
    void applyMp3Settings();
    void openTab(int tab); // SettingsPage.cpp

    engines::JobListPage jobListPage(); // what the finish-copying page uses of the window

    // Settings[3] as "settings.ini" holds it (read at the creation, written by each save): a
    // save whose Run value could not be changed keeps it, so the file and the key agree.
    std::uint8_t atLogonInFile_ = 0;

    std::unique_ptr<engines::CopyJobs> copyJobs_;
    std::unique_ptr<engines::ImageJobs> imageJobs_;
    std::unique_ptr<audio::TLameCoder> lameCoder_;
    std::unique_ptr<audio::TCDRIP> cdrip_;
    std::unique_ptr<audio::AudioPage> audioPage_;
};

// The one main window, reachable program-wide (workers, dialogs, the ripper).
extern TForm1* Form1;

// Clears the read-only attribute of the file (app/Program.h).
using app::resetEX;

} // namespace shell
