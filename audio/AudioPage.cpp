#include "audio/AudioPage.h"

#include "app/Program.h"
#include "audio/CDRIP.h"
#include "audio/ID3Tag.h"
#include "audio/Id3Form.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"

namespace audio {

namespace {

constexpr int kIdleListHeight = 129;
constexpr int kRipListHeight = 80;
constexpr std::size_t kNameLimit = 255;

// The drive letter of the drive box's text, as the page takes it: through the scratch file
// ProgramDir + "\temp", written whole and read back as one character, then deleted. An empty
// text reads back the end-of-file character.
char driveLetterThroughScratch(const std::string& text) {
    const std::string scratch = app::ProgramDir + "\\temp";
    {
        os::TextWriter out(scratch);
        out.write(text);
    }
    int ch;
    {
        os::TextReader in(scratch);
        ch = in.get();
    }
    os::get<os::Files>().deleteFile(scratch);
    return ch < 0 ? '\x1A' : static_cast<char>(ch);
}

} // namespace

std::string AudioPage::PlainLine(std::size_t, const std::string& ripperLine) {
    return ripperLine;
}

std::string AudioPage::TitledLine(std::size_t n, const std::string& ripperLine) {
    return ripperLine + " - " + (n < TagTable.size() ? TagTable[n].Title : std::string());
}

void AudioPage::readDrive() {
    *c_.DriveInfo = {};
    disk::GetDriveInfo(c_.ComboBox1->text(), *c_.DriveInfo);
}

void AudioPage::DiscCheck(const TrackLineFormat& lineOf, bool readDriveFirst) {
    disk::TMediaIdentifier media;
    auto readState = [&] {
        readDrive();
        disk::GetMediaIdentifier(driveLetterThroughScratch(c_.ComboBox1->text()), media);
    };
    if (readDriveFirst) readState();
    const TTrackList& tracks = c_.CDRIP1->Tracks;
    if (tracks.Count() == 0) {
        vcl::MessageDlg(app::LangTexts[lang::NoTracks], vcl::mtConfirmation, {vcl::mbOK});
        return;
    }
    if (!readDriveFirst) readState();
    if (tracks.Objects(0).TrackType == "Audio" || media.VolumeName == "Audio CD") {
        for (std::size_t i = 0; i < tracks.Count(); ++i)
            c_.CheckListBox1->addItem(lineOf(i + 1, tracks.Strings(i)));
    } else {
        vcl::MessageDlg(app::LangTexts[lang::NotAudioCd], vcl::mtInformation, {vcl::mbOK});
    }
}

void AudioPage::ComboBox1Change() {
    c_.CheckListBox1->clearItems();
    TCDRIP& ripper = *c_.CDRIP1;
    ripper.Tracks.Clear();
    const std::int32_t index = c_.ComboBox1->itemIndex();
    // The drives' order in the box, by letter, is the library's drive order. Choosing the
    // active drive again still reads its disc afresh.
    if (index == ripper.CDRomNum())
        ripper.ReadToc();
    else
        ripper.SetCDRomNum(index);
    ripper.ApplyParameters();
    DiscCheck(TitledLine, true);
}

void AudioPage::lock() {
    c_.SpeedButton16->setEnabled(false);
    c_.SpeedButton17->setEnabled(true);
    for (vcl::TControl* control :
         std::initializer_list<vcl::TControl*>{c_.SpeedButton23, c_.CheckListBox1, c_.ComboBox1, c_.Edit1})
        control->setEnabled(false);
    c_.znemozni();
    c_.CheckListBox1->setHeight(kRipListHeight);
    c_.Gauge1->show();
}

void AudioPage::unlock() {
    c_.SpeedButton17->setEnabled(false);
    for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{
             c_.SpeedButton16, c_.SpeedButton23, c_.CheckListBox1, c_.ComboBox1, c_.Edit1})
        control->setEnabled(true);
    c_.CheckListBox1->setHeight(kIdleListHeight);
    c_.Gauge1->hide();
    c_.umozni();
}

void AudioPage::SpeedButton16Click() {
    // The stop button enables this one while the stopped track is still being completed; the
    // ripper serves one rip at a time.
    if (ripping_) return;
    const std::string folder = c_.Edit1->text();
    if (folder.empty()) {
        vcl::MessageDlg(app::LangTexts[lang::NoTargetFolder], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    lock();
    ripping_ = true;
    stopped_ = false;
    struct Unlock {
        AudioPage& page;
        ~Unlock() {
            page.ripping_ = false;
            page.unlock();
        }
    } unlockAtEnd{*this};
    for (int n = 1; n <= c_.CheckListBox1->count() && !stopped_; ++n) {
        if (!c_.CheckListBox1->checked(n - 1)) continue;
        const std::string name = folder + "\\" + std::to_string(n) + ".mp3";
        c_.CDRIP1->RipTrack(n, name);
        WriteID3Tag(name.substr(0, kNameLimit), static_cast<std::uint8_t>(n));
    }
}

void AudioPage::SpeedButton17Click() {
    c_.CDRIP1->StopRipping();
    stopped_ = true;
    c_.SpeedButton17->setEnabled(false);
    for (vcl::TControl* control :
         std::initializer_list<vcl::TControl*>{c_.SpeedButton16, c_.SpeedButton23, c_.CheckListBox1})
        control->setEnabled(true);
    c_.CheckListBox1->setHeight(kIdleListHeight);
    c_.Gauge1->hide();
}

void AudioPage::CDRIP1BeginTrack(std::uint16_t TrackNum) {
    c_.Label4->setCaption(app::LangTexts[lang::RippingTrack] + std::to_string(TrackNum));
}

void AudioPage::CDRIP1Progress(std::uint16_t PercentComplete) {
    c_.Gauge1->setProgress(PercentComplete);
}

void AudioPage::CheckListBox1MouseDown(vcl::TShiftState Shift) {
    // A right press does not select; a left click at the cursor does, before the popup opens.
    if (Shift.contains(vcl::ssRight)) vcl::backend().clickAtCursor();
}

void AudioPage::i1Click() {
    for (int line = 0; line < c_.CheckListBox1->count(); ++line)
        c_.CheckListBox1->setChecked(line, true);
}

void AudioPage::i2Click() {
    const int selected = c_.CheckListBox1->itemIndex();
    if (selected >= 0) CurrentTagTrack = static_cast<std::uint8_t>(selected + 1);
    if (CurrentTagTrack == 0) {
        // No line was ever chosen: there is no record to edit.
        vcl::MessageDlg(app::LangTexts[lang::NoTagLine], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    Tid3form* dialog = c_.TagDialog ? c_.TagDialog() : nullptr;
    if (!dialog) return;
    dialog->setBounds(c_.Form->left() + 10, c_.Form->top() + 10, dialog->width(), dialog->height());
    dialog->ShowModal();
}

} // namespace audio
