// Replacing a form's window procedure, as the restore answer to a second instance needs: the
// replacement sees every message of the form's window first and passes the rest on to the
// procedure it replaced. Goes through os::Messages.
#pragma once

#include "os/Messages.h"

namespace vcl {

class TForm;

// Makes `proc` the procedure of the form's window (realising the form) and gives the previous
// one, which the replacement calls for the messages it does not answer. An error the replacement
// raises is reported in the standard error box and the message answered with 0.
os::WindowProc replaceWindowProc(TForm& form, os::WindowProc proc);
// Puts a procedure back (FormDestroy).
void restoreWindowProc(TForm& form, os::WindowProc previous);

} // namespace vcl
