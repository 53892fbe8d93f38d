// Starting a file with the shell's default action.
#pragma once

#include <string>

namespace vcl {

class TForm;

// Show commands, the system's values.
namespace sw {
constexpr int Hide = 0;
constexpr int ShowNormal = 1;
constexpr int ShowDefault = 10;
} // namespace sw

// Opens `file` with its default action (no verb), the form's window as owner; gives the shell's
// result (above 32 is success), which callers may ignore.
int ExecuteFile(const std::string& file, const std::string& parameters, const std::string& directory,
                int showCommand, TForm* owner = nullptr);

} // namespace vcl
