// File-name helpers of the audio components.
#pragma once

#include <string>

namespace audio {

// The name with its extension (from the last dot after the last path or drive delimiter,
// the dot included) replaced by `ext`; a name without one gets `ext` appended.
inline std::string ChangeFileExt(const std::string& name, const std::string& ext) {
    const std::size_t dot = name.find_last_of(".\\/:");
    if (dot == std::string::npos || name[dot] != '.') return name + ext;
    return name.substr(0, dot) + ext;
}

} // namespace audio
