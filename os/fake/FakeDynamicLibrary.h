// Libraries in memory: each one a name and a table of exported functions, which the test
// supplies as plain functions of its own.
#pragma once

#include "os/DynamicLibrary.h"

#include <map>
#include <string>
#include <vector>

namespace os::fake {

class FakeLibraryLoader : public DynamicLibraryLoader {
  public:
    using Exports = std::map<std::string, LibrarySymbol>;

    // load finds `name` (compared without regard to case, as Windows does) with these exports.
    FakeLibraryLoader& addLibrary(const std::string& name, Exports exports);
    std::unique_ptr<DynamicLibrary> load(const std::string& name) override;

    // Every name load was asked for, in order.
    const std::vector<std::string>& loads() const { return loads_; }
    std::string toString() const;

  private:
    std::map<std::string, Exports> libraries_; // by upper-case name
    std::vector<std::string> loads_;
};

} // namespace os::fake
