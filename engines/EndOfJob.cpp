/*
 * Runs the end of a copy job on the main window's side. WatchJobEnd runs on each watcher tick and
 * acts once the pause button is disabled. It then switches the watcher off, shows JobSummary's
 * text if that box is ticked, and calls offerToAdd when the error marker is set. NoteEndedMedium
 * runs earlier, on the worker's side, and records the source volume's identity. offerToAdd prefers
 * that identity to the drive's current record when their serials differ. vypniPC powers the
 * computer off, and ExcludeOther keeps two option boxes from both being ticked.
 */
#include "engines/EndOfJob.h"

#include "app/Program.h"
#include "disk/RawDiskAccess.h"
#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "engines/DamagedMedia.h"
#include "engines/DriveRecord.h"
#include "engines/JobWindow.h"
#include "lang/Index.h"
#include "os/Clock.h"
#include "os/Power.h"
#include "os/Seam.h"
#include "os/Volumes.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"

#include <cctype>
#include <optional>

namespace engines {

using app::LangTexts;

std::string JobSummary() {
    auto& clock = os::get<os::Clock>();
    double now = clock.now();
    const std::string lines[] = {
        LangTexts[lang::SummaryHeading],
        "",
        LangTexts[lang::SummarySource] + EndedJob.Source.str(),
        LangTexts[lang::SummaryTarget] + EndedJob.Target.str(),
        LangTexts[lang::SummarySize] + std::to_string(EndedJob.Size),
        LangTexts[lang::SummaryStarted] + clock.shortDate(EndedJob.StartDate) + ", " +
            clock.longTime(EndedJob.StartTime),
        LangTexts[lang::SummaryFinished] + clock.shortDate(now) + ", " + clock.longTime(now),
    };
    // Each later line gets a "\r" in front of it, so lines are separated by exactly one "\r" with
    // none at either end; the second line is empty, which leaves a blank line under the heading.
    std::string summary = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i)
        summary += "\r" + lines[i];
    return summary;
}

namespace {

// The medium the ended job read, as NoteEndedMedium took it (the watcher's thread only reads it
// after the worker's end steps).
std::optional<os::VolumeIdentity> endedMedium;

char sourceLetter(const std::string& source) {
    return PassThroughScratch(source.empty() ? ' ' : source[0], true);
}

void offerToAdd(const JobWindow& window) {
    window.watcher->setEnabled(false);
    // Once the marker is cleared, a later tick does not find MarkerSet true, so the offer is made
    // once for each ended job. It also empties DriveRec's note before the append below.
    ClearMarker();
    TDriveRecord record = RecordOfDrive(sourceLetter(EndedJob.Source.str()), "");
    // Another medium put in under the letter since the job ended is not the one it read: the
    // offer names the one it read.
    if (endedMedium && SerialText(endedMedium->serial) != record.Serial.str()) {
        record.Serial = SerialText(endedMedium->serial);
        record.VolumeLabel = endedMedium->label.empty() ? LangTexts[lang::NoLabel] : endedMedium->label;
    }
    DriveRec.Serial = record.Serial;
    bool listed = false;
    // A serial of "0" means the drive is not ready. Setting listed skips the scan and the append,
    // and the function then leaves through the already-listed branch.
    if (DriveRec.Serial == "0") {
        vcl::MessageDlg(LangTexts[lang::MediumNotIdentified], vcl::mtInformation, {vcl::mbOK});
        listed = true;
    }
    DriveRec.VolumeLabel = record.VolumeLabel;
    if (!listed) {
        app::resetEX(DriveFile.path());
        DriveFile.reset();
        ClosingFile closing(DriveFile);
        // Records are read into their own buffer, so DriveRec keeps the serial and label set
        // above. The scan runs to the end even after a match.
        TDriveRecord each;
        while (!DriveFile.eof()) {
            DriveFile.read(each);
            if (each.Serial == DriveRec.Serial.str()) listed = true;
        }
    }
    if (listed) {
        vcl::MessageDlg(LangTexts[lang::AlreadyListed], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    if (vcl::MessageDlg(LangTexts[lang::AddDamagedMedium], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) !=
        vcl::mrYes)
        return;
    app::resetEX(DriveFile.path());
    DriveFile.reset();
    ClosingFile closing(DriveFile);
    // Seeking to the file's size and then writing appends, so the list keeps records in the order
    // they were added.
    DriveFile.seek(DriveFile.fileSize());
    DriveFile.write(DriveRec); // its note was cleared with the marker
}

} // namespace

void NoteEndedMedium(const std::string& source) {
    // Asked without writing to the medium (a full or pulled one must not end the worker here).
    const char letter = source.empty() ? 0 : source[0];
    // The char is cast to unsigned char because isalpha on a negative char is undefined. A source
    // that does not begin with a letter, for example an empty one, yields nullopt, and offerToAdd
    // then uses the drive's current record. For "E:\data" the identity of "E:\" is taken.
    endedMedium = std::isalpha(static_cast<unsigned char>(letter))
                      ? os::get<os::Volumes>().identity(std::string{letter, ':', '\\'})
                      : std::nullopt;
}

void WatchJobEnd(const JobWindow& window) {
    bool ended = !window.pause->enabled();
    if (ended) window.watcher->setEnabled(false);
    if (ended && window.summary->checked()) {
        // The box is unticked before the dialog opens, so this ended job's summary is shown only
        // once.
        window.summary->setChecked(false);
        vcl::MessageDlg(JobSummary(), vcl::mtInformation, {vcl::mbOK});
    }
    if (ended && MarkerSet()) offerToAdd(window);
}

void vypniPC() {
    disk::TWinVersion version;
    disk::GetWinVersion(version);
    auto& power = os::get<os::Power>();
    // Only the "NT" platform needs the privilege. If enabling it fails, the function returns
    // without powering off and without any message.
    if (version.Platform == "NT" && !power.enableShutdownPrivilege()) return;
    power.powerOff();
}

void ExcludeOther(vcl::TPCheck& pressed, vcl::TPCheck& other) {
    // Only the other box is changed; the pressed box keeps whatever state its own click gave it.
    if (pressed.checked() && other.checked()) other.setChecked(false);
}

} // namespace engines
