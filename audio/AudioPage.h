// The audio page's logic: the disc check, the drive change, rip and stop, the ripper's
// begin-track and progress events, the track list's right-button select and its popup items.
// It works on the controls of the main window handed to it below; the main window's handlers
// are one-line calls into it.
#pragma once

#include "disk/RawDiskAccess.h"
#include "vcl/Vcl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace audio {

class TCDRIP;
class Tid3form;

// What the page touches of the main window.
struct AudioPageContract {
    vcl::TForm* Form = nullptr;          // the main window; the tag dialog opens by its corner
    vcl::TComboBox* ComboBox1 = nullptr; // the CD drives, in letter order
    vcl::TEdit* Edit1 = nullptr;         // the target folder
    vcl::TCheckListBox* CheckListBox1 = nullptr;
    vcl::TSpeedButton* SpeedButton16 = nullptr; // rip
    vcl::TSpeedButton* SpeedButton17 = nullptr; // stop
    vcl::TSpeedButton* SpeedButton23 = nullptr; // MP3 settings
    vcl::TGauge* Gauge1 = nullptr;
    vcl::TLabel* Label4 = nullptr; // the track being ripped
    TCDRIP* CDRIP1 = nullptr;
    disk::TDriveInfo* DriveInfo = nullptr;  // the program's current drive geometry
    std::function<void()> znemozni, umozni; // the left menu's lock
    std::function<Tid3form*()> TagDialog;
};

class AudioPage {
  public:
    explicit AudioPage(AudioPageContract contract) : c_(std::move(contract)) {}

    // The line of track n (1-based) from the ripper's line.
    using TrackLineFormat = std::function<std::string(std::size_t n, const std::string& ripperLine)>;
    // The listing of the page's opening: the ripper's lines as they are.
    static std::string PlainLine(std::size_t n, const std::string& ripperLine);
    // The listing of a drive change: the ripper's line, " - " and the title of the line's record.
    static std::string TitledLine(std::size_t n, const std::string& ripperLine);

    // Fills the emptied track list from the ripper's tracks, or says why it stays empty
    // (no tracks; a data disc). Reads the drive's geometry and identity only when there are
    // tracks, unless `readDriveFirst`.
    void DiscCheck(const TrackLineFormat& lineOf, bool readDriveFirst = false);

    void ComboBox1Change();
    // Rips the ticked lines to Edit1\<n>.mp3 with their tags. However it ends, by its last
    // line, a stop or an error (which passes on), the page and the menu are unlocked. A press
    // while a rip runs (the stopped track is still being finished) does nothing.
    void SpeedButton16Click();
    void SpeedButton17Click();
    void CDRIP1BeginTrack(std::uint16_t TrackNum);
    void CDRIP1Progress(std::uint16_t PercentComplete);
    void CheckListBox1MouseDown(vcl::TShiftState Shift);
    void i1Click();
    void i2Click();

    bool ripping() const { return ripping_; }

  private:
    void readDrive();
    void lock();
    void unlock();

    AudioPageContract c_;
    bool ripping_ = false;
    bool stopped_ = false;
};

} // namespace audio
