/*
 * Hands the request straight to the current backend's shellOpen, owner form first, and returns its
 * result unchanged.
 */
#include "vcl/FileUtils.h"

#include "vcl/Backend.h"

namespace vcl {

int ExecuteFile(const std::string& file, const std::string& parameters, const std::string& directory,
                int showCommand, TForm* owner) {
    return backend().shellOpen(owner, file, parameters, directory, showCommand);
}

} // namespace vcl
