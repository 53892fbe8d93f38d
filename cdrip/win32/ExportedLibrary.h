// The one library instance the exported CR_* calls forward to. CDRip.dll serves the machine's
// CD-ROM drives; a test build of the same exports serves simulated ones.
#pragma once

#include "cdrip/Library.h"

namespace cdrip {

Library& exportedLibrary();

} // namespace cdrip
