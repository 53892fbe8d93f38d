// The disk test of the dialog: its opening (checkni), the start and stop button (testuj), the
// worker that reads clusters 1 to n (Testovanie), and the close button's offer to list the medium.
#include "app/Program.h"
#include "disk/RawDiskAccess.h"
#include "engines/CopyJobs.h"
#include "engines/CurrentDriveInfo.h"
#include "engines/DriveRecord.h"
#include "engines/Form2.h"
#include "engines/Sectors.h"
#include "lang/Index.h"

#include <cctype>
#include <cmath>

namespace engines {

using app::LangTexts;

namespace {

bool running9x() {
    std::string family;
    disk::GetOSFamily(family);
    return family == "9x";
}

bool ask(int text) {
    return vcl::MessageDlg(LangTexts[text], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) == vcl::mrYes;
}

void tell(const std::string& text) {
    vcl::MessageDlg(text, vcl::mtInformation, {vcl::mbOK});
}

void tell(int text) {
    tell(LangTexts[text]);
}

// True while a worker of the dialog runs: from its start until its end steps have run on the
// main thread, so a click in the stopping state starts no second test.
bool workerRunning = false;

// True when the drive's clusters, as it gives them now, are larger than the buffer: the medium
// was changed under the test.
bool outgrown(std::uint8_t drive, std::size_t buffer) {
    disk::TDriveInfo now;
    disk::GetDriveInfo(std::string(1, static_cast<char>(drive + 64)) + ":\\", now);
    return now.BytesPerCluster > buffer;
}

// The surface test's worker: reads clusters 1 to n of the dialog's drive into SectorBuffer and
// shows its progress on the dialog. It ends after cluster n, or before the next cluster once the
// start button reads idle again (the stop request wins over the clusters still to read), or at a
// cluster it could not read for another reason than the medium's surface, which it then tells: the
// medium's clusters have grown beyond the buffer, or the system cannot address the cluster.
class Testovanie {
  public:
    Testovanie(TForm2& dialog, std::uint8_t drive, std::uint64_t clusters)
        : dialog_(dialog), drive_(drive), clusters_(clusters) {}

    void Execute() {
        int shown = 0;
        int endText = 0;
        std::uint64_t endedAt = 0;
        for (std::uint64_t c = 1; c <= clusters_; ++c) {
            if (dialog_.idle()) break;
            const disk::ClusterRead read = disk::ReadClusterOf(drive_, c, SectorBuffer.data(), SectorBuffer.size());
            // A cluster the system cannot address was not read at all: it says nothing of the
            // medium's surface, and neither would the clusters after it.
            if (read == disk::ClusterRead::OutOfReach) {
                endText = lang::ClusterOutOfReach;
                endedAt = c;
                break;
            }
            if (read == disk::ClusterRead::Failed) {
                // Nor was a cluster that no longer fits the buffer.
                if (outgrown(drive_, SectorBuffer.size())) {
                    endText = lang::MediumChangedInTest;
                    break;
                }
                TestErrorFound = 1;
                vcl::Queue([d = &dialog_] { d->drawStatus(LangTexts[lang::UnreadableCluster]); });
            }
            if (c % 20 == 0)
                vcl::Queue([d = &dialog_, c] {
                    d->Label1->setCaption(LangTexts[lang::CounterPrefix] + std::to_string(c));
                });
            // The gauge moves in whole percent: only a change of it is carried to the dialog.
            const int percent = static_cast<int>(std::lround(static_cast<double>(c) / clusters_ * 100));
            if (percent != shown) {
                shown = percent;
                vcl::Queue([d = &dialog_, percent] { d->ProgressBar1->setPosition(percent); });
            }
        }
        vcl::Queue([d = &dialog_] {
            d->SpeedButton1->setCaption(LangTexts[lang::TestStart]);
            d->ProgressBar1->setPosition(0);
            d->Label1->setCaption(LangTexts[lang::CounterPrefix]);
            d->SpeedButton2->setEnabled(true);
            workerRunning = false;
        });
        if (endText != 0)
            vcl::Queue([endText, endedAt] {
                const std::string& text = LangTexts[endText];
                tell(endText == lang::ClusterOutOfReach ? FillIn(text, std::to_string(endedAt), "") : text);
            });
    }

