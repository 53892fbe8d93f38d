// What the pages show in their lists: the page title, the lines of the job list and of the
// damaged-media list, and the audio page's disc check.
#include "audio/CDRIP.h"
#include "disk/RawDiskAccess.h"
#include "engines/CurrentDriveInfo.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Pages.h"

namespace shell {

std::string PageTitle(const std::string& caption) {
    std::string title = caption;
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

std::string JobLine(const engines::TCopyJob& job) {
    const std::string& source = job.Source;
    const std::string& target = job.Target;
    if (engines::IsDriveSide(job.Target)) return source + " -> " + LangTexts[154] + target[0];
    if (engines::IsDriveSide(job.Source)) return LangTexts[140] + source[0] + " -> " + target;
    return source + " -> " + target;
}

std::string DriveLine(const engines::TDriveRecord& record) {
    return record.VolumeLabel.str() + "(" + record.Serial.str() + ")";
}

namespace {

// The drive letter of the drive box's text, as the page takes it: through the scratch file
// ProgramDir + "\temp", written whole and read back as one character, then deleted. An empty
// text reads back the end-of-file character.
char driveLetterThroughScratch(const std::string& text) {
    const std::string scratch = ProgramDir + "\\temp";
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

void DiscCheck(TForm1& form, const TrackLineFormat& lineOf) {
    const audio::TTrackList& tracks = form.CDRIP1->Tracks;
    if (tracks.Count() == 0) {
        vcl::MessageDlg(LangTexts[79], vcl::mtConfirmation, {vcl::mbOK});
        return;
    }
    engines::DriveInfo = {};
    disk::GetDriveInfo(form.ComboBox1->text(), engines::DriveInfo);
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(driveLetterThroughScratch(form.ComboBox1->text()), media);
    if (tracks.Objects(0).TrackType == "Audio" || media.VolumeName == "Audio CD") {
        for (std::size_t i = 0; i < tracks.Count(); ++i)
            form.CheckListBox1->addItem(lineOf(i + 1, tracks.Strings(i)));
    } else {
        vcl::MessageDlg(LangTexts[77], vcl::mtInformation, {vcl::mbOK});
    }
}

} // namespace shell
