#include "engines/CopyJobs.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/DamagedMedia.h"
#include "engines/EndOfJob.h"
#include "engines/Sides.h"
#include "lang/Index.h"
#include "os/Clock.h"
#include "os/FileNames.h"
#include "os/Files.h"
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

} // namespace

void CopyJobs::waitForStoppedWorker() {
    while (copyWorkers.load() > 0) {
        vcl::runPostedCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CopyJobs::startWorker(std::function<void()> body) {
    workerInStep_ = true;
    stopWaiting_ = storeAtEnd_ = false;
    keptFiller_ = keptChanged_ = 0;
    reached_.store(CopyJob.Position);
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
      paused_(*w.pause, [](const vcl::TControl& c) { return c.caption() != LangTexts[lang::Pause]; }),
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
    pause->setCaption(pause->caption() == LangTexts[lang::Pause] ? LangTexts[lang::Continue]
                                                                 : LangTexts[lang::Pause]);
}

void CopyJobs::stopAndStore() {
    if (!window_.pause->enabled()) {
        vcl::MessageDlg(LangTexts[lang::NoJobRunning], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    const bool store = !window_.wholeMediumPageShown();
    if (!workerInStep_) {
        // The worker has left already (it could not go on). A list that cannot take the job (a
        // full disk, a file that cannot be written) is told, and the window is left all the
        // same: a job that could never be stored would keep the menu locked for good.
        if (store) storeJobOrSay();
        window_.start->setEnabled(true);
        window_.pause->setEnabled(false);
        // The worker's end steps, which it never ran, put the caption back: else the next job
        // would begin paused.
        window_.pause->setCaption(LangTexts[lang::Pause]);
        window_.watcher->setEnabled(false);
        window_.unlockMenu();
        return;
    }
    // The worker may still be inside its step (a slow read of a damaged block): the job is
    // stored as it stood at this moment, but only once the worker has left the step and handed
    // its job back, and until then the menu stays locked, so that no page loads, saves or
    // continues a job meanwhile. The target then holds at least the point stored.
    window_.start->setEnabled(true);
    window_.pause->setEnabled(false);
    stopWaiting_ = true;
    storeAtEnd_ = store;
    stopPosition_ = reached_.load(std::memory_order_acquire);
    window_.watcher->setEnabled(false);
}

void CopyJobs::storeJob() {
    app::resetEX(JobFile.path());
    JobFile.reset();
    ClosingFile closing(JobFile);
    JobFile.seek(JobFile.fileSize());
    JobFile.write(CopyJob);
}

bool CopyJobs::storeJobOrSay() {
    try {
        storeJob();
        return true;
    } catch (const std::exception& error) {
        vcl::MessageDlg(LangTexts[lang::JobNotStored] + "\r\r" + error.what(), vcl::mtError, {vcl::mbOK});
        return false;
    }
}

void CopyJobs::keepMovedSource() {
    compared_.reset();
    ++keptChanged_;
}

void CopyJobs::sayKeptSources(bool beforeEnd) {
    if (keptFiller_ == 0 && keptChanged_ == 0) return;
    const std::string message =
        FillIn(LangTexts[lang::MoveKeptSources], std::to_string(keptFiller_), std::to_string(keptChanged_));
    keptFiller_ = keptChanged_ = 0;
    // Before the end steps, the window still runs: the watcher's summary and offer come only
    // after this box was answered, never over it. On the power-off road nobody waits for the
    // box, and the computer must go off: it is only put up, for when it stays on after all.
    if (beforeEnd && !powerOffTicked())
        vcl::Synchronize([&] { vcl::MessageDlg(message, vcl::mtInformation, {vcl::mbOK}); });
    else
        vcl::Queue([message] { vcl::MessageDlg(message, vcl::mtInformation, {vcl::mbOK}); });
}

bool CopyJobs::handBack(const TCopyJob& job) {
    CopyJob = job;
    workerInStep_ = false;
    if (!stopWaiting_) return false;
    stopWaiting_ = false;
    if (storeAtEnd_) {
        storeAtEnd_ = false;
        CopyJob.Position = stopPosition_;
        storeJobOrSay();
    }
    return true;
}

// Warns for the damaged-media records that list the target's medium; false when the user
// answered No. The copy-files start asks once, the whole-medium start once per record.
bool CopyJobs::confirmTargetMedium(const std::string& target, bool askEveryRecord) {
    std::uint32_t serial = serialOfVolume(target.substr(0, 3));
    bool go = true;
    if (askEveryRecord) app::resetEX(DriveFile.path());
    ScanForMedium(DriveFile, serial, [&](const TDriveRecord&) {
        go = vcl::MessageDlg(LangTexts[lang::TargetMediumListed], vcl::mtWarning, {vcl::mbYes, vcl::mbNo}) ==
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
    // Each side is resolved once, here: every check below and the worker go by the full paths,
    // and the job stores them, so that a resume means the same files whatever folder is current
    // then.
    const FileSide from = ResolveFile(source->text()), to = ResolveFile(target->text());
    if (NameOneFile(from.path, to.path)) {
        vcl::MessageDlg(LangTexts[lang::SameSourceAndTarget], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    for (const FileSide* side : {&from, &to})
        if (!FitsRecord(side->path)) {
            vcl::MessageDlg(FillIn(LangTexts[lang::NameTooLong], side->path, ""), vcl::mtError, {vcl::mbOK});
            return;
        }

    bool veto = false;
    if (!files.fileExists(from.path)) {
        vcl::MessageDlg(LangTexts[lang::SourceMissing], vcl::mtError, {vcl::mbOK});
        veto = true;
    }
    const bool targetExists = files.fileExists(to.path);
    if (targetExists && vcl::MessageDlg(LangTexts[lang::TargetExists], vcl::mtConfirmation,
                                        {vcl::mbYes, vcl::mbNo}) != vcl::mrYes)
        veto = true;
    if (veto) return;

    std::uint64_t size = 0;
    {
        auto file = files.open(from.path, os::Access::Read);
        size = file->size();
    }
    // Positions and sizes of a job are 32-bit and its record stores them so; from 2 GiB on they
    // would wrap. The target's volume must have room for the source.
    const auto refusedSize = [&](std::uint64_t n) {
        if (n >= (std::uint64_t{1} << 31)) {
            vcl::MessageDlg(LangTexts[lang::SourceTooLarge], vcl::mtError, {vcl::mbOK});
            return true;
        }
        auto space = os::get<os::Volumes>().spaceInBytes(VolumeRootOf(to.path));
        if (n > (space ? space->availableToCaller : 0)) {
            vcl::MessageDlg(LangTexts[lang::NotEnoughSpace], vcl::mtError, {vcl::mbOK});
            return true;
        }
        return false;
    };
    if (refusedSize(size)) return;
    // A resume past the end of its source would copy nothing, count as complete and, with move
    // ticked, delete a source whose bytes the target does not hold. A job whose last block was
    // unreadable stands less than a block (of any of the three sizes, which may have changed
    // since) past the end of its source as the job measured it, its copy longer by the tail of
    // its filler block: it goes on from that end, so that bytes a source that grew since has
    // there are copied and not kept as filler, and no byte the job read is read again.
    constexpr std::uint32_t largestBlock = app::BlockSizes.back();
    const bool pastItsFiller = resume && CopyJob.Position > CopyJob.Size &&
                               CopyJob.Position - CopyJob.Size < largestBlock && size >= CopyJob.Size;
    // A point further past the job's own size than a filler block reaches was never left by a
    // run: its target holds bytes between the two that are no copy of the source.
    if (resume && (CopyJob.Position > size || CopyJob.Position > CopyJob.Size) && !pastItsFiller) {
        vcl::MessageDlg(LangTexts[lang::SourceShorterThanPosition], vcl::mtError, {vcl::mbOK});
        return;
    }
    if (!confirmTargetMedium(to.path, false)) return;
    // The questions waited for the user, who may meanwhile have given a letter another meaning
    // (a SUBST made anew, a medium changed): the answers were about the files resolved before
    // them. A side that names another file now is checked and asked about anew, so that a
    // target that has come to name the source is refused before it is emptied or written.
    if (ResolveFile(source->text()) != from || ResolveFile(target->text()) != to) {
        startFile(resume);
        return;
    }
    // The source is measured once more, for the job the worker copies to that size. The
    // questions waited for the user: a source grown meanwhile is checked as at first, and one
    // cut shorter (its writer truncating it) than where the resume goes on would have its copy
    // called finished past the source's end.
    size = files.open(from.path, os::Access::Read)->size();
    if (refusedSize(size)) return;
    const std::uint32_t resumesAt = pastItsFiller ? CopyJob.Size : CopyJob.Position;
    if (resume && size < resumesAt) {
        vcl::MessageDlg(LangTexts[lang::SourceShorterThanPosition], vcl::mtError, {vcl::mbOK});
        return;
    }

    // Only now, with every check passed and every question answered, is the target touched: a
    // new job's target is made empty; a resume goes on from where its target really ends when
    // that is before the point stored, so that no hole of zeros is left in it.
    std::uint32_t position = resume ? resumesAt : 0;
    if (!resume) {
        try {
            files.create(to.path);
        } catch (const os::InOutError&) {
            vcl::MessageDlg(LangTexts[lang::TargetNotCreated], vcl::mtError, {vcl::mbOK});
            return;
        }
    } else if (!targetExists) {
        position = 0;
    } else {
        const std::uint64_t held = files.open(to.path, os::Access::Read)->size();
        if (held < position) position = static_cast<std::uint32_t>(held);
    }
    CopyJob.Position = position;
    CopyJob.Source = from.path;
    CopyJob.Target = to.path;

    showRunning();

    app::resetEX(from.path);
    window_.sizeLine->setCaption(LangTexts[lang::SourceSize] +
                                 FormatMegabytes(size, os::get<os::Clock>().decimalSeparator()) + " Mb");
    CopyJob.Size = static_cast<std::uint32_t>(size);

    watchForEnd();
    if (CopyJob.Position == 0) {
        double now = os::get<os::Clock>().now();
        CopyJob.StartDate = std::floor(now);
        CopyJob.StartTime = now - std::floor(now);
    }
    startWorker([this, job = CopyJob, medium = MediumOfSource(from.path)] { KopirovanieEex(*this, job, medium).Execute(); });
}

void CopyJobs::enterStartState() {
    showRunning();
    watchForEnd();
}

void CopyJobs::showRunning() {
    window_.start->setEnabled(false);
    window_.pause->setEnabled(true);
    window_.lockMenu();
}

void CopyJobs::watchForEnd() {
    ClearMarker();
    window_.watcher->setEnabled(true);
}

// ---- the blocks of a copy ------------------------------------------------------------------

namespace {

// A copy's blocks under the protocol: one block read at the source's position, a filler block
// (the whole block) for an unreadable one, with the error marker set. Writes to the target throw
// os::InOutError; `position` and the job's Position then hold the point reached. `filled` is set
// when a filler block went into the target. `medium` is the root of the source's drive as the
// job's start found it.
LoopEnd copyBlocks(JobSteps& steps, TCopyJob& job, os::File& source, os::File& target,
                   std::uint64_t& position, std::uint64_t size, bool& filled, const Anchor& medium) {
    auto& buffer = app::ReadBuffer;
    const std::size_t block = buffer.size();
    const auto& filler = app::Settings[0] == 3 ? app::PatternBlock : app::ZeroBlock;
    const auto fillerBytes = std::as_bytes(std::span(filler.data(), block));
    // Only what the job's size still holds is read (`want`): bytes a growing source has gained
    // since the start are no part of this copy.
    return steps.run(job, position, size, block, [&](std::uint64_t at, std::uint64_t want) {
        source.seek(at);
        auto read = source.tryRead(bytesOf(buffer, static_cast<std::size_t>(want)));
        // A medium pulled (or changed) under the job gives failed reads that are no damage of
        // it: the job stops there instead of filling the rest of the source with filler.
        if (!read && !StillThere(medium)) return StepOutcome::ends(LoopEnd::Pulled);
        if (!read) {
            SetMarker();
            target.write(fillerBytes);
            filled = true;
            return StepOutcome::advanced(block);
        }
        if (*read == 0) {
            // The source ended before its size: it shrank while it was copied. The bytes that
            // were there are copied; what is missing is reported like an unreadable block.
            SetMarker();
            return StepOutcome::ends(LoopEnd::Shortened);
        }
        target.write(std::as_bytes(std::span(buffer.data(), *read)));
        return StepOutcome::advanced(*read);
    });
}

// A copy that ended by itself is closed before it is called finished or its source deleted: a
// close the system reports as failed may have lost what its cache still held, a failed write.
void closeCopy(LoopEnd end, os::File& target) {
    if ((end == LoopEnd::Complete || end == LoopEnd::Shortened) && !target.close())
        throw os::InOutError(os::io::WriteError, target.path());
}

} // namespace

bool CopyJobs::finishCopy(LoopEnd& end, std::unique_ptr<os::File>& source, os::File& target,
                          std::uint64_t position, bool filled, const Anchor& medium) {
    compared_.reset();
    // A source that shrank ends its copy where it ended: a longer target keeps no tail of bytes
    // that are no part of it.
    if (end == LoopEnd::Shortened) {
        target.seek(position);
        target.truncate();
    }
    if (end != LoopEnd::Complete) return false;
    // The copy ends where its source ended: a target that was longer before (a file answered
    // Yes to, or one a resume found) would keep a tail that is no part of the source.
    target.seek(position);
    target.truncate();
    // A source is deleted only once its copy is on the target's medium: a flush that fails is a
    // failed write, and the job stays storable.
    if (!target.flush()) throw os::InOutError(os::io::WriteError, target.path());
    // Filler stands where the source could not be read: the source is the only medium on which
    // those blocks might still be read again. A source that grew during the copy is longer than
    // what the copy holds.
    if (!moveTicked()) return false;
    if (filled) {
        ++keptFiller_;
        return false;
    }
    if (source->size() != position) {
        ++keptChanged_;
        return false;
    }
    // The source's name is read again below; once its letter stands for another medium or
    // folder (a clone put in, a SUBST made anew), it names a file the job never read, whose
    // equal bytes make it no part of the job.
    if (!StillThere(medium)) {
        ++keptChanged_;
        return false;
    }
    const std::string path = source->path();
    source.reset();
    // What the move deletes is the file under the source's name, which may have been written
    // anew or put there by another file while the copy ran: it is read again and must hold
    // exactly what the copy holds.
    auto& names = os::get<os::FileNames>();
    compared_ = names.identity(path);
    // A letter of the source's path given to the target's folder since would have the copy
    // compared with itself, and deleted.
    if (compared_ && compared_ == names.identity(target.path())) compared_.reset();
    const bool same = compared_ && sourceMatchesCopy(path, target, position);
    if (flags_.stopRequested()) {
        end = LoopEnd::Stopped;
        return false;
    }
    if (!same) ++keptChanged_;
    return same;
}

bool CopyJobs::sourceMatchesCopy(const std::string& path, os::File& target, std::uint64_t size) {
    std::unique_ptr<os::File> now;
    try {
        // Shared with no one while it is compared: a program writing into the source meanwhile
        // would have its bytes deleted with it.
        now = os::get<os::Files>().openExclusive(path);
    } catch (const os::InOutError&) {
        return false;
    }
    if (now->size() != size) return false;
    auto& buffer = app::ReadBuffer;
    std::vector<std::uint8_t> copy(buffer.size());
    for (std::uint64_t at = 0; at < size;) {
        if (flags_.stopRequested()) return false;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        now->seek(at);
        target.seek(at);
        const auto read = now->tryRead(bytesOf(buffer, n));
        const auto held = target.tryRead(bytesOf(copy, n));
        if (!read || !held || *read != n || *held != n || !std::equal(buffer.begin(), buffer.begin() + n, copy.begin()))
            return false;
        at += n;
    }
    return true;
}

bool CopyJobs::deleteMovedSource(const std::string& path) {
    const auto now = os::get<os::FileNames>().identity(path);
    const bool same = compared_ && now && *now == *compared_;
    compared_.reset();
    if (same && os::get<os::Files>().deleteFile(path)) return true;
    ++keptChanged_;
    return false;
}

bool CopyJobs::showEnd(const TCopyJob& job, const std::string& endedSource) {
    // The box is read once per job end: read again below, a tick or untick in between would have
    // the medium recorded by both the watcher and the worker, or by neither.
    powerOffAtEnd_ = powerOffTicked();
    const bool powerOffRoad = powerOffAtEnd_ && MarkerSet();
    // The medium is noted before anything waits for the user, so that one put in under the
    // letter meanwhile is not the one offered; then the sources Move kept are said, while the
    // window still runs, so that the watcher's summary and offer never come over that box.
    if (MarkerSet()) NoteEndedMedium(job.Source.str());
    sayKeptSources(true);
    bool stopped = false;
    vcl::Synchronize([&] {
        stopped = handBack(job);
        // A job the user stopped did not end by itself: the user is at the window, and the job
        // is stored to be resumed; its medium is neither recorded nor the computer powered off.
        if (stopped) powerOffAtEnd_ = false;
        EndedJob = job;
        if (!stopped && !endedSource.empty()) CopyJob.Source = EndedJob.Source = endedSource;
        if (powerOffRoad) window_.watcher->setEnabled(false);
        window_.start->setEnabled(true);
        window_.pause->setEnabled(false);
        window_.pause->setCaption(LangTexts[lang::Pause]);
        window_.unlockMenu();
    });
    return stopped;
}

void CopyJobs::powerOffOption(const TCopyJob& job) {
    if (!powerOffAtEnd_) return;
    // The damaged-media list has one writer, the main thread.
    if (MarkerSet()) vcl::Synchronize([&] { pridajzaznam(window_, DriveRec, job); });
    vypniPC();
}

void CopyJobs::reportFailure(const TCopyJob& job, int textIndex, const std::string& reason) {
    // Sources a Move kept before the job could not go on are said too: the counts would be lost
    // at the next start.
    sayKeptSources(false);
    vcl::Synchronize([&] {
        // A stop that came while the worker was failing has stored the job by now; its menu,
        // and the caption the end steps would have put back.
        if (handBack(job)) {
            window_.pause->setCaption(LangTexts[lang::Pause]);
            window_.unlockMenu();
        }
    });
    std::string message = LangTexts[textIndex] + "\r\r" + reason;
    vcl::Queue([message] { vcl::MessageDlg(message, vcl::mtError, {vcl::mbOK}); });
}

void CopyJobs::endFailed(const TCopyJob& job, const std::string& message) {
    vcl::Synchronize([&] {
        handBack(job);
        window_.watcher->setEnabled(false);
        window_.start->setEnabled(true);
        window_.pause->setEnabled(false);
        window_.pause->setCaption(LangTexts[lang::Pause]);
        window_.unlockMenu();
    });
    vcl::Queue([message] { vcl::MessageDlg(message, vcl::mtError, {vcl::mbOK}); });
}

// ---- single file -----------------------------------------------------------------------------

void KopirovanieEex::Execute() {
    JobSteps steps(jobs_);
    auto& files = os::get<os::Files>();
    LoopEnd end;
    std::uint64_t position = job_.Position;
    const std::uint64_t size = job_.Size;
    const std::string sourcePath = job_.Source, targetPath = job_.Target;
    bool whole = false;
    try {
        auto source = files.open(sourcePath, os::Access::Read);
        auto target = files.fileExists(targetPath) ? files.open(targetPath, os::Access::ReadWrite)
                                                   : files.create(targetPath);
        if (position != 0) {
            source->seek(position);
            target->seek(position);
        }
        bool filled = false;
        end = copyBlocks(steps, job_, *source, *target, position, size, filled, medium_);
        whole = jobs_.finishCopy(end, source, *target, position, filled, medium_);
        closeCopy(end, *target);
    } catch (const os::InOutError& error) {
        // What was written stays; the window stays running, so stop stores the job for a resume.
        jobs_.reportFailure(job_, lang::JobCannotGoOn, error.what());
        return;
    }
    if (end == LoopEnd::Pulled) {
        // As a failure: the job stays running, so stop stores it to go on once the medium is back.
        jobs_.reportFailure(job_, lang::JobCannotGoOn, MediumGone(PlaceOf(sourcePath)));
        return;
    }
    // The source goes only once the window has left the running state, and not when a stop
    // pressed meanwhile stored the job at its hand-back: the job list and the files agree. A
    // deletion that fails is said after the end.
    const bool stopped = jobs_.showEnd(job_);
    if (whole && !stopped) jobs_.deleteMovedSource(sourcePath);
    jobs_.sayKeptSources(false);
    jobs_.powerOffOption(job_);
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
    // A file that matches two patterns ("*.txt;a*") is listed once: a second copy of it would
    // overwrite the first, and with Move find its source gone.
    const std::size_t first = lines.size();
    std::size_t from = 0;
    while (from <= mask.size()) {
        std::size_t semicolon = mask.find(';', from);
        std::string pattern =
            mask.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
        from = semicolon == std::string::npos ? mask.size() + 1 : semicolon + 1;
        if (pattern.empty()) continue;
        for (const auto& entry : files.search(D + pattern))
            if (!(entry.attributes & os::attr::Directory) && accepted(entry.attributes, everyFile)) {
                std::string line = lowerAtoZ(D + entry.name);
                if (std::find(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end(), line) == lines.end())
                    lines.push_back(std::move(line));
            }
    }
    for (const auto& entry : files.search(D + "*.*"))
        if ((entry.attributes & os::attr::Directory) && accepted(entry.attributes, os::attr::Directory) &&
            !IsDotDir(entry.name))
            ListFiles(D + entry.name, mask, lines);
}

void CopyJobs::startMedium() {
    waitForStoppedWorker();
    auto& files = os::get<os::Files>();
    const std::string typed = window_.target->text();
    if (typed.empty()) {
        vcl::MessageDlg(LangTexts[lang::EnterTargetFolder], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    if (typed.back() != '\\') {
        vcl::MessageDlg(LangTexts[lang::FolderNeedsBackslash], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // The folder is resolved once, before the current folder moves to the source's root below:
    // it is checked, probed and written where the user meant it.
    const std::string target = AddBackslash(ResolveFile(typed).path);
    if (!FitsRecord(target)) {
        vcl::MessageDlg(FillIn(LangTexts[lang::NameTooLong], target, ""), vcl::mtError, {vcl::mbOK});
        return;
    }
    // A target on the medium being copied would have every file created anew, emptied, before it
    // is read; the probe would already write to it.
    if (LiesOnDrive(target, window_.drive->drive())) {
        vcl::MessageDlg(LangTexts[lang::TargetOnSourceMedium], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // What the folder stands for now, as checked here and probed below: the question on its
    // medium waits for the user, and a letter that means another place by the time the job runs
    // (a SUBST made anew, the medium pulled or changed) ends the job before its first file.
    const Anchor folderAnchor = AnchorOf(target);
    // A mask is a file pattern: a folder part would list files under a folder other than the
    // one they are written below.
    const std::string mask = window_.filter->mask();
    if (mask.find_first_of("\\/:") != std::string::npos) {
        vcl::MessageDlg(LangTexts[lang::MaskWithFolder], vcl::mtInformation, {vcl::mbOK});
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
        vcl::MessageDlg(LangTexts[lang::FolderNotWritable], vcl::mtInformation, {vcl::mbOK});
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
        vcl::MessageDlg(LangTexts[lang::NoFilesFound], vcl::mtInformation, {vcl::mbOK});
        return;
    }
    // What the source's root stands for now: a letter that means another place later (a SUBST
    // made, the medium pulled or changed) ends the job before its next file.
    Anchor sourceRoot = AnchorOf(AddBackslash(root));
    enterStartState();
    startWorker([this, job = CopyJob, target, lines = std::move(lines), folderAnchor,
                 sourceRoot = std::move(sourceRoot)] {
        MediumEx(*this, job, target, lines, folderAnchor, sourceRoot).Execute();
    });
}

std::string MediumEx::placesMoved(char sourceLetter) const {
    if (!StillThere(sourceRoot_)) return MediumGone(PlaceOf(std::string{sourceLetter, ':'}));
    if (!StillThere(folderAnchor_)) return FillIn(LangTexts[lang::TargetFolderMoved], folder_, "");
    // A SUBST made during the job could have the folder lie on the medium being copied now.
    if (sourceLetter && LiesOnDrive(folder_, sourceLetter)) return LangTexts[lang::TargetOnSourceMedium];
    return {};
}

void MediumEx::Execute() {
    const JobWindow& w = jobs_.window();
    auto& files = os::get<os::Files>();
    JobSteps steps(jobs_);
    for (const std::string& line : lines_) {
        // A stop ends the list: the files not reached are not copied.
        if (steps.stopRequested()) break;
        const std::string targetPath = folder_ + (line.size() > 3 ? line.substr(3) : std::string());
        // The folder and the medium were checked at the start; a letter given another meaning
        // since would have the next file read from another medium or written over another
        // folder's files.
        if (const std::string why = placesMoved(line.empty() ? '\0' : line[0]); !why.empty()) {
            jobs_.reportFailure(job_, lang::MediumCopyCannotGoOn, why);
            return;
        }
        vcl::Synchronize([&] {
            if (w.menuButton->enabled()) w.lockMenu();
            w.source->setText(line);
            w.target->setText(targetPath);
        });
        LoopEnd end;
        std::uint64_t position = 0;
        bool whole = false;
        job_.Source = line;
        job_.Target = targetPath;
        job_.Position = 0;
        try {
            auto slash = targetPath.find_last_of('\\');
            if (slash != std::string::npos) os::ForceDirectories(files, targetPath.substr(0, slash));
            std::uint64_t size;
            {
                auto measured = files.open(line, os::Access::Read);
                size = measured->size();
            }
            job_.Size = static_cast<std::uint32_t>(size);
            auto source = files.open(line, os::Access::Read);
            auto target = files.create(targetPath);
            bool filled = false;
            end = copyBlocks(steps, job_, *source, *target, position, size, filled, sourceRoot_);
            whole = jobs_.finishCopy(end, source, *target, position, filled, sourceRoot_);
            closeCopy(end, *target);
        } catch (const os::InOutError& error) {
            jobs_.reportFailure(job_, lang::MediumCopyCannotGoOn, error.what());
            return;
        }
        if (end == LoopEnd::Pulled) {
            jobs_.reportFailure(job_, lang::MediumCopyCannotGoOn, MediumGone(PlaceOf(line)));
            return;
        }
        // The copy lies in the folder checked at the start; once the folder's name stands for
        // another place, the user would not find it there, and the source stays.
        if (whole && !placesMoved(line[0]).empty()) {
            jobs_.keepMovedSource();
            whole = false;
        }
        if (whole) jobs_.deleteMovedSource(line);
        if (end == LoopEnd::Stopped) break;
    }
    // A copy whose folder or medium came to stand for another place during its last file is
    // not where the user looks for it: such a job is not called finished.
    if (const std::string why = placesMoved(lines_.front()[0]); !why.empty()) {
        jobs_.reportFailure(job_, lang::MediumCopyCannotGoOn, why);
        return;
    }
    if (MarkerSet()) job_.Source = lines_.front();
    vcl::Synchronize([&] { w.target->setText(""); });
    jobs_.showEnd(job_);
    jobs_.powerOffOption(job_);
}

// ---- small helpers -----------------------------------------------------------------------------

Anchor MediumOfSource(const std::string& fullPath) {
    // A drive's root, or a network share's ("\\server\share\"), which can go away as a medium can.
    const char letter = LetterOf(fullPath);
    if (letter) return AnchorOf(std::string{letter, ':', '\\'});
    if (fullPath.rfind("\\\\", 0) == 0) return AnchorOf(VolumeRootOf(fullPath));
    return {};
}

std::string PlaceOf(const std::string& fullPath) {
    if (const char letter = LetterOf(fullPath)) return std::string{letter, ':'};
    std::string root = fullPath.rfind("\\\\", 0) == 0 ? VolumeRootOf(fullPath) : std::string();
    while (!root.empty() && root.back() == '\\')
        root.pop_back();
    return root;
}

std::string MediumGone(const std::string& place) {
    return FillIn(LangTexts[lang::SourceMediumGone], place, "");
}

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

std::string FillIn(std::string text, const std::string& first, const std::string& second,
                   const std::vector<std::string>& more) {
    std::vector<const std::string*> values{&first, &second};
    for (const auto& value : more)
        values.push_back(&value);
    // One pass from the left: a value that holds a place of its own (a path with "%2" in it)
    // is taken as it stands.
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t n = at + 1 < text.size() ? static_cast<std::size_t>(text[at + 1] - '1') : values.size();
        if (text[at] == '%' && n < values.size()) {
            out += *values[n];
            ++at;
        } else {
            out += text[at];
        }
    }
    return out;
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
