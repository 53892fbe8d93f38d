// The geometry of the drive the main program works on last: set by the disk-image start, the
// sector page and the audio page's disc check, read by the workers. Shared without a lock; the
// menu is disabled while a worker runs, so no page writes it then.
#pragma once

#include "disk/RawDiskAccess.h"

namespace engines {

extern disk::TDriveInfo DriveInfo;

} // namespace engines
