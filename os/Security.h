// Access tokens: which groups the caller belongs to.
#pragma once

#include <cstdint>
#include <vector>

namespace os {

// A security identifier: the identifier authority (S-1-5: 5) and the sub-authorities.
struct Sid {
    std::uint64_t authority = 0;
    std::vector<std::uint32_t> subAuthorities;
    bool operator==(const Sid&) const = default;
};

// S-1-5-32-544, the local Administrators group.
inline Sid administratorsSid() {
    return Sid{5, {32, 544}};
}

class Security {
  public:
    virtual ~Security() = default;
    // True when a group of the caller's access token equals `group`: the thread's token, or the
    // process's when the thread has none (ERROR_NO_TOKEN), its groups read into a buffer of the
    // size the system asks for; the groups' attribute flags are not looked at. False when no
    // token opens or the groups cannot be read.
    virtual bool tokenHoldsGroup(const Sid& group) = 0;
};

} // namespace os
