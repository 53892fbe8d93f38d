// The main window's handlers of the disk-image page and the finish-copying page: each hands over
// to the copy engines.
#include "engines/ImageJobs.h"
#include "engines/JobList.h"
#include "shell/Form1.h"

namespace shell {

void TForm1::SpeedButton32Click(vcl::TObject*) {
    imageJobs_->chooseDriveToImage();
}
void TForm1::SpeedButton33Click(vcl::TObject*) {
    imageJobs_->chooseImageToDrive();
}
void TForm1::SaveDialog1SelectionChange(vcl::TObject*) {
    imageJobs_->selectionChanged();
}
// The flag is true only when the sender is SpeedButton5, which is what resumeImage below passes; a
// click of the page's start button passes that button instead.
void TForm1::Imagg(vcl::TObject* Sender) {
    imageJobs_->start(Sender == SpeedButton5);
}

// Builds a new description of the finish-copying page's controls and callbacks on each call, so
// the job-list functions always get the form's current controls.
engines::JobListPage TForm1::jobListPage() {
    engines::JobListPage page;
    page.list = CheckListBox1;
    page.sizes = Label2;
    page.state = Label3;
    page.source = LabeledEdit1;
    page.target = LabeledEdit2;
    page.drive = DriveComboBox1;
    page.imageFile = Edit2;
    page.pause = SpeedButton14;
    // Calls SpeedButton9Click with SpeedButton4, the finish-copying page's menu button, as the
    // sender.
    page.reopen = [this] { SpeedButton9Click(SpeedButton4); };
    page.resumeFile = [this] {
        SpeedButton9Click(SpeedButton1);
        SpeedButton13Click(SpeedButton20);
    };
    // Switches with the disk-image page's menu button, picks the job's direction and then starts
    // with the resume flag set, in that order.
    page.resumeImage = [this](bool driveToImage) {
        SpeedButton9Click(SpeedButton8);
        if (driveToImage)
            SpeedButton32Click(SpeedButton32);
        else
            SpeedButton33Click(SpeedButton33);
        Imagg(SpeedButton5);
    };
    return page;
}

void TForm1::CheckListBox1Click(vcl::TObject*) {
    engines::ShowSelectedJob(jobListPage());
}
void TForm1::SpeedButton20Click(vcl::TObject*) {
    engines::ContinueSelectedJob(jobListPage());
}
void TForm1::SpeedButton21Click(vcl::TObject*) {
    engines::SaveSelectedJob(jobListPage());
}
// True only when the user clicks the delete button itself; any other caller passes some other
// sender.
void TForm1::SpeedButton22Click(vcl::TObject* Sender) {
    engines::DeleteSelectedJob(jobListPage(), Sender == SpeedButton22);
}

} // namespace shell
