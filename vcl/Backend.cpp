#include "vcl/Backend.h"

#include <atomic>
#include <cassert>
#include <mutex>

namespace vcl {

namespace {
std::atomic<Backend*> installed = nullptr;
// Held while the backend changes and while a worker wakes it, so that a wake never reaches a
// backend that is going away.
std::mutex& installing() {
    static std::mutex m;
    return m;
}
} // namespace

Backend& backend() {
    Backend* b = installed.load();
    assert(b && "no vcl backend is installed");
    return *b;
}

bool hasBackend() { return installed.load() != nullptr; }

void installBackend(Backend* backend) {
    std::lock_guard lock(installing());
    installed = backend;
}

void wakeBackend() {
    std::lock_guard lock(installing());
    if (Backend* b = installed.load())
        b->wake();
}

} // namespace vcl
