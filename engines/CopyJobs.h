// The copy jobs of the copy-files and whole-medium pages: their starts, pause and stop, and the
// workers, whose blocks run under the worker protocol (JobSteps). One CopyJobs belongs to the
// main window; its handlers run on the main thread, its workers on their own threads.
#pragma once

#include "engines/CopyJob.h"
#include "engines/JobSteps.h"
#include "engines/JobWindow.h"
#include "engines/Sides.h"
#include "os/FileNames.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {
class File;
}

namespace engines {

class CopyJobs {
  public:
    explicit CopyJobs(JobWindow window);
    CopyJobs(const CopyJobs&) = delete;
    CopyJobs& operator=(const CopyJobs&) = delete;

    // The single-file start of the copy-files page; `resume` for a job loaded from the job list.
    void startFile(bool resume);
    // The whole-medium start (celydisk).
    void startMedium();
    // Pause and continue.
    void pauseOrContinue();
    // Stop, and store the job in the job list unless the whole-medium page is shown.
    void stopAndStore();

    const JobWindow& window() const { return window_; }
    const JobFlags& flags() const { return flags_; }

    // ---- for the starts and the workers -------------------------------------------------------

    // Waits, running the calls a worker posts, until a stopped worker has ended; a new start does
    // this first, so that two workers never share CopyJob and the buffers.
    void waitForStoppedWorker();
    // The running state every start enters first: start disabled, pause enabled, the menu
    // locked, the marker cleared and the watcher switched on.
    void enterStartState();
    // Its two halves, between which the single-file start measures its source and shows the
    // size: start disabled, pause enabled and the menu locked; then the error marker cleared
    // and the end-of-job watcher on.
    void showRunning();
    void watchForEnd();
    // Then the worker, created running; it is counted until its body returns. The worker
    // works on its own copy of the job: the page's CopyJob changes only on the main thread, when
    // the worker hands its copy back at its end (showEnd, reportFailure, endFailed).
    void startWorker(std::function<void()> body);

    // After a copy's blocks (JobSteps::run, which takes a stop during the last block for a
    // stop): a copy that ended Shortened is cut where its source ended; one that is Complete is
    // cut where the copy ends and written through to its medium (a failure throws os::InOutError
    // naming it). True when the source may go with the move option, which is ticked: the copy
    // holds no filler and the file under the source's name, read again, holds exactly what the
    // copy holds.
    // The source's handle is closed before the compare, which holds the file shared with no one,
    // so that nothing writes into it while it is compared. `medium` is the source's drive root
    // (or share) as the start found it: once it stands for another place, the source stays.
    bool finishCopy(LoopEnd& end, std::unique_ptr<os::File>& source, os::File& target, std::uint64_t position,
                    bool filled, const Anchor& medium);
    // The move option's deletion of a source that finishCopy found copied whole: only while the
    // name still stands for the file that was compared. False when it was kept.
    bool deleteMovedSource(const std::string& path);
    // A source that finishCopy found copied whole but that stays all the same.
    void keepMovedSource();
    // At the end of a job with the move option: how many sources were kept and why, when any;
    // `beforeEnd` while the window still runs (the answer is awaited), else after its end.
    void sayKeptSources(bool beforeEnd);
    // The worker's end, on the main thread, after its job was handed back: start
    // enabled, pause disabled and its caption back, the menu enabled. The power-off box is read
    // here, once per job end; on the power-off road with the marker set the watcher is switched
    // off first, so that it cannot also offer the medium.
    // First the medium of a job that met unreadable blocks is noted for the watcher's offer and
    // the sources Move kept are said (awaited). True when a stop pressed while the worker was
    // still in its step stored the job at the hand-back: the job is no longer done, and Move
    // deletes nothing. `endedSource`, when given, is how the end names the job's source (an
    // imaged drive by its letter alone) once it was not stored so: a stored job keeps its sides.
    bool showEnd(const TCopyJob& job, const std::string& endedSource = {});
    // The last of the end, after showEnd: with the power-off box as showEnd read it ticked,
    // the marker's medium recorded (on the main thread) and the computer powered off.
    void powerOffOption(const TCopyJob& job);
    // A worker that cannot go on: its job is handed back, the reason is shown and the window
    // stays in the running state, so that stop ends the job (and stores it where the page stores
    // jobs).
    void reportFailure(const TCopyJob& job, int textIndex, const std::string& reason);
    // A job that had to end short of its work through no fault of its source (a drive that
    // refused the writes): its job handed back, the window put back as showEnd puts it with the
    // watcher off, so that nothing reports the job as done or offers its source as damaged, then
    // the message. No medium is recorded and the computer stays on, so that the message is read.
    void endFailed(const TCopyJob& job, const std::string& message);

