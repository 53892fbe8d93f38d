// A stand-in for the process: the mutexes other processes hold, and how it left.
#pragma once

#include "os/Process.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace os::fake {

class FakeProcess : public Process {
  public:
    // Mutexes that another process holds already.
    FakeProcess& holdMutex(const std::string& name) {
        held_.insert(name);
        return *this;
    }
    FakeProcess& failMutexes() {
        failing_ = true;
        return *this;
    }
    // The code of the first exitNow; nothing while the process runs on.
    std::optional<int> exitCode() const { return exitCode_; }
    const std::vector<std::string>& mutexesCreated() const { return created_; }

    void exitNow(int code) override {
        if (!exitCode_) exitCode_ = code;
        if (onExit) onExit(code);
    }
    // Runs at every exitNow: a test looks at the world as the process leaves it.
    std::function<void(int)> onExit;
    MutexResult createMutex(const std::string& name) override {
        created_.push_back(name);
        if (failing_) return MutexResult::Failed;
        return held_.insert(name).second ? MutexResult::Created : MutexResult::AlreadyExists;
    }

  private:
    std::set<std::string> held_;
    std::vector<std::string> created_;
    std::optional<int> exitCode_;
    bool failing_ = false;
};

} // namespace os::fake
