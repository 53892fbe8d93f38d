/*
 * Holds one basic version record and an optional extended one that a test sets. Each query returns
 * the stored record and bumps an atomic counter. The shorthands set a whole basic record in one
 * call, and only windowsXP also sets the extended record; the others leave it as it was.
 */
#include "os/fake/FakeVersion.h"

#include <sstream>

namespace os::fake {

FakeVersion& FakeVersion::setBasic(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor,
                                   std::uint32_t build, std::string csd) {
    // BasicVersion takes its fields in a different order from the parameters: platformId comes
    // after build.
    basic_ = BasicVersion{major, minor, build, platformId, std::move(csd)};
    return *this;
}

FakeVersion& FakeVersion::setExtended(std::uint8_t productType, std::uint16_t suiteMask) {
    // ExtendedVersion takes suiteMask first, the reverse of the parameter order.
    extended_ = ExtendedVersion{suiteMask, productType};
    return *this;
}

FakeVersion& FakeVersion::refuseExtended() {
    extended_.reset();
    return *this;
}

FakeVersion& FakeVersion::windows98() {
    return setBasic(1, 4, 10, 0x040A07CE, " A ");
}

FakeVersion& FakeVersion::windows95() {
    return setBasic(1, 4, 0, 0x040003B6, "");
}

FakeVersion& FakeVersion::windowsXP() {
    return setBasic(2, 5, 1, 2600, "Service Pack 2").setExtended(1, 0);
}

FakeVersion& FakeVersion::win32s() {
    return setBasic(0, 3, 10, 0);
}

std::string FakeVersion::toString() const {
    std::ostringstream s;
    s << "platform " << basic_.platformId << ", version " << basic_.major << '.' << basic_.minor << " build "
      << basic_.build << ", csd \"" << basic_.csd << "\", extended ";
    if (extended_)
        s << "product type " << unsigned(extended_->productType) << " suite 0x" << std::hex
          << extended_->suiteMask;
    else
        s << "refused";
    return s.str();
}

BasicVersion FakeVersion::basicVersion() {
    ++basicQueries_;
    return basic_;
}

std::optional<ExtendedVersion> FakeVersion::extendedVersion() {
    ++extendedQueries_;
    return extended_;
}

} // namespace os::fake
