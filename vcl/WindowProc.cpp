#include "vcl/WindowProc.h"

#include "os/Seam.h"
#include "vcl/Form.h"

namespace vcl {

os::WindowProc replaceWindowProc(TForm& form, os::WindowProc proc) {
    return os::get<os::Messages>().replaceWindowProc(form.handle(), std::move(proc));
}

void restoreWindowProc(TForm& form, os::WindowProc previous) {
    if (previous)
        os::get<os::Messages>().replaceWindowProc(form.handle(), std::move(previous));
}

} // namespace vcl
