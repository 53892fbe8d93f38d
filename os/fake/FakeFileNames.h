// The names of the in-memory files: full paths, long forms of short names, case folding and file
// identity, as the FakeFiles they belong to answer them.
#pragma once

#include "os/FileNames.h"
#include "os/fake/FakeFiles.h"

#include <optional>
#include <string>

namespace os::fake {

class FakeFileNames : public FileNames {
  public:
    explicit FakeFileNames(FakeFiles& files) : files_(files) {}

    std::string fullPath(const std::string& path) override { return files_.fullPath(path); }
    std::string longPath(const std::string& path) override { return files_.longPath(path); }
    bool sameName(const std::string& a, const std::string& b) override { return files_.sameName(a, b); }
    std::optional<FileIdentity> identity(const std::string& path) override { return files_.identity(path); }

  private:
    FakeFiles& files_;
};

} // namespace os::fake