  private:
    TForm2& dialog_;
    std::uint8_t drive_;
    std::uint64_t clusters_;
};

// True when a record of the damaged-media list names the medium; the list is opened as it is,
// read-only attribute and all.
bool listed(std::uint32_t serial) {
    return !ScanForMedium(DriveFile, serial, [](const TDriveRecord&) { return false; });
}

} // namespace

void checkni(TForm2& dialog, vcl::TForm& mainWindow) {
    if (running9x()) {
        tell(lang::RefusedOn9x);
        return;
    }
    dialog.setUpAsDiskTest();
    dialog.setBounds(mainWindow.left() + mainWindow.width() / 2 - dialog.width() / 2, mainWindow.top() + 100,
                     dialog.width(), dialog.height());
    dialog.ShowModal();
}

void TForm2::setUpAsDiskTest() {
    DirectoryListBox1->setVisible(false);
    ProgressBar1->setVisible(true);
    SpeedButton1->setCaption(LangTexts[lang::TestStart]);
    SpeedButton1->OnClick = [this](vcl::TObject* s) { testuj(s); };
    Label1->setCaption(LangTexts[lang::CounterPrefix]);
}

char TForm2::driveLetter() const {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(DriveComboBox1->drive())));
}

void TForm2::backToIdle() {
    SpeedButton2->setEnabled(true);
    SpeedButton1->setCaption(LangTexts[lang::TestStart]);
}

void TForm2::testuj(vcl::TObject*) {
    if (SpeedButton1->caption() != LangTexts[lang::TestStart]) {
        SpeedButton1->setCaption(LangTexts[lang::TestStart]); // the stop request
        return;
    }
    if (workerRunning) return; // stopping: the worker is finishing its cluster
    SpeedButton1->setCaption(LangTexts[lang::TestStop]);
    SpeedButton2->setEnabled(false);
    const char letter = driveLetter();
    disk::GetDriveInfo(std::string(1, letter) + ":\\", DriveInfo);
    if (DriveInfo == disk::TDriveInfo{}) {
        tell(lang::TestNoMedium);
        backToIdle();
        return;
    }
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    bool goOn = true;
    try {
        goOn = ScanForMedium(DriveFile, media.Serial,
                             [](const TDriveRecord&) { return ask(lang::ListedTestAnyway); });
    } catch (...) {
        backToIdle();
        throw;
    }
    if (!goOn) {
        backToIdle();
        return;
    }
    SectorBuffer.assign(DriveInfo.BytesPerCluster, 0);
    SectorBufferRead = false; // the sector page's sector is gone from it
    drawStatus(LangTexts[lang::TestStarted]);
    // The close button offers the medium of this test alone: what an earlier test of this
    // opening found belongs to a drive this one may not be.
    TestErrorFound = 0;
    testedDrive_ = letter;
    workerRunning = true;
    vcl::StartWorker([w = Testovanie(*this, static_cast<std::uint8_t>(letter - 64),
                                     DriveInfo.TotalClusters)]() mutable { w.Execute(); });
}

void TForm2::SpeedButton2Click(vcl::TObject*) {
    if (TestErrorFound == 1 && testedDrive_ != 0) {
        // The damaged-media list may be missing or refuse the record: that is told once, and the
        // dialog closes all the same, so the finding cannot hold it open.
        try {
            disk::TMediaIdentifier media;
            disk::GetMediaIdentifier(testedDrive_, media);
            if (listed(media.Serial)) {
                tell(lang::TestAlreadyListed);
            } else if (ask(lang::OfferToList)) {
                appendTestedMedium(testedDrive_);
                if (main_.openDamagedMediaPage) main_.openDamagedMediaPage();
            }
        } catch (const std::exception& error) {
            vcl::showException(error);
        }
    }
    Close();
}

void appendTestedMedium(char letter) {
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    TDriveRecord record;
    record.Serial = SerialText(media.Serial);
    record.VolumeLabel = media.VolumeName;
    DriveFile.reset();
    ClosingFile closing(DriveFile);
    DriveFile.seek(DriveFile.fileSize());
    DriveFile.write(record);
}

} // namespace engines
