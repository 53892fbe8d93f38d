// What the pages show in their lists: the page title, the lines of the job list and of the
// damaged-media list, and the audio page's disc check.
#include "audio/AudioPage.h"
#include "lang/Index.h"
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
    if (engines::IsDriveSide(job.Target)) return source + " -> " + LangTexts[lang::DriveAsTarget] + target[0];
    if (engines::IsDriveSide(job.Source)) return LangTexts[lang::DriveAsSource] + source[0] + " -> " + target;
    return source + " -> " + target;
}

std::string DriveLine(const engines::TDriveRecord& record) {
    return record.VolumeLabel.str() + "(" + record.Serial.str() + ")";
}

void DiscCheck(TForm1& form, const TrackLineFormat& lineOf) {
    form.audioPage().DiscCheck(lineOf);
}

} // namespace shell
