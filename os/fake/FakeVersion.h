// A version query that reports what a test sets.
#pragma once

#include "os/Version.h"

#include <atomic>
#include <optional>
#include <string>

namespace os::fake {

class FakeVersion : public Version {
  public:
    // Platform ids: 0 Win32s, 1 Windows 95/98/ME, 2 NT family.
    FakeVersion& setBasic(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor,
                          std::uint32_t build = 0, std::string csd = {});
    // The extended record; until called (or after refuseExtended) the system refuses it.
    FakeVersion& setExtended(std::uint8_t productType, std::uint16_t suiteMask);
    FakeVersion& refuseExtended();

    // Shorthands for the systems tests most often run on.
    FakeVersion& windows98();
    FakeVersion& windows95();
    FakeVersion& windowsXP();
    FakeVersion& win32s();

    int basicQueries() const { return basicQueries_; }
    int extendedQueries() const { return extendedQueries_; }
    std::string toString() const;

    BasicVersion basicVersion() override;
    std::optional<ExtendedVersion> extendedVersion() override;

  private:
    BasicVersion basic_;
    std::optional<ExtendedVersion> extended_;
    std::atomic<int> basicQueries_{0};
    std::atomic<int> extendedQueries_{0};
};

} // namespace os::fake
