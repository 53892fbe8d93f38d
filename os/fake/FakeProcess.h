// Stand-ins for the process, the token and the shell's format dialog.
#pragma once

#include "os/Process.h"
#include "os/Security.h"
#include "os/Shell.h"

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

class FakeSecurity : public Security {
  public:
    // The groups of the caller's token; nothing: no token can be opened.
    std::optional<std::vector<Sid>> groups = std::vector<Sid>{};
    int calls = 0;
    bool tokenHoldsGroup(const Sid& group) override {
        ++calls;
        if (!groups) return false;
        for (const auto& g : *groups)
            if (g == group) return true;
        return false;
    }
};

class FakeShell : public Shell {
  public:
    struct Format {
        WindowHandle owner;
        unsigned drive, formatId, options;
    };
    std::vector<Format> formats;
    unsigned long formatDrive(WindowHandle owner, unsigned drive, unsigned formatId,
                              unsigned options) override {
        formats.push_back({owner, drive, formatId, options});
        return 0;
    }
};

} // namespace os::fake