    // The point the running worker has reached, published after every unit of work: the stop
    // stores the job as it stood when stop was pressed.
    void publishPosition(std::uint64_t position) {
        reached_.store(static_cast<std::uint32_t>(position), std::memory_order_release);
    }
    // The point published last: what a stop pressed now would store.
    std::uint32_t publishedPosition() const { return reached_.load(std::memory_order_acquire); }

    bool moveTicked() const;
    bool powerOffTicked() const;

  private:
    // Whether the file under `path`, opened anew, holds exactly the `size` bytes of the copy.
    bool sourceMatchesCopy(const std::string& path, os::File& target, std::uint64_t size);
    bool confirmTargetMedium(const std::string& target, bool askEveryRecord);
    // On the main thread: the worker's job becomes the page's, and a stop that came while the
    // worker was still in its step stores it now, with the point the worker really reached.
    // True when such a stop was waiting.
    bool handBack(const TCopyJob& job);
    // CopyJob appended to the job list.
    void storeJob();
    // storeJob, and a list that cannot take the job told to the user with the reason; false then.
    bool storeJobOrSay();

    JobWindow window_;
    JobFlags flags_;
    // Main thread only: a worker has been started and has not handed its job back yet.
    bool workerInStep_ = false;
    // A stop came while the worker was in its step; whether it stores the job.
    bool stopWaiting_ = false;
    bool storeAtEnd_ = false;
    std::uint32_t stopPosition_ = 0;
    std::atomic<std::uint32_t> reached_{0};
    // The power-off box as the end steps of the ending job read it (only the one worker touches it).
    bool powerOffAtEnd_ = false;
    // The identity of the source that finishCopy compared with its copy (the worker's own).
    std::optional<os::FileIdentity> compared_;
    // Sources of the running job that the move option kept (the worker's own): copies with
    // filler, and sources that changed during the copy or could not be deleted.
    int keptFiller_ = 0, keptChanged_ = 0;
};

// Single-file copy worker: CopyJob.Source to CopyJob.Target from CopyJob.Position to Size.
class KopirovanieEex {
  public:
    // `medium` is the root of the source's drive as the start found it.
    KopirovanieEex(CopyJobs& jobs, TCopyJob job, Anchor medium)
        : jobs_(jobs), job_(std::move(job)), medium_(std::move(medium)) {}
    void Execute();

  private:
    CopyJobs& jobs_;
    TCopyJob job_;
    Anchor medium_;
};

// Whole-medium copy worker: every listed file below the target folder, whose full path the start
// resolved and checked. Before each file it makes sure that the folder and the source's root
// are still what they were at the start.
class MediumEx {
  public:
    MediumEx(CopyJobs& jobs, TCopyJob job, std::string folder, std::vector<std::string> lines, Anchor folderAnchor,
             Anchor sourceRoot)
        : jobs_(jobs), job_(std::move(job)), folder_(std::move(folder)), lines_(std::move(lines)),
          folderAnchor_(std::move(folderAnchor)), sourceRoot_(std::move(sourceRoot)) {}
    void Execute();

  private:
    // Empty while the job may go on with the next file; else why it may not.
    std::string placesMoved(char sourceLetter) const;

    CopyJobs& jobs_;
    TCopyJob job_;
    std::string folder_;
    std::vector<std::string> lines_;
    Anchor folderAnchor_, sourceRoot_;
};

// S with a backslash at its end.
std::string AddBackslash(const std::string& S);
// "." or "..".
bool IsDotDir(const std::string& Name);
// Adds every file below Dir that matches `mask` to `lines`, lower-cased in A to Z: a folder's own
// files first, then each folder that is neither hidden nor system, depth first.
void ListFiles(const std::string& Dir, const std::string& mask, std::vector<std::string>& lines);

// The source's drive root as a job's start finds it, so that a read that fails later can
// be told from a medium that went away.
Anchor MediumOfSource(const std::string& fullPath);
// Where a full path's medium sits, as a message names it: "E:" or "\\server\share".
std::string PlaceOf(const std::string& fullPath);
// The reason a job gives when the medium at `place` was pulled or changed.
std::string MediumGone(const std::string& place);

// The root of the volume a path lies on: "X:\" for a drive path, "\\server\share\" for a network
// path, the current folder's volume for anything else.
std::string VolumeRootOf(const std::string& path);

// Megabytes as the size line shows them: two significant digits, two decimals after `decimal`
// (the user's decimal separator), in scientific notation from 100 on.
std::string FormatMegabytes(std::uint64_t bytes, char decimal);

// A language text with its places %1 and %2 (and %3, %4, ... from `more`) filled in.
std::string FillIn(std::string text, const std::string& first, const std::string& second,
                   const std::vector<std::string>& more = {});

// The progress of `position` in `size` as a percentage, to the nearest integer, halves to even.
int ProgressOf(std::uint64_t position, std::uint64_t size);

// The text with its letters in upper case, as the system compares paths and labels.
std::string UpperCase(std::string text);

// The error marker in DriveRec's note.
bool MarkerSet();
void SetMarker();
void ClearMarker();

} // namespace engines
