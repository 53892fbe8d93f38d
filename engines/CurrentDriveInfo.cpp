#include "engines/CurrentDriveInfo.h"

namespace engines {

disk::TDriveInfo DriveInfo;

} // namespace engines
