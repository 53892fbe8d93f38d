// The running system's version, as the version query reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// The basic version record. platformId: 0 Win32s, 1 Windows 95/98/ME, 2 the NT family.
struct BasicVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t platformId = 0;
    std::string csd; // service-pack text, at most 128 characters, cut at its first NUL
};

// The two fields of the extended record the system reads.
struct ExtendedVersion {
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0; // 1 workstation, 2 domain controller, 3 server
};

class Version {
  public:
    virtual ~Version() = default;
    // The basic record; all zero when the system refused the query.
    virtual BasicVersion basicVersion() = 0;
    // The extended record, or nothing when the system refused it (Windows 95/98/ME, NT before SP6).
    virtual std::optional<ExtendedVersion> extendedVersion() = 0;
};

} // namespace os
