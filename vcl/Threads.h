// Workers and the main thread. A worker is a detached std::thread; it reaches the controls only
// through calls carried out on the main thread: Synchronize waits for the call, Queue does not.
// The main thread runs them whenever it handles messages (the loop, ProcessMessages, a modal
// run) and when a test pumps them. For the states a worker tests on every block, a PublishedFlag
// mirrors a control's state into an atomic, so reading it costs no round trip.
#pragma once

#include "vcl/Control.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace vcl {

// Marks the calling thread as the main thread (TApplication does it).
void setMainThread();
bool isMainThread();

// Runs `call` on the main thread and returns when it has run; an error it raises is raised
// again here. On the main thread it runs at once.
void Synchronize(std::function<void()> call);
// Runs `call` on the main thread later, in posting order; does not wait.
void Queue(std::function<void()> call);
// Runs the calls posted so far, on the main thread; gives how many ran.
std::size_t runPostedCalls();
// Calls waiting for the main thread.
std::size_t postedCalls();
// Forgets the calls waiting (the application ends); a worker waiting in Synchronize gets an
// Exception instead of its call's end.
void dropPostedCalls();

// Starts a worker that is never joined. Workers are counted, so that a test can wait for them.
void StartWorker(std::function<void()> body);
// Workers running now.
int runningWorkers();
// Waits until every worker has ended, running their posted and synchronous calls meanwhile, so
// that a worker blocked in Synchronize cannot deadlock the wait. False at the timeout.
bool waitForWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A control's state published for workers. The main thread updates it on every change of the
// control; any thread reads it. It keeps its last value when the control is destroyed.
class PublishedFlag {
  public:
    PublishedFlag(TControl& control, std::function<bool(const TControl&)> state);
    ~PublishedFlag();
    PublishedFlag(const PublishedFlag&) = delete;
    PublishedFlag& operator=(const PublishedFlag&) = delete;
    bool get() const { return value_->load(std::memory_order_acquire); }

  private:
    std::shared_ptr<std::atomic<bool>> value_;
    TControl* control_;
    std::weak_ptr<void> alive_;
    int watcher_;
};

} // namespace vcl
