// The disk-test and folder dialog: a small borderless modal dialog that either returns a folder to
// the main window (audio page, whole-medium page) or reads every cluster of a drive on a worker
// (Testovanie) and offers to list a medium with unreadable clusters among the damaged media.
#pragma once

#include "vcl/Vcl.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engines {

// What the dialog touches of the main window, built by the shell from TForm1.
struct Form2MainWindow {
    vcl::TForm* window = nullptr;               // the dialog is placed by it
    vcl::TEdit* Edit1 = nullptr;                // the audio page's target folder
    vcl::TEdit* Edit2 = nullptr;                // the whole-medium page's target folder
    vcl::TSpeedButton* SpeedButton23 = nullptr; // visible only on the audio page
    std::function<void()> openDamagedMediaPage; // the dispatcher with SpeedButton5
};

class TForm2 : public vcl::TForm {
  public:
    // Builds the controls and runs FormCreate when the application creates the form.
    TForm2(vcl::TComponent* owner, Form2MainWindow main);
    ~TForm2() override;

    vcl::TDriveComboBox* DriveComboBox1 = nullptr;
    vcl::TDirectoryListBox* DirectoryListBox1 = nullptr; // chooser only
    vcl::TProgressBar* ProgressBar1 = nullptr;           // test only
    vcl::TLabel* Label1 = nullptr;                       // the test's cluster counter
    vcl::TSpeedButton* SpeedButton1 = nullptr;           // choose, or start and stop the test
    vcl::TSpeedButton* SpeedButton2 = nullptr;           // close

    void FormCreate(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    // The chooser's OK: the folder to the main window, then the dialog closes.
    void SpeedButton1Click(vcl::TObject* Sender);
    // Start, or (while a test runs) the stop request.
    void testuj(vcl::TObject* Sender);
    // Close, in both modes; when the last test met an unreadable cluster it offers to list the
    // medium of the drive it tested. It closes the dialog also when the list cannot be read or
    // written, after telling so.
    void SpeedButton2Click(vcl::TObject* Sender);

    // The two set-ups before the dialog is shown modally.
    void setUpAsFolderChooser();
    void setUpAsDiskTest();

    // Draws a text at 8, 100 with the dialog's brush; it stays until the next text or the next
    // opening, also over a repaint.
    void drawStatus(const std::string& text);
    const std::string& statusText() const { return status_; }

    // True while the start button's caption is the idle one: a running test stops before its
    // next cluster. Any thread may read it.
    bool idle() const { return idle_->get(); }

  private:
    void build();
    char driveLetter() const;
    void backToIdle();

    Form2MainWindow main_;
    std::string status_;
    char testedDrive_ = 0; // the drive of this opening's last test, 0 before its first
    std::unique_ptr<vcl::PublishedFlag> idle_;
};

// The one dialog, created at start-up after the main window.
extern TForm2* Form2;

// The dialog's background picture, loaded when the form is created.
extern vcl::TBitmap DialogBitmap;

// 1 once the last test of this opening has met an unreadable cluster; 0 each time the dialog
// shows and each time a test starts reading.
extern std::atomic<std::uint8_t> TestErrorFound;

// The disk test from the damaged-media page's button and the "explore" start: refused on
// Windows 95, 98 and ME, else the dialog opens centred over the main window's width.
void checkni(TForm2& dialog, vcl::TForm& mainWindow);

// Appends the medium as the disk test lists it: its serial text, its label unchanged (empty
// when it has none) and an empty note, at the end of the damaged-media list.
void appendTestedMedium(char letter);

} // namespace engines
