// The worker protocol that the copy and image workers run under (engines/JobSteps.h), over the
// real CopyJobs and its published flags, with a stand-in step: where the steps go and how the
// position advances, a stop and a pause pressed at every step, a step that ends the job, the
// idle-priority box, the gauge and the point a stop stores.
#include "engines/JobSteps.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "os/Power.h"
#include "os/fake/FakeSystem.h"
#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/Gauges.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"
#include "vcl/Threads.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using engines::JobSteps;
using engines::LoopEnd;
using engines::StepOutcome;

namespace {

using Call = std::pair<std::uint64_t, std::uint64_t>; // a step's position and count

const char* nameOf(LoopEnd end) {
    switch (end) {
    case LoopEnd::Complete:
        return "Complete";
    case LoopEnd::Stopped:
        return "Stopped";
    case LoopEnd::Shortened:
        return "Shortened";
    case LoopEnd::Pulled:
        return "Pulled";
    case LoopEnd::CannotGoOn:
        return "CannotGoOn";
    }
    return "?";
}

// The pause button's two captions, which the pause state is read from, for the fixture's time.
struct PauseTexts {
    std::string pause = app::LangTexts[lang::Pause], resume = app::LangTexts[lang::Continue];
    PauseTexts() {
        app::LangTexts[lang::Pause] = "Pause";
        app::LangTexts[lang::Continue] = "Continue";
    }
    ~PauseTexts() {
        app::LangTexts[lang::Pause] = pause;
        app::LangTexts[lang::Continue] = resume;
    }
};

class JobStepsTest : public ::testing::Test {
  protected:
    JobStepsTest() {
        gaugeWatch =
            window.gauge->watch([this](vcl::Property) { shown.push_back(window.gauge->progress()); });
        running();
    }
    ~JobStepsTest() override {
        // The gauge updates still posted name this fixture's gauge.
        vcl::runPostedCalls();
        window.gauge->unwatch(gaugeWatch);
    }

    // The window as a start leaves it: start disabled (no stop request), pause enabled with its
    // running caption, the idle box unticked, the gauge at a value no step shows.
    void running() {
        window.start->setEnabled(false);
        window.pause->setEnabled(true);
        window.pause->setCaption("Pause");
        window.idle->setChecked(false);
        window.gauge->setProgress(-1);
        shown.clear();
        calls.clear();
    }
    void pressStop() { window.start->setEnabled(true); }

    // Runs the steps here, on the main thread; `act(k, position, count)` is the stand-in for
    // step k. The gauge's queued updates stay posted.
    LoopEnd runHere(std::uint64_t from, std::uint64_t size, std::uint64_t length,
                    const std::function<StepOutcome(std::size_t, std::uint64_t, std::uint64_t)>& act) {
        job.Position = static_cast<std::uint32_t>(from);
        position = from;
        jobs.publishPosition(from);
        JobSteps steps(jobs);
        return steps.run(job, position, size, length, [&](std::uint64_t at, std::uint64_t count) {
            calls.emplace_back(at, count);
            return act(calls.size() - 1, at, count);
        });
    }

