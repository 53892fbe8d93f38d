// A stand-in for the caller's token: the groups it holds, or none when it cannot be opened.
#pragma once

#include "os/Security.h"

#include <optional>
#include <vector>

namespace os::fake {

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

} // namespace os::fake
