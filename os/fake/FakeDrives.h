// Drive types by letter and folder lists for the drive and directory controls.
#pragma once

#include "os/Drives.h"

#include <map>
#include <string>
#include <vector>

namespace os::fake {

class FakeDrives : public Drives {
  public:
    FakeDrives& setType(char letter, DriveType type);
    // A folder and every folder above it, listed in the order added.
    FakeDrives& addFolder(const std::string& path);
    std::string toString() const;

    DriveType driveType(const std::string& root) override;
    std::uint32_t present() override;
    std::vector<std::string> subfolders(const std::string& path) override;

  private:
    static std::string key(const std::string& path);
    std::map<char, DriveType> types_;
    std::map<std::string, std::vector<std::string>> children_; // folded parent -> names
};

} // namespace os::fake
