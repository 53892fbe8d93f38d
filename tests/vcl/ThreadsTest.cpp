// Workers reaching the main thread: synchronous and posted calls, published states.
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vcl;
using vcl::headless::Session;

namespace {

class ThreadsTest : public ::testing::Test {
  protected:
    Session s;
    TForm* form = Application->CreateForm<TForm>("Form1");
};

TEST_F(ThreadsTest, SynchronizedCallsRunOnTheMainThreadInTheWorkersOrder) {
    auto* gauge = new TGauge(form, "Gauge1");
    auto* start = new TSpeedButton(form, "SpeedButton13");
    start->setEnabled(false);
    std::atomic<bool> allOnMain = true;
    StartWorker([&] {
        for (int p = 1; p <= 50; ++p)
            Synchronize([&, p] {
                allOnMain = allOnMain && isMainThread();
                gauge->setProgress(p);
            });
        // The end of a job: everything the worker set before is seen in this order.
        Synchronize([&] { start->setEnabled(true); });
    });
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(gauge->progress(), 50);
    EXPECT_TRUE(start->enabled());
}

TEST_F(ThreadsTest, PostedCallsWaitForThePump) {
    auto* label = new TLabel(form, "Label4");
    StartWorker([&] { Queue([&] { label->setCaption("Track 02"); }); });
    // The worker ends without waiting; its call stays posted until the main thread pumps.
    while (runningWorkers() > 0)
        std::this_thread::yield();
    EXPECT_EQ(label->caption(), "");
    EXPECT_EQ(s.backend.pump(), 1u);
    EXPECT_EQ(label->caption(), "Track 02");
}

TEST_F(ThreadsTest, AnErrorOfASynchronizedCallReachesTheWorker) {
    std::atomic<bool> caught = false;
    StartWorker([&] {
        try {
            Synchronize([] { throw Exception("write error"); });
        } catch (const Exception&) {
            caught = true;
        }
    });
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(caught);
}

TEST_F(ThreadsTest, PublishedFlagMirrorsTheControlForWorkers) {
    auto* start = new TSpeedButton(form, "SpeedButton13");
    auto* pause = new TSpeedButton(form, "SpeedButton14");
    pause->setCaption("Pause");
    start->setEnabled(false);
    PublishedFlag stopRequested(*start, [](const TControl& c) { return c.enabled(); });
    PublishedFlag paused(*pause, [](const TControl& c) { return c.caption() == "Continue"; });
    EXPECT_FALSE(stopRequested.get());
    EXPECT_FALSE(paused.get());

    std::atomic<int> blocks = 0;
    StartWorker([&] {
        // A copy loop: each block tests the stop request, then the pause state.
        while (!stopRequested.get()) {
            if (!paused.get())
                ++blocks;
            std::this_thread::yield();
        }
    });
    while (blocks < 10)
        std::this_thread::yield();
    pause->setCaption("Continue");
    EXPECT_TRUE(paused.get());
    start->setEnabled(true);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(stopRequested.get());

    delete start; // the flag keeps its last value
    EXPECT_TRUE(stopRequested.get());
}

TEST_F(ThreadsTest, SynchronizeOnTheMainThreadRunsAtOnce) {
    int ran = 0;
    Synchronize([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(postedCalls(), 0u);
}

TEST_F(ThreadsTest, AWorkerWaitingWhenTheApplicationEndsIsReleased) {
    std::atomic<bool> released = false;
    std::atomic<bool> posted = false;
    {
        Session inner; // an application of its own that ends with a call still waiting
        StartWorker([&] {
            try {
                Synchronize([] {});
            } catch (const Exception&) {
                released = true;
            }
        });
        while (postedCalls() == 0)
            std::this_thread::yield();
        posted = true;
    }
    ASSERT_TRUE(posted);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(released);
}

} // namespace
