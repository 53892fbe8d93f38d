// A side of a job as what it names. The starts and the resumes turn each typed side into this
// once, before any check runs, and every check and the worker go by it: a name typed relative
// to the current folder, through another letter of one volume, or longer than the job record
// can hold must never be compared as text and then opened as something else.
#pragma once

#include "engines/ShortString.h"
#include "os/FileNames.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engines {

struct FileSide {
    std::string path;               // the full path by the system's rules
    std::uint32_t volumeSerial = 0; // the volume that holds it (its nearest existing folder); 0 unknown
    std::optional<os::FileIdentity> identity; // where the file exists

    bool operator==(const FileSide&) const = default;
};

// The file a typed name stands for now.
FileSide ResolveFile(const std::string& typed);

// Whether a full path fits the job record whole; a longer one would be stored cut and resumed as
// another file.
bool FitsRecord(const std::string& path);

// Whether the path lies on the medium in drive `letter`: its full path on that letter, or,
// where the system can say, on the volume that holds the drive's root (a SUBST or mapped letter
// of the same volume). A path not made yet lies where its nearest existing folder lies.
bool LiesOnDrive(const std::string& path, char letter);

// Whether the two names name one file: equal as the system folds letters, equal as full paths
// with their short names in long form, or, where both exist, one file by volume and index.
bool NameOneFile(const std::string& a, const std::string& b);

// A place a job goes on reading from or writing below, fixed by what its name stood for when
// the job began: the nearest existing folder of the name and that folder's identity. A letter
// given another meaning since (a SUBST made, a medium pulled or changed) no longer stands for it.
struct Anchor {
    std::string path;
    std::optional<os::FileIdentity> identity;
};
Anchor AnchorOf(const std::string& fullPath);
// Whether the anchor's path still names the folder it named: false when it names another one or
// nothing; true when the system told no identity at the start, which leaves nothing to compare.
bool StillThere(const Anchor& anchor);

// The drive letter of a full path ("C:\x" gives 'C'), 0 for a network path.
char LetterOf(const std::string& fullPath);

} // namespace engines
