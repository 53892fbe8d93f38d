// The tests' CDRip.dll: the library's own exports over one simulated drive.
#include "cdrip/win32/ExportedLibrary.h"
#include "tests/audio/SimulatedDisc.h"

namespace cdrip {

Library& exportedLibrary() {
    static testing::SimulatedDrives drives = [] {
        testing::SimulatedDrives d;
        testing::loadSimulatedDisc(d.add('Q'), testing::simulatedTrackLengths());
        return d;
    }();
    static Library instance(drives);
    return instance;
}

} // namespace cdrip
