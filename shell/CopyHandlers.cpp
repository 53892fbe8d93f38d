// The main window's handlers of the copy jobs, the end of a job and the damaged-media page:
// each hands over to the copy engines.
#include "engines/CopyJobs.h"
#include "engines/DamagedMedia.h"
#include "engines/EndOfJob.h"
#include "shell/Form1.h"

namespace shell {

// startFile receives true only when the click came from SpeedButton20, which shares this handler.
void TForm1::SpeedButton13Click(vcl::TObject* Sender) {
    copyJobs_->startFile(Sender == SpeedButton20);
}
void TForm1::SpeedButton14Click(vcl::TObject*) {
    copyJobs_->pauseOrContinue();
}
void TForm1::SpeedButton15Click(vcl::TObject*) {
    copyJobs_->stopAndStore();
}
void TForm1::celydisk(vcl::TObject*) {
    copyJobs_->startMedium();
}
// On each tick, the job-end watcher is handed the window of the copy jobs.
void TForm1::Timer2Timer(vcl::TObject*) {
    engines::WatchJobEnd(copyJobs_->window());
}
void TForm1::vypniPC() {
    engines::vypniPC();
}
// CheckBox3 and checkbox6 exclude each other: a press on either passes itself first and the other
// second.
void TForm1::CheckBox3MouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    engines::ExcludeOther(*CheckBox3, *checkbox6);
}
void TForm1::checkbox6MouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
    engines::ExcludeOther(*checkbox6, *CheckBox3);
}
// The record and the job are taken by value and passed on with the copy jobs' window.
void TForm1::pridajzaznam(engines::TDriveRecord Record, engines::TCopyJob Job) {
    engines::pridajzaznam(copyJobs_->window(), Record, Job);
}

namespace {
// Builds the page view from the window's list, labels and edit on every call. Its callback runs
// SpeedButton9Click as if SpeedButton5 had been pressed, and it holds a reference to the window,
// so the view must not outlive that window.
engines::DamagedMediaPage damagedMediaPage(TForm1& f) {
    return {f.CheckListBox1, f.Label4, f.Label5, f.Edit1, [&f] { f.SpeedButton9Click(f.SpeedButton5); }};
}
} // namespace

void TForm1::posk(vcl::TObject*) {
    engines::ShowSelectedRecord(damagedMediaPage(*this));
}
void TForm1::SpeedButton24Click(vcl::TObject*) {
    engines::SaveSelectedNote(damagedMediaPage(*this));
}
void TForm1::SpeedButton25Click(vcl::TObject*) {
    engines::DeleteSelectedRecord(damagedMediaPage(*this));
}

} // namespace shell
