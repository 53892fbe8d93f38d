// What the copy jobs touch of the main window: the controls of the worker protocol, the page's
// fields and the menu lock. shell/ fills it from the main window; a test can fill it from a
// headless form of its own. The three states a worker tests on every block are published from
// the controls into atomics (JobFlags), so a block costs no round trip to the main thread.
#pragma once

#include "vcl/Threads.h"

#include <functional>
#include <memory>

namespace vcl {
class TSpeedButton;
class TPCheck;
class TGauge;
class TLabel;
class TEdit;
class TCheckListBox;
class TDriveComboBox;
class TFilterComboBox;
class TDirectoryOutline;
class TTimer;
} // namespace vcl

namespace engines {

struct JobWindow {
    vcl::TSpeedButton* start = nullptr;        // SpeedButton13: enabled again while a job runs = stop request
    vcl::TSpeedButton* pause = nullptr;        // SpeedButton14: enabled exactly while a job runs
    vcl::TPCheck* move = nullptr;              // CheckBox1
    vcl::TPCheck* idle = nullptr;              // CheckBox2
    vcl::TPCheck* summary = nullptr;           // CheckBox3
    vcl::TPCheck* powerOff = nullptr;          // checkbox6
    vcl::TGauge* gauge = nullptr;              // Gauge1
    vcl::TLabel* sizeLine = nullptr;           // Label4: the single-file start writes the size here
    vcl::TEdit* source = nullptr;              // Edit1
    vcl::TEdit* target = nullptr;              // Edit2
    vcl::TCheckListBox* files = nullptr;       // CheckListBox1: the whole-medium file list
    vcl::TDriveComboBox* drive = nullptr;      // DriveComboBox1
    vcl::TFilterComboBox* filter = nullptr;    // FilterComboBox1
    vcl::TDirectoryOutline* outline = nullptr; // DirectoryOutline1: enters the listed drive
    vcl::TSpeedButton* menuButton = nullptr;   // SpeedButton4: found enabled = the menu was unlocked
    vcl::TTimer* watcher = nullptr;            // Timer2: the end-of-job watcher
    std::function<void()> lockMenu;            // znemozni
    std::function<void()> unlockMenu;          // umozni
    std::function<bool()> wholeMediumPageShown; // the page title names the whole-medium copy
};

// The protocol states as the main thread last set them on the controls.
class JobFlags {
  public:
    explicit JobFlags(const JobWindow& window);
    // The start button is enabled: the worker leaves its loop.
    bool stopRequested() const { return stop_.get(); }
    // The pause button's caption is not the running caption: the step does no work.
    bool paused() const { return paused_.get(); }
    // The idle-priority box is ticked.
    bool idleTicked() const { return idle_.get(); }

  private:
    vcl::PublishedFlag stop_;
    vcl::PublishedFlag paused_;
    vcl::PublishedFlag idle_;
};

} // namespace engines
