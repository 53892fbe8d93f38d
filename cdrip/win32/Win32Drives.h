// The machine's CD-ROM drives through GetDriveType and the CD-ROM device controls on "\\.\X:".
#pragma once

#include "cdrip/Device.h"

namespace cdrip::win32 {

class Win32Drives : public DriveSource {
  public:
    std::vector<char> cdromLetters() override;
    std::unique_ptr<Device> open(char letter) override;
};

} // namespace cdrip::win32
