#include "engines/CopyJobs.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/DamagedMedia.h"
#include "engines/EndOfJob.h"
#include "engines/Texts.h"
#include "os/Clock.h"
#include "os/FileNames.h"
#include "os/Files.h"
#include "os/Power.h"
#include "os/Seam.h"
#include "os/Volumes.h"
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FileCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/Lists.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace engines {

using app::LangTexts;

namespace {

// Set while a copy worker of this program runs; a new start waits for a stopped worker to finish
// its step and its end steps, so that two workers never share CopyJob and the buffers.
std::atomic<int> copyWorkers{0};

std::string lowerAtoZ(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::uint32_t serialOfVolume(const std::string& root) {
    auto identity = os::get<os::Volumes>().identity(root);
    return identity ? identity->serial : 0;
}

std::span<std::byte> bytesOf(std::vector<std::uint8_t>& v, std::size_t n) {
    return std::as_writable_bytes(std::span(v.data(), n));
}

std::atomic_ref<std::uint32_t> jobPosition() {
    return std::atomic_ref<std::uint32_t>(CopyJob.Position);
}

// Whether two names name one file: equal as the system folds letters, equal as full paths with
// their short names in long form, or, where both exist, one file by its volume and index. A copy
// from one to the other would empty its own source before reading it.
bool nameOneFile(const std::string& a, const std::string& b) {
    auto& names = os::get<os::FileNames>();
    if (names.sameName(a, b)) return true;
    if (names.sameName(names.longPath(names.fullPath(a)), names.longPath(names.fullPath(b)))) return true;
    auto first = names.identity(a), second = names.identity(b);
    return first && second && *first != os::FileIdentity{} && *first == *second;
}

// Whether the folder lies on the medium in drive `letter`: by its letter, or, where the system
// can say, by the volume that holds it (a SUBST or mapped letter of the same volume). A folder not
// made yet lies where its nearest existing parent lies.
bool folderOnMedium(const std::string& folder, char letter) {
    auto& names = os::get<os::FileNames>();
    std::string path = names.fullPath(folder);
    if (path.size() >= 2 && path[1] == ':' && std::toupper(static_cast<unsigned char>(path[0])) ==
                                                   std::toupper(static_cast<unsigned char>(letter)))
        return true;
    const auto medium = names.identity(std::string{letter, ':', '\\'});
    if (!medium || medium->volumeSerial == 0) return false;
    while (!path.empty()) {
        if (auto held = names.identity(path)) return held->volumeSerial == medium->volumeSerial;
        while (!path.empty() && path.back() == '\\')
            path.pop_back();
        auto slash = path.find_last_of('\\');
        if (slash == std::string::npos) break;
        path.erase(slash + 1);
    }
    return false;
}

} // namespace

void CopyJobs::waitForStoppedWorker() {
    while (copyWorkers.load() > 0) {
        vcl::runPostedCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CopyJobs::startWorker(std::function<void()> body) {
    ++copyWorkers;
    vcl::StartWorker([body = std::move(body)] {
        struct Done {
            ~Done() { --copyWorkers; }
        } done;
        body();
    });
}

// ---- protocol ----------------------------------------------------------------------------------

JobFlags::JobFlags(const JobWindow& w)
    : stop_(*w.start, [](const vcl::TControl& c) { return c.enabled(); }),
      paused_(*w.pause, [](const vcl::TControl& c) { return c.caption() != LangTexts[text::Pause]; }),
      idle_(*w.idle, [](const vcl::TControl& c) { return static_cast<const vcl::TPCheck&>(c).checked(); }) {}

CopyJobs::CopyJobs(JobWindow window) : window_(std::move(window)), flags_(window_) {}

bool MarkerSet() {
    return DriveRec.Note == ErrorMarker;
}
void SetMarker() {
    if (!MarkerSet()) DriveRec.Note = ErrorMarker;
}
void ClearMarker() {
    DriveRec.Note.clear();
}

bool CopyJobs::moveTicked() const {
    bool ticked = false;
    vcl::Synchronize([&] { ticked = window_.move->checked(); });
    return ticked;
}

bool CopyJobs::powerOffTicked() const {
    bool ticked = false;
    vcl::Synchronize([&] { ticked = window_.powerOff->checked(); });
    return ticked;
}

void CopyJobs::pauseOrContinue() {
    auto* pause = window_.pause;
    pause->setCaption(pause->caption() == LangTexts[text::Pause] ? LangTexts[text::Continue]
                                                                 : LangTexts[text::Pause]);
}

void CopyJobs::stopAndStore() {
    if (!window_.pause->enabled()) {
        vcl::MessageDlg(LangTexts[text::NoJobRunning], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    window_.start->setEnabled(true);
    window_.pause->setEnabled(false);
    if (!window_.wholeMediumPageShown()) {
        app::resetEX(JobFile.path());
        JobFile.reset();
        ClosingFile closing(JobFile);
        TCopyJob job = CopyJob;
        job.Position = jobPosition().load();
        JobFile.seek(JobFile.fileSize());
        JobFile.write(job);
    }
    window_.watcher->setEnabled(false);
    window_.unlockMenu();
}

// Warns for the damaged-media records that list the target's medium; false when the user
// answered No. The copy-files start asks once, the whole-medium start once per record.
bool CopyJobs::confirmTargetMedium(const std::string& target, bool askEveryRecord) {
    std::uint32_t serial = serialOfVolume(target.substr(0, 3));
    bool go = true;
    if (askEveryRecord) app::resetEX(DriveFile.path());
    ScanForMedium(DriveFile, serial, [&](const TDriveRecord&) {
        go = vcl::MessageDlg(LangTexts[text::TargetMediumListed], vcl::mtWarning, {vcl::mbYes, vcl::mbNo}) ==
             vcl::mrYes;
        return go && askEveryRecord;
    });
    return go;
}

void CopyJobs::startFile(bool resume) {
    waitForStoppedWorker();
    auto& files = os::get<os::Files>();
    auto* source = window_.source;
    auto* target = window_.target;
    if (resume) {
        source->setText(CopyJob.Source);
        target->setText(CopyJob.Target);
    }
    const std::string from = source->text(), to = target->text();
    if (nameOneFile(from, to)) {
        vcl::MessageDlg(LangTexts[text::SameSourceAndTarget], vcl::mtInformation, {vcl::mbOK});
        return;
    }

    bool veto = false;
    if (!files.fileExists(from)) {
        vcl::MessageDlg(LangTexts[text::SourceMissing], vcl::mtError, {vcl::mbOK});
        veto = true;
    }
    if (files.fileExists(to)) {
        if (vcl::MessageDlg(LangTexts[text::TargetExists], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) !=
            vcl::mrYes) {
            veto = true;
        } else if (!resume) {
            try {
                files.create(to);
            } catch (const os::InOutError&) {
                vcl::MessageDlg(LangTexts[text::TargetNotCreated], vcl::mtError, {vcl::mbOK});
                veto = true;
            }
        }
    }
    if (veto) return;

    std::uint64_t size = 0;
    {
        auto file = files.open(from, os::Access::Read);
        size = file->size();
    }
    // Positions and sizes of a job are 32-bit and its record stores them so; from 2 GiB on they
    // would wrap.
    if (size >= (std::uint64_t{1} << 31)) {
        vcl::MessageDlg(LangTexts[text::SourceTooLarge], vcl::mtError, {vcl::mbOK});
        return;
    }
    auto space = os::get<os::Volumes>().spaceInBytes(VolumeRootOf(to));
    std::uint64_t free = space ? space->availableToCaller : 0;
    if (size > free) {
        vcl::MessageDlg(LangTexts[text::NotEnoughSpace], vcl::mtError, {vcl::mbOK});
        return;
    }
    // A resume past the end of its source would copy nothing, count as complete and, with move
    // ticked, delete a source whose bytes the target does not hold.
    if (resume && CopyJob.Position > size) {
        vcl::MessageDlg(LangTexts[text::SourceShorterThanPosition], vcl::mtError, {vcl::mbOK});
        return;
    }

    if (!resume) CopyJob.Position = 0;
    if (!confirmTargetMedium(to, false)) return;
    CopyJob.Source = from;
    CopyJob.Target = to;

    window_.start->setEnabled(false);
    window_.pause->setEnabled(true);
    window_.lockMenu();

    app::resetEX(from);
    {
        auto file = files.open(from, os::Access::Read);
        size = file->size();
    }
    window_.sizeLine->setCaption(LangTexts[text::SourceSize] +
                                 FormatMegabytes(size, os::get<os::Clock>().decimalSeparator()) + " Mb");
    CopyJob.Size = static_cast<std::uint32_t>(size);

    ClearMarker();
    window_.watcher->setEnabled(true);
    if (CopyJob.Position == 0) {
        double now = os::get<os::Clock>().now();
        CopyJob.StartDate = std::floor(now);
        CopyJob.StartTime = now - std::floor(now);
    }
    startWorker([this] { KopirovanieEex(*this).Execute(); });
}

void CopyJobs::enterStartState() {
    window_.start->setEnabled(false);
    window_.pause->setEnabled(true);
    window_.lockMenu();
    ClearMarker();
    window_.watcher->setEnabled(true);
}

// ---- the block loop ------------------------------------------------------------------------

CopyJobs::LoopEnd CopyJobs::copyBlocks(os::File& source, os::File& target, std::uint64_t& position,
                                       std::uint64_t size, bool& applied) {
    auto& buffer = app::ReadBuffer;
    const std::size_t block = buffer.size();
    const auto& filler = app::Settings[0] == 3 ? app::PatternBlock : app::ZeroBlock;
    const auto fillerBytes = std::as_bytes(std::span(filler.data(), block));
    int shown = -1;
    while (position < size) {
        // The stop request wins over pause, so a paused job can always be stopped.
        if (flags_.stopRequested()) return LoopEnd::Stopped;
        bool ticked = flags_.idleTicked();
        if (ticked != applied) {
            os::get<os::Power>().setPriorityClass(ticked ? os::priority::Idle : os::priority::Normal);
            applied = ticked;
        }
        if (flags_.paused()) {
            // A paused job does no input or output; the short rest keeps it off the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        source.seek(position);
        auto read = source.tryRead(bytesOf(buffer, block));
        std::size_t n;
        if (!read) {
            SetMarker();
            target.write(fillerBytes);
            n = block;
        } else if (*read == 0) {
            // The source ended before its size: it shrank while it was copied. The bytes that
            // were there are copied; what is missing is reported like an unreadable block.
            SetMarker();
            return LoopEnd::Shortened;
        } else {
            n = *read;
            target.write(std::as_bytes(std::span(buffer.data(), n)));
        }
        position += n;
        jobPosition().store(static_cast<std::uint32_t>(position));
        int progress = ProgressOf(position, size);
        if (progress != shown) {
            shown = progress;
            vcl::Queue([gauge = window_.gauge, progress] { gauge->setProgress(progress); });
        }
    }
    return LoopEnd::Complete;
}

void CopyJobs::showEnd() {
    // The box is read once per job end: read again below, a tick or untick in between would have
    // the medium recorded by both the watcher and the worker, or by neither.
    powerOffAtEnd_ = powerOffTicked();
    const bool powerOffRoad = powerOffAtEnd_ && MarkerSet();
    vcl::Synchronize([&] {
        if (powerOffRoad) window_.watcher->setEnabled(false);
        window_.start->setEnabled(true);
        window_.pause->setEnabled(false);
        window_.pause->setCaption(LangTexts[text::Pause]);
        window_.unlockMenu();
    });
}

void CopyJobs::powerOffOption() {
    if (!powerOffAtEnd_) return;
    if (MarkerSet()) pridajzaznam(window_, DriveRec, CopyJob);
    vypniPC();
}

void CopyJobs::reportFailure(int textIndex, const std::string& reason) {
    std::string message = LangTexts[textIndex] + "\r\r" + reason;
    vcl::Queue([message] { vcl::MessageDlg(message, vcl::mtError, {vcl::mbOK}); });
}

void CopyJobs::endFailed(const std::string& message) {
    vcl::Synchronize([&] {
        window_.watcher->setEnabled(false);
        window_.start->setEnabled(true);
        window_.pause->setEnabled(false);
        window_.pause->setCaption(LangTexts[text::Pause]);
        window_.unlockMenu();
    });
    vcl::Queue([message] { vcl::MessageDlg(message, vcl::mtError, {vcl::mbOK}); });
}

// ---- single file -----------------------------------------------------------------------------

void KopirovanieEex::Execute() {
    bool applied = jobs_.flags().idleTicked();
    auto& files = os::get<os::Files>();
    CopyJobs::LoopEnd end;
    std::uint64_t position = jobPosition().load();
    const std::uint64_t size = CopyJob.Size;
    const std::string sourcePath = CopyJob.Source, targetPath = CopyJob.Target;
    try {
        auto source = files.open(sourcePath, os::Access::Read);
        if (!files.fileExists(targetPath)) files.create(targetPath);
        auto target = files.open(targetPath, os::Access::ReadWrite);
        if (position != 0) {
            source->seek(position);
            target->seek(position);
        }
        end = jobs_.copyBlocks(*source, *target, position, size, applied);
    } catch (const os::InOutError& error) {
        // What was written stays; the window stays running, so stop stores the job for a resume.
        jobs_.reportFailure(text::JobCannotGoOn, error.what());
        return;
    }
    jobs_.showEnd();
    if (end == CopyJobs::LoopEnd::Complete && jobs_.moveTicked()) files.deleteFile(sourcePath);
    jobs_.powerOffOption();
}

// ---- whole medium ------------------------------------------------------------------------------

std::string AddBackslash(const std::string& S) {
    return !S.empty() && S.back() == '\\' ? S : S + '\\';
}

bool IsDotDir(const std::string& Name) {
    return Name == "." || Name == "..";
}

namespace {

// The search's rule for the attributes a caller asks for: an entry with the hidden, system or
// folder attribute is returned only when that attribute is asked for.
bool accepted(std::uint32_t attributes, std::uint32_t asked) {
    constexpr std::uint32_t special = os::attr::Hidden | os::attr::System | os::attr::Directory;
    return (attributes & special & ~asked) == 0;
}

} // namespace

void ListFiles(const std::string& Dir, const std::string& mask, std::vector<std::string>& lines) {
    auto& files = os::get<os::Files>();
    const std::string D = AddBackslash(Dir);
    constexpr std::uint32_t everyFile =
        os::attr::ReadOnly | os::attr::Hidden | os::attr::System | os::attr::Archive;
    // A mask may list several patterns ("*.jpg;*.png"); each is searched in turn.
    std::size_t from = 0;
    while (from <= mask.size()) {
        std::size_t semicolon = mask.find(';', from);
        std::string pattern =
            mask.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
        from = semicolon == std::string::npos ? mask.size() + 1 : semicolon + 1;
        if (pattern.empty()) continue;
        for (const auto& entry : files.search(D + pattern))
            if (!(entry.attributes & os::attr::Directory) && accepted(entry.attributes, everyFile))
                lines.push_back(lowerAtoZ(D + entry.name));
    }
    for (const auto& entry : files.search(D + "*.*"))
        if ((entry.attributes & os::attr::Directory) && accepted(entry.attributes, os::attr::Directory) &&
            !IsDotDir(entry.name))
            ListFiles(D + entry.name, mask, lines);
}

void CopyJobs::startMedium() {
    waitForStoppedWorker();
    auto& files = os::get<os::Files>();
    const std::string target = window_.target->text();
    if (target.empty()) {
        vcl::MessageDlg(LangTexts[text::EnterTargetFolder], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    if (target.back() != '\\') {
        vcl::MessageDlg(LangTexts[text::FolderNeedsBackslash], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // A target on the medium being copied would have every file created anew, emptied, before it
    // is read; the probe would already write to it.
    if (folderOnMedium(target, window_.drive->drive())) {
        vcl::MessageDlg(LangTexts[text::TargetOnSourceMedium], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // A mask is a file pattern: a folder part would list files under a folder other than the
    // one they are written below.
    const std::string mask = window_.filter->mask();
    if (mask.find_first_of("\\/:") != std::string::npos) {
        vcl::MessageDlg(LangTexts[text::MaskWithFolder], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // The probe must never cost the user a file called "a": when one is there, its own
    // writability is the answer, and it is left as it is.
    const std::string probe = target + "a";
    bool writable;
    if (files.fileExists(probe)) {
        auto attributes = files.attributes(probe);
        writable = attributes && !(*attributes & os::attr::ReadOnly);
        if (writable) {
            try {
                files.open(probe, os::Access::ReadWrite);
            } catch (const os::InOutError&) {
                writable = false;
            }
        }
    } else {
        try {
            files.create(probe);
            writable = true;
        } catch (const os::InOutError&) {
            writable = false;
        }
        if (writable) files.deleteFile(probe);
    }
    if (!writable) {
        vcl::MessageDlg(LangTexts[text::FolderNotWritable], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    if (!confirmTargetMedium(target, true)) return;

    window_.outline->setDrive(window_.drive->drive());
    const std::string root = window_.outline->directory();

    std::vector<std::string> lines;
    vcl::Application->setCursor(vcl::crHourGlass);
    window_.files->clearItems();
    try {
        ListFiles(root, mask, lines);
    } catch (...) {
        vcl::Application->setCursor(vcl::crDefault);
        throw;
    }
    for (const auto& line : lines)
        window_.files->addItem(line);
    vcl::Application->setCursor(vcl::crDefault);
    if (lines.empty()) {
        vcl::MessageDlg(LangTexts[text::NoFilesFound], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    enterStartState();
    startWorker([this] { MediumEx(*this).Execute(); });
}

void MediumEx::Execute() {
    const JobWindow& w = jobs_.window();
    auto& files = os::get<os::Files>();
    std::string base;
    std::vector<std::string> lines;
    vcl::Synchronize([&] {
        base = w.target->text();
        lines = w.files->items();
    });
    bool applied = jobs_.flags().idleTicked();
    for (const std::string& line : lines) {
        // A stop ends the list: the files not reached are not copied.
        if (jobs_.flags().stopRequested()) break;
        const std::string targetPath = base + (line.size() > 3 ? line.substr(3) : std::string());
        vcl::Synchronize([&] {
            if (w.menuButton->enabled()) w.lockMenu();
            w.source->setText(line);
            w.target->setText(targetPath);
        });
        CopyJobs::LoopEnd end;
        try {
            auto slash = targetPath.find_last_of('\\');
            if (slash != std::string::npos) os::ForceDirectories(files, targetPath.substr(0, slash));
            CopyJob.Source = line;
            CopyJob.Target = targetPath;
            jobPosition().store(0);
            std::uint64_t size;
            {
                auto measured = files.open(line, os::Access::Read);
                size = measured->size();
            }
            CopyJob.Size = static_cast<std::uint32_t>(size);
            auto source = files.open(line, os::Access::Read);
            auto target = files.create(targetPath);
            std::uint64_t position = 0;
            end = jobs_.copyBlocks(*source, *target, position, size, applied);
        } catch (const os::InOutError& error) {
            jobs_.reportFailure(text::MediumCopyCannotGoOn, error.what());
            return;
        }
        if (end == CopyJobs::LoopEnd::Complete && jobs_.moveTicked()) files.deleteFile(line);
        if (end == CopyJobs::LoopEnd::Stopped) break;
    }
    if (MarkerSet()) CopyJob.Source = lines.front();
    vcl::Synchronize([&] { w.target->setText(""); });
    jobs_.showEnd();
    jobs_.powerOffOption();
}

// ---- small helpers -----------------------------------------------------------------------------

std::string VolumeRootOf(const std::string& path) {
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return std::string{static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))), ':', '\\'};
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
        auto server = path.find('\\', 2);
        if (server != std::string::npos) {
            auto share = path.find('\\', server + 1);
            return (share == std::string::npos ? path : path.substr(0, share)) + '\\';
        }
    }
    std::string current = os::get<os::Files>().currentDirectory();
    return current.empty() || current == path ? std::string() : VolumeRootOf(current);
}

std::string FormatMegabytes(std::uint64_t bytes, char decimal) {
    double mb = static_cast<double>(bytes) / 1048576.0;
    if (mb == 0) return std::string("0") + decimal + "00";
    // Two significant digits first, as the number format's precision takes them.
    int exponent = static_cast<int>(std::floor(std::log10(mb)));
    double scale = std::pow(10.0, exponent - 1);
    double rounded = std::round(mb / scale) * scale;
    exponent = static_cast<int>(std::floor(std::log10(rounded)));
    char text[32];
    if (exponent >= 2) {
        double mantissa = rounded / std::pow(10.0, exponent);
        int tenths = static_cast<int>(std::lround(mantissa * 10)) % 10;
        if (tenths == 0)
            std::snprintf(text, sizeof text, "%dE%02d", static_cast<int>(std::lround(mantissa)), exponent);
        else
            std::snprintf(text, sizeof text, "%.1fE%02d", mantissa, exponent);
    } else {
        std::snprintf(text, sizeof text, "%.2f", rounded);
    }
    std::string shown = text; // printed in the C locale, with a point
    std::replace(shown.begin(), shown.end(), '.', decimal);
    return shown;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string FillIn(std::string text, const std::string& first, const std::string& second) {
    for (auto [place, value] : {std::pair{"%1", &first}, std::pair{"%2", &second}})
        for (auto at = text.find(place); at != std::string::npos; at = text.find(place, at + value->size()))
            text.replace(at, 2, *value);
    return text;
}

int ProgressOf(std::uint64_t position, std::uint64_t size) {
    if (size == 0) return 0;
    // In whole numbers, as it is worked out after every block: rounded to the nearest, halves
    // to even, as the default rounding of the exact quotient.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(position) * 100;
    auto whole = static_cast<std::uint64_t>(scaled / size);
    const auto rest = static_cast<std::uint64_t>(scaled % size);
    if (rest > size - rest || (rest == size - rest && (whole & 1))) ++whole;
    return static_cast<int>(whole);
}

} // namespace engines
