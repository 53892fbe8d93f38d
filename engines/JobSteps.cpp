#include "engines/JobSteps.h"

#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "os/Power.h"
#include "os/Seam.h"
#include "vcl/Gauges.h"
#include "vcl/Threads.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engines {

JobSteps::JobSteps(CopyJobs& jobs) : jobs_(jobs), applied_(jobs.flags().idleTicked()) {}

bool JobSteps::stopRequested() const {
    return jobs_.flags().stopRequested();
}

LoopEnd JobSteps::run(TCopyJob& job, std::uint64_t& position, std::uint64_t size, std::uint64_t length,
                      const Step& step) {
    const JobFlags& flags = jobs_.flags();
    int shown = -1;
    while (position < size) {
        // The stop request wins over pause, so a paused job can always be stopped.
        if (flags.stopRequested()) return LoopEnd::Stopped;
        const bool ticked = flags.idleTicked();
        if (ticked != applied_) {
            os::get<os::Power>().setPriorityClass(ticked ? os::priority::Idle : os::priority::Normal);
            applied_ = ticked;
        }
        if (flags.paused()) {
            // A paused job does no input or output; the short rest keeps it off the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const StepOutcome outcome = step(position, std::min(length, size - position));
        if (outcome.end()) return *outcome.end();
        position += outcome.whole() ? length : outcome.by();
        job.Position = static_cast<std::uint32_t>(position);
        jobs_.publishPosition(position);
        const int progress = outcome.whole() && position >= size ? 100 : ProgressOf(position, size);
        if (progress != shown) {
            shown = progress;
            vcl::Queue([gauge = jobs_.window().gauge, progress] { gauge->setProgress(progress); });
        }
    }
    // A stop that came during the last step is a stop: the job is stored, not finished.
    return flags.stopRequested() ? LoopEnd::Stopped : LoopEnd::Complete;
}

} // namespace engines