    // The calls a worker posts are run until `done` holds; false when it did not within a
    // generous deadline.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            vcl::runPostedCalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    vcl::headless::HeadlessBackend backend;
    vcl::TApplication application;
    vcl::TForm form{nullptr, "Steps"};
    os::fake::FakeSystem system;
    os::fake::FakePower& power = system.power;
    PauseTexts texts;
    engines::JobWindow window = [this] {
        engines::JobWindow w;
        w.start = new vcl::TSpeedButton(&form, "SpeedButton13");
        w.pause = new vcl::TSpeedButton(&form, "SpeedButton14");
        w.idle = new vcl::TPCheck(&form, "CheckBox2");
        w.gauge = new vcl::TGauge(&form, "Gauge1");
        w.pause->setCaption("Pause");
        return w;
    }();
    engines::CopyJobs jobs{window};
    engines::TCopyJob job;
    std::uint64_t position = 0;
    std::vector<Call> calls;
    std::vector<int> shown; // every value the gauge was given, in order
    int gaugeWatch = 0;
};

// A step that does its work and goes on by what it was given.
StepOutcome asGiven(std::size_t, std::uint64_t, std::uint64_t count) {
    return StepOutcome::advanced(count);
}

TEST_F(JobStepsTest, StepsGoFromThePositionToTheSizeAndTheGaugeFollows) {
    enum Advance { ByCount, ByLength, Whole };
    struct Case {
        const char* what;
        std::uint64_t from, size, length;
        Advance advance;
        std::vector<Call> calls;
        std::uint64_t end;
        std::vector<int> gauge;
    } cases[] = {
        {"bytes as read", 0, 10, 4, ByCount, {{0, 4}, {4, 4}, {8, 2}}, 10, {40, 80, 100}},
        {"a resume", 6, 10, 4, ByCount, {{6, 4}}, 10, {100}},
        // A filler block is written whole: the position passes the size, and the gauge shows
        // the quotient as it stands.
        {"a whole block past the size", 0, 10, 4, ByLength, {{0, 4}, {4, 4}, {8, 2}}, 12, {40, 80, 120}},
        // An image's last step counts whole: the position passes the size, the gauge shows full.
        {"whole steps, a short last one", 0, 70, 32, Whole, {{0, 32}, {32, 32}, {64, 6}}, 96, {46, 91, 100}},
        {"whole steps from a resume", 32, 64, 32, Whole, {{32, 32}}, 64, {100}},
        {"nothing left", 10, 10, 4, ByCount, {}, 10, {}},
        {"nothing to copy", 0, 0, 4, ByCount, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        running();
        const LoopEnd end =
            runHere(c.from, c.size, c.length, [&](std::size_t, std::uint64_t, std::uint64_t count) {
                if (c.advance == Whole) return StepOutcome::wholeStep();
                return StepOutcome::advanced(c.advance == ByLength ? c.length : count);
            });
        EXPECT_EQ(nameOf(end), std::string("Complete"));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(position, c.end);
        EXPECT_EQ(job.Position, c.end);
        EXPECT_EQ(jobs.publishedPosition(), c.end);
        EXPECT_EQ(vcl::postedCalls(), c.gauge.size());
        vcl::runPostedCalls();
        EXPECT_EQ(shown, c.gauge);
    }
}

TEST_F(JobStepsTest, TheGaugeIsQueuedOnlyWhenItsPercentageChanges) {
    EXPECT_EQ(runHere(0, 300, 1, asGiven), LoopEnd::Complete);
    EXPECT_EQ(calls.size(), 300u);
    // 300 steps show each percentage from 0 to 100 once, in order.
    EXPECT_EQ(vcl::postedCalls(), 101u);
    vcl::runPostedCalls();
    std::vector<int> each(101);
    std::iota(each.begin(), each.end(), 0);
    EXPECT_EQ(shown, each);
}

TEST_F(JobStepsTest, AStopAtAnyStepEndsTheStepsThereAndPublishesThePointItReached) {
    constexpr std::uint64_t length = 5, size = 20;
    for (std::size_t k = 0; k < size / length; ++k) {
        SCOPED_TRACE("stop at step " + std::to_string(k));
        running();
        const LoopEnd end = runHere(0, size, length, [&](std::size_t at, std::uint64_t, std::uint64_t count) {
            if (at == k) pressStop();
            return StepOutcome::advanced(count);
        });
        // Also at the last step: a stop that came while it ran is a stop, not a finished job.
        EXPECT_EQ(nameOf(end), std::string("Stopped"));
        EXPECT_EQ(calls.size(), k + 1);
        EXPECT_EQ(position, (k + 1) * length);
        EXPECT_EQ(job.Position, (k + 1) * length);
        EXPECT_EQ(jobs.publishedPosition(), (k + 1) * length);
    }
}

TEST_F(JobStepsTest, AStopBeforeTheFirstStepDoesNoStep) {
    pressStop();
    EXPECT_EQ(runHere(8, 20, 4, asGiven), LoopEnd::Stopped);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(position, 8u);
    EXPECT_EQ(jobs.publishedPosition(), 8u);
    EXPECT_EQ(vcl::postedCalls(), 0u);
}

// The steps on a worker, as the workers run them; the step presses pause (on the main thread,
// as the button does) at step k. While paused, the idle box is ticked: its switch, applied
// between steps, shows the worker tested its flags again after the pause, and no step ran.
// Then continue, or stop, which wins over pause: a paused job can always be stopped.
TEST_F(JobStepsTest, APauseAtAnyStepHoldsTheWorkUntilContinueOrStop) {
    constexpr std::uint64_t length = 5, size = 20;
    constexpr std::size_t steps = size / length;
    for (bool thenStop : {false, true})
        for (std::size_t k = 0; k < steps; ++k) {
            SCOPED_TRACE("pause at step " + std::to_string(k) +
                         (thenStop ? ", then stop" : ", then continue"));
            running();
            const std::size_t prioritiesBefore = power.priorityCalls().size();
            std::mutex mutex;
            std::size_t ran = 0;
            LoopEnd end = LoopEnd::CannotGoOn;
            job.Position = 0;
            position = 0;
            vcl::StartWorker([&] {
                JobSteps protocol(jobs);
                end = protocol.run(job, position, size, length, [&](std::uint64_t, std::uint64_t count) {
                    std::size_t at;
                    {
                        std::lock_guard lock(mutex);
                        at = ran++;
                    }
                    if (at == k) vcl::Synchronize([&] { jobs.pauseOrContinue(); });
                    return StepOutcome::advanced(count);
                });
            });
            ASSERT_TRUE(pumpUntil([&] { return window.pause->caption() == "Continue"; }));
            if (k + 1 == steps) {
                // A pause pressed during the last step comes when there is no work left to hold.
                ASSERT_TRUE(vcl::waitForWorkers());
                EXPECT_EQ(nameOf(end), std::string("Complete"));
                EXPECT_EQ(ran, steps);
                continue;
            }
            window.idle->setChecked(true);
            ASSERT_TRUE(pumpUntil([&] { return power.priorityCalls().size() > prioritiesBefore; }));
            {
                std::lock_guard lock(mutex);
                EXPECT_EQ(ran, k + 1) << "a step ran while the job was paused";
            }
            if (thenStop)
                pressStop();
            else
                jobs.pauseOrContinue();
            ASSERT_TRUE(vcl::waitForWorkers());
            EXPECT_EQ(nameOf(end), std::string(thenStop ? "Stopped" : "Complete"));
            EXPECT_EQ(ran, thenStop ? k + 1 : steps);
            EXPECT_EQ(jobs.publishedPosition(), thenStop ? (k + 1) * length : size);
            EXPECT_EQ(power.priorityCalls().size(), prioritiesBefore + 1);
            EXPECT_EQ(power.priorityCalls().back(), os::priority::Idle);
        }
}

TEST_F(JobStepsTest, AStepThatEndsTheJobEndsItWhereThatStepBegan) {
    constexpr std::uint64_t length = 5, size = 20;
    for (LoopEnd how : {LoopEnd::Shortened, LoopEnd::Pulled, LoopEnd::CannotGoOn})
        for (bool alsoStop : {false, true})
            for (std::size_t k = 0; k < size / length; ++k) {
                SCOPED_TRACE(std::string(nameOf(how)) + " at step " + std::to_string(k) +
                             (alsoStop ? ", stop pressed in it" : ""));
                running();
                const LoopEnd end =
                    runHere(0, size, length, [&](std::size_t at, std::uint64_t, std::uint64_t count) {
                        if (at != k) return StepOutcome::advanced(count);
                        // What the step met is what the job ends with, even when a stop came too.
                        if (alsoStop) pressStop();
                        return StepOutcome::ends(how);
                    });
                EXPECT_EQ(nameOf(end), std::string(nameOf(how)));
                EXPECT_EQ(calls.size(), k + 1);
                EXPECT_EQ(position, k * length);
                EXPECT_EQ(job.Position, k * length);
                EXPECT_EQ(jobs.publishedPosition(), k * length);
            }
}

TEST_F(JobStepsTest, AStepThatThrowsLeavesThePositionAtThePointReached) {
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("throws at step " + std::to_string(k));
        running();
        EXPECT_THROW(runHere(0, 20, 5,
                             [&](std::size_t at, std::uint64_t, std::uint64_t count) {
                                 if (at == k) throw std::runtime_error("target full");
                                 return StepOutcome::advanced(count);
                             }),
                     std::runtime_error);
        EXPECT_EQ(position, k * 5);
        EXPECT_EQ(job.Position, k * 5);
        EXPECT_EQ(jobs.publishedPosition(), k * 5);
    }
}

TEST_F(JobStepsTest, TheIdleBoxIsAppliedBeforeTheNextStepWhenItChanges) {
    using os::priority::Idle;
    using os::priority::Normal;
    struct Case {
        const char* what;
        bool tickedAtStart;
        std::vector<std::pair<std::size_t, bool>> flips; // at step k the box is set so
        std::vector<std::uint32_t> applied;              // the priorities set, in order
        std::vector<std::size_t> appliedBeforeStep;      // how many were set when each step began
    } cases[] = {
        {"unchanged", false, {}, {}, {0, 0, 0, 0, 0, 0}},
        {"ticked, then unticked", false, {{1, true}, {3, false}}, {Idle, Normal}, {0, 0, 1, 1, 2, 2}},
        // The worker takes the box as it stands when it begins as the priority it runs at.
        {"ticked when the worker began", true, {{2, false}}, {Normal}, {0, 0, 0, 1, 1, 1}},
        {"ticked twice", false, {{0, true}, {1, true}}, {Idle}, {0, 1, 1, 1, 1, 1}},
        {"ticked and unticked in one step", false, {{2, true}, {2, false}}, {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        running();
        window.idle->setChecked(c.tickedAtStart);
        const std::size_t before = power.priorityCalls().size();
        std::vector<std::size_t> appliedBeforeStep;
        EXPECT_EQ(runHere(0, 6, 1,
                          [&](std::size_t at, std::uint64_t, std::uint64_t count) {
                              appliedBeforeStep.push_back(power.priorityCalls().size() - before);
                              for (const auto& [step, ticked] : c.flips)
                                  if (step == at) window.idle->setChecked(ticked);
                              return StepOutcome::advanced(count);
                          }),
                  LoopEnd::Complete);
        const auto all = power.priorityCalls();
        EXPECT_EQ(std::vector<std::uint32_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.applied);
        EXPECT_EQ(appliedBeforeStep, c.appliedBeforeStep);
        vcl::runPostedCalls();
    }
}

} // namespace
