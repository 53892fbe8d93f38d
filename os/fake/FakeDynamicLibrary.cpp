/*
 * Registers libraries under upper-cased names and hands out each loaded one as a FakeLibrary with
 * its own copy of the export table. So a later addLibrary does not change libraries already
 * loaded. Library names match without regard to case; export names must match exactly.
 */
#include "os/fake/FakeDynamicLibrary.h"

#include <cctype>

namespace os::fake {
namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class FakeLibrary final : public DynamicLibrary {
  public:
    explicit FakeLibrary(FakeLibraryLoader::Exports exports) : exports_(std::move(exports)) {}
    LibrarySymbol find(const std::string& name) const override {
        auto it = exports_.find(name);
        return it == exports_.end() ? nullptr : it->second;
    }

  private:
    FakeLibraryLoader::Exports exports_;
};

} // namespace

FakeLibraryLoader& FakeLibraryLoader::addLibrary(const std::string& name, Exports exports) {
    // A second library of the same name, in any case, replaces the first one's exports.
    libraries_[upper(name)] = std::move(exports);
    return *this;
}

std::unique_ptr<DynamicLibrary> FakeLibraryLoader::load(const std::string& name) {
    // Recorded as asked and before the lookup, so failed loads appear too.
    loads_.push_back(name);
    auto it = libraries_.find(upper(name));
    if (it == libraries_.end()) return nullptr;
    return std::make_unique<FakeLibrary>(it->second);
}

std::string FakeLibraryLoader::toString() const {
    std::string text;
    for (const auto& [name, exports] : libraries_) {
        text += name + ":";
        for (const auto& entry : exports)
            text += " " + entry.first;
        text += "\n";
    }
    return text;
}

} // namespace os::fake
