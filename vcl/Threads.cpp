/*
 * Carries calls from worker threads to the main thread through one process-wide queue guarded by a
 * mutex. Synchronize and Queue append to the queue and call wakeBackend. runPostedCalls, called on
 * the main thread, takes the whole queue and runs it outside the lock. A Synchronize caller blocks
 * on a promise, which the run either fulfils or fills with the call's exception. StartWorker
 * counts detached threads in the same shared state, and waitForWorkers keeps pumping the queue
 * until that count and the queue are both zero.
 */
#include "vcl/Threads.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace vcl {

namespace {

struct Posted {
    std::function<void()> call;
    std::shared_ptr<std::promise<void>> done; // set for Synchronize
};

struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Posted> queue;
    int workers = 0;
    // Holds the thread that first reached shared() until setMainThread replaces it.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Never destroyed: a detached worker may still signal it while the process ends.
Shared& shared() {
    static Shared* s = new Shared;
    return *s;
}

void post(Posted posted) {
    {
        std::lock_guard lock(shared().mutex);
        shared().queue.push_back(std::move(posted));
    }
    // Notifying after the lock is released wakes a waitForWorkers wait, whose predicate sees the
    // non-empty queue.
    shared().changed.notify_all();
    wakeBackend();
}

} // namespace

void setMainThread() {
    std::lock_guard lock(shared().mutex);
    shared().mainThread = std::this_thread::get_id();
}

bool isMainThread() {
    std::lock_guard lock(shared().mutex);
    return shared().mainThread == std::this_thread::get_id();
}

void Synchronize(std::function<void()> call) {
    // On the main thread the call runs inline: posting it and waiting would block forever, since
    // only that thread empties the queue.
    if (isMainThread()) {
        call();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    post({std::move(call), done});
    // get() rethrows whatever the run stored with set_exception, so the call's error surfaces in
    // the worker.
    finished.get();
}

void Queue(std::function<void()> call) { post({std::move(call), nullptr}); }

std::size_t runPostedCalls() {
    std::deque<Posted> batch;
    {
        std::lock_guard lock(shared().mutex);
        // Swapping takes every call posted so far and frees the lock before they run, so a call
        // may post again; those new calls wait for the next run.
        batch.swap(shared().queue);
    }
    for (Posted& posted : batch) {
        if (posted.done) {
            try {
                posted.call();
                posted.done->set_value();
            } catch (...) {
                posted.done->set_exception(std::current_exception());
            }
        } else {
            try {
                posted.call();
            } catch (const std::exception& error) {
                showException(error);
            }
        }
    }
    return batch.size();
}

std::size_t postedCalls() {
    std::lock_guard lock(shared().mutex);
    return shared().queue.size();
}

void dropPostedCalls() {
    std::deque<Posted> batch;
    {
        std::lock_guard lock(shared().mutex);
        batch.swap(shared().queue);
    }
    // Queue calls vanish; each waiting Synchronize wakes with this Exception.
    for (Posted& posted : batch)
        if (posted.done)
            posted.done->set_exception(std::make_exception_ptr(Exception("the application has ended")));
}

void StartWorker(std::function<void()> body) {
    {
        std::lock_guard lock(shared().mutex);
        ++shared().workers;
    }
    std::thread([body = std::move(body)]() mutable {
        // A worker ends silently on an error: its own code decides what to show before that.
        try {
            body();
        } catch (...) {
        }
        body = nullptr; // what it holds goes before a waiting test sees the worker end
        {
            std::lock_guard lock(shared().mutex);
            --shared().workers;
        }
        shared().changed.notify_all();
    }).detach();
}

int runningWorkers() {
    std::lock_guard lock(shared().mutex);
    return shared().workers;
}

bool waitForWorkers(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runPostedCalls();
        std::unique_lock lock(shared().mutex);
        if (shared().workers == 0 && shared().queue.empty())
            return true;
        // Wakes when a call is posted or the count reaches zero, then loops to run the calls and
        // check again; at the deadline it gives false.
        if (!shared().changed.wait_until(lock, deadline, [] {
                return !shared().queue.empty() || shared().workers == 0;
            }))
            return false;
    }
}

// --- PublishedFlag ----------------------------------------------------------------------------

PublishedFlag::PublishedFlag(TControl& control, std::function<bool(const TControl&)> state)
    : value_(std::make_shared<std::atomic<bool>>(state(control))), control_(&control),
      alive_(control.lifetime()) {
    // The watcher owns its own share of the atomic and recomputes the state on every property
    // change.
    watcher_ = control.watch([value = value_, state = std::move(state), &control](Property) {
        value->store(state(control), std::memory_order_release);
    });
}

PublishedFlag::~PublishedFlag() {
    // Once the control's lifetime token has expired the control is gone, so unwatch is skipped.
    if (!alive_.expired())
        control_->unwatch(watcher_);
}

} // namespace vcl
