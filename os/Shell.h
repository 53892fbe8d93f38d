// The shell's dialogs that are not file opens (those go through vcl::ExecuteFile).
#pragma once

#include "os/Messages.h"

namespace os {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the system's format dialog for drive `drive` (A = 0 to Z = 25), owned by `owner`;
    // SHFormatDrive's result, which the program does not look at.
    virtual unsigned long formatDrive(WindowHandle owner, unsigned drive, unsigned formatId,
                                      unsigned options) = 0;
};

} // namespace os
