#include "vcl/WindowProc.h"

#include "os/Seam.h"
#include "vcl/Control.h"
#include "vcl/Form.h"

namespace vcl {

os::WindowProc replaceWindowProc(TForm& form, os::WindowProc proc) {
    // The replacement runs from the message loop like any handler: its error is shown in the
    // standard error box, the message counts as answered with 0, and the program goes on.
    auto guardedProc = [proc = std::move(proc)](os::WindowHandle window, std::uint32_t message,
                                                os::MessageParam wParam, os::MessageLong lParam) -> os::MessageLong {
        try {
            return proc(window, message, wParam, lParam);
        } catch (const std::exception& error) {
            showException(error);
            return 0;
        }
    };
    return os::get<os::Messages>().replaceWindowProc(form.handle(), std::move(guardedProc));
}

void restoreWindowProc(TForm& form, os::WindowProc previous) {
    if (previous)
        os::get<os::Messages>().replaceWindowProc(form.handle(), std::move(previous));
}

} // namespace vcl
