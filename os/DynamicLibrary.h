// Loading a library of code at run time and finding its exported functions.
#pragma once

#include <memory>
#include <string>

namespace os {

// An exported function as the loader gives it; cast it to its real type before calling.
using LibrarySymbol = void (*)();

// A library loaded into the process; it stays loaded as long as this object lives.
class DynamicLibrary {
  public:
    virtual ~DynamicLibrary() = default;
    // The exported function `name` (undecorated, case-sensitive); nullptr when the library
    // exports no such name.
    virtual LibrarySymbol find(const std::string& name) const = 0;
};

class DynamicLibraryLoader {
  public:
    virtual ~DynamicLibraryLoader() = default;
    // Loads the library `name`: a file name, looked for the system's way (the program's own
    // folder first), or a path. nullptr when it cannot be loaded: no such file, not a library
    // for this machine, or its start-up failed.
    virtual std::unique_ptr<DynamicLibrary> load(const std::string& name) = 0;
};

} // namespace os
