// The worker protocol that every copy and image worker runs its work under. A worker says only
// how it reads and writes one step and what that step came to; the protocol does the rest, the
// same for all of them: the stop request (which wins over pause, so a paused job can always be
// stopped), the idle-priority box applied whenever it changes, a paused worker that does no work,
// the position published after every step for the stop to store, and the gauge.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace engines {

class CopyJobs;
struct TCopyJob;

// How a job's steps ended: Complete when the position reached the size (and no stop came during
// the last step), Stopped at the stop request; the others are what a step said. Shortened: the
// source gave no more bytes before the size (it shrank during the job). Pulled: a read or a
// write failed because the medium is no longer the one in its drive (no damage of the source).
// CannotGoOn: the step met a fault the worker holds the details of (a drive that refused the
// writes).
enum class LoopEnd { Complete, Stopped, Shortened, Pulled, CannotGoOn };

// What one step came to.
class StepOutcome {
  public:
    // The step did its work; the position goes on by `by` (which may pass the size: a filler
    // block is written whole).
    static StepOutcome advanced(std::uint64_t by) { return StepOutcome(by, false, std::nullopt); }
    // The step did its work and counts whole: the position goes on by the step's full length,
    // past the size at a short last step, and the gauge shows it full there.
    static StepOutcome wholeStep() { return StepOutcome(0, true, std::nullopt); }
    // The job's steps end here; the position stays where this step began.
    static StepOutcome ends(LoopEnd how) { return StepOutcome(0, false, how); }

    std::uint64_t by() const { return by_; }
    bool whole() const { return whole_; }
    const std::optional<LoopEnd>& end() const { return end_; }

  private:
    StepOutcome(std::uint64_t by, bool whole, std::optional<LoopEnd> end)
        : by_(by), whole_(whole), end_(end) {}
    std::uint64_t by_;
    bool whole_;
    std::optional<LoopEnd> end_;
};

// One worker's run under the protocol, made where the worker begins.
class JobSteps {
  public:
    // One step at `position` of at most `count` units (the step's length, less at the end).
    using Step = std::function<StepOutcome(std::uint64_t position, std::uint64_t count)>;

    // The worker's priority is taken as the idle box stands now: it is switched when the box
    // changes from this.
    explicit JobSteps(CopyJobs& jobs);

    // Steps of `length` units from `position` to `size`. Before each step the stop request ends
    // the steps, the idle box is applied when it changed, and a paused job rests 1 ms and tests
    // again without working. After each step `position` has advanced, the job's Position with it
    // (in its 32 bits, as the stop stores it; `position` has 64, for a whole-medium file past
    // 4 GiB) and the point is published; the gauge is queued when its percentage changed. A step
    // that throws leaves both at the point reached before it. A stop that came during the last
    // step is a stop.
    LoopEnd run(TCopyJob& job, std::uint64_t& position, std::uint64_t size, std::uint64_t length,
                const Step& step);

    // The stop request, for what a worker does between its runs of steps (the next file of a
    // whole medium is not begun after a stop).
    bool stopRequested() const;

  private:
    CopyJobs& jobs_;
    // The priority the worker runs at: the idle one when true.
    bool applied_;
};

} // namespace engines
