/*
 * Turns typed names into full paths carrying the identity of what they name, and answers the job
 * checks' questions about them: whether a path fits the record, lies on a drive, or names the same
 * file as another. A private walk up to the nearest existing file or folder gives ResolveFile its
 * volume serial and gives AnchorOf its anchor, so a path not created yet is judged by the folder
 * that would hold it.
 */
#include "engines/Sides.h"

#include "os/Seam.h"

#include <cctype>

namespace engines {

namespace {

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The path's nearest existing file or folder, walking up from the path itself, with its identity.
Anchor nearestAnchor(std::string path) {
    auto& names = os::get<os::FileNames>();
    while (!path.empty()) {
        if (auto held = names.identity(path)) return {path, held};
        while (!path.empty() && path.back() == '\\')
            path.pop_back();
        auto slash = path.find_last_of('\\');
        // A path with no backslash left, such as "C:" once its root gave no identity, ends the
        // walk with an empty anchor and no identity.
        if (slash == std::string::npos) break;
        path.erase(slash + 1);
    }
    return {};
}

std::optional<os::FileIdentity> nearestExisting(const std::string& path) {
    return nearestAnchor(path).identity;
}

} // namespace

FileSide ResolveFile(const std::string& typed) {
    auto& names = os::get<os::FileNames>();
    FileSide side;
    side.path = names.fullPath(typed);
    side.identity = names.identity(side.path);
    // The serial stays 0, meaning unknown, when not even the path's root exists.
    if (auto held = nearestExisting(side.path)) side.volumeSerial = held->volumeSerial;
    return side;
}

Anchor AnchorOf(const std::string& fullPath) {
    return nearestAnchor(fullPath);
}

bool StillThere(const Anchor& anchor) {
    // A place that told no identity when the job began cannot be told from another one later.
    if (!anchor.identity) return true;
    const auto now = os::get<os::FileNames>().identity(anchor.path);
    return now && *now == *anchor.identity;
}

bool FitsRecord(const std::string& path) {
    return path.size() <= ShortString::MaxLength;
}

char LetterOf(const std::string& fullPath) {
    if (fullPath.size() >= 2 && fullPath[1] == ':' && std::isalpha(static_cast<unsigned char>(fullPath[0])))
        return upper(fullPath[0]);
    return 0;
}

bool LiesOnDrive(const std::string& path, char letter) {
    const std::string full = os::get<os::FileNames>().fullPath(path);
    // A lower-case letter on either side still matches, as both go through upper.
    if (LetterOf(full) == upper(letter)) return true;
    const auto medium = os::get<os::FileNames>().identity(std::string{letter, ':', '\\'});
    // A drive whose root gives no identity or a zero serial cannot vouch for a shared volume, so
    // only the letter test above counts.
    if (!medium || medium->volumeSerial == 0) return false;
    const auto held = nearestExisting(full);
    return held && held->volumeSerial == medium->volumeSerial;
}

bool NameOneFile(const std::string& a, const std::string& b) {
    auto& names = os::get<os::FileNames>();
    if (names.sameName(a, b)) return true;
    if (names.sameName(names.longPath(names.fullPath(a)), names.longPath(names.fullPath(b)))) return true;
    auto first = names.identity(a), second = names.identity(b);
    // Both names must exist, and a default-constructed identity never counts as one file.
    return first && second && *first != os::FileIdentity{} && *first == *second;
}

} // namespace engines
