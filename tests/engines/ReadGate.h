// A gate at which a worker's reads from one offset on wait until the test lets them go, so that
// a test stops or acts on a job with the worker standing inside a known read; a file and the
// raw volumes that read through it.
#pragma once

#include "os/Files.h"
#include "os/fake/Forwarding.h"
#include "os/RawVolumes.h"
#include "vcl/Threads.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace jobs_test {

// Reads from one offset on wait until the test lets them go, so a copy can be stopped with its
// position standing there.
class ReadGate {
  public:
    explicit ReadGate(std::uint64_t from) : from_(from) {}
    void passing(std::uint64_t offset) {
        if (offset < from_) return;
        std::unique_lock lock(mutex_);
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Waits until a read stands at the gate, running the calls the worker posts meanwhile.
    bool reached() {
        for (int i = 0; i < 10000; ++i) {
            vcl::runPostedCalls();
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return waiting_; })) return true;
        }
        return false;
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::uint64_t from_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false, open_ = false;
};

using os::fake::ForwardingFile;

class GatedFile : public ForwardingFile {
  public:
    GatedFile(std::unique_ptr<os::File> inner, ReadGate& gate) : ForwardingFile(std::move(inner)), gate_(gate) {}
    std::optional<size_t> tryRead(std::span<std::byte> b) override {
        gate_.passing(inner().position());
        return ForwardingFile::tryRead(b);
    }

  private:
    ReadGate& gate_;
};

} // namespace jobs_test
