// The disc of the tests' CDRip.dll and of the rip benchmark: audio tracks of the simulated
// signal, their lengths in sectors given by VELMORA_SIMULATED_DISC ("750,600,900" when unset).
#pragma once

#include "tests/cdrip/SimulatedDrive.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace cdrip::testing {

inline std::vector<uint32_t> simulatedTrackLengths() {
    const char* given = std::getenv("VELMORA_SIMULATED_DISC");
    std::istringstream in(given && *given ? given : "750,600,900");
    std::vector<uint32_t> lengths;
    for (std::string item; std::getline(in, item, ',');)
        if (const unsigned long n = std::strtoul(item.c_str(), nullptr, 10); n > 0)
            lengths.push_back(uint32_t(n));
    return lengths;
}

// Puts the tracks one after the other from sector 0 on the drive.
inline void loadSimulatedDisc(SimulatedDrive& drive, const std::vector<uint32_t>& lengths) {
    uint32_t at = 0;
    for (uint32_t length : lengths) {
        drive.track(at);
        at += length;
    }
    drive.leadOut(at);
}

} // namespace cdrip::testing
