/*
 * Keeps drive types by upper-case letter and, for each folder, the names of its subfolders under a
 * lower-cased path key, and answers the Drives queries from these two maps. setType and addFolder
 * fill them before the queries are made.
 */
#include "os/fake/FakeDrives.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace os::fake {

// Lower-cases, strips backslashes beyond the root and turns "c:" into "c:\". So "C:\Data\\" and
// "c:\data" share the key "c:\data".
std::string FakeDrives::key(const std::string& path) {
    std::string k = path;
    for (char& c : k)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (k.size() > 3 && k.back() == '\\')
        k.pop_back();
    if (k.size() == 2 && k[1] == ':')
        k += '\\';
    return k;
}

FakeDrives& FakeDrives::setType(char letter, DriveType type) {
    types_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = type;
    return *this;
}

FakeDrives& FakeDrives::addFolder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 3 && trimmed.back() == '\\')
        trimmed.pop_back();
    size_t slash = trimmed.find_last_of('\\');
    // A bare root or a name without a backslash adds nothing.
    if (slash == std::string::npos || trimmed.size() <= 3)
        return *this;
    std::string parent = slash <= 2 ? trimmed.substr(0, 3) : trimmed.substr(0, slash);
    std::string name = trimmed.substr(slash + 1);
    // Ancestors are added first, so addFolder("C:\A\B") lists A under "c:\" and then B under
    // "c:\a". A name already listed is not repeated; this check is case-sensitive.
    if (parent.size() > 3)
        addFolder(parent);
    auto& names = children_[key(parent)];
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    return *this;
}

std::string FakeDrives::toString() const {
    std::ostringstream out;
    for (const auto& [letter, type] : types_)
        out << letter << ": type " << static_cast<int>(type) << "\n";
    for (const auto& [parent, names] : children_)
        for (const auto& name : names)
            out << parent << (parent.back() == '\\' ? "" : "\\") << name << "\n";
    return out.str();
}

DriveType FakeDrives::driveType(const std::string& root) {
    if (root.empty())
        return DriveType::NoRootDir;
    // Only the first character counts, so "d", "D:" and "d:\x" all ask about D. Unknown letters
    // answer NoRootDir.
    auto it = types_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
    return it == types_.end() ? DriveType::NoRootDir : it->second;
}

std::uint32_t FakeDrives::present() {
    std::uint32_t letters = 0;
    for (const auto& [letter, type] : types_)
        if (letter >= 'A' && letter <= 'Z' && type != DriveType::NoRootDir)
            letters |= 1u << (letter - 'A');
    return letters;
}

std::vector<std::string> FakeDrives::subfolders(const std::string& path) {
    auto it = children_.find(key(path));
    return it == children_.end() ? std::vector<std::string>{} : it->second;
}

} // namespace os::fake
