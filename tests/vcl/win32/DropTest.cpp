// Files dropped from the shell onto a form of the Win32 backend under Wine: a registered form is
// marked for drops and hands the names and the point of a drop to its target; a revoked one is
// no longer marked.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include "os/win32/Install.h"
#include "vcl/Application.h"
#include "vcl/DropTarget.h"
#include "vcl/Form.h"
#include "vcl/win32/Install.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The drop the shell hands a window: a DROPFILES header, then the names, each ended by a NUL,
// and one more NUL.
HGLOBAL shellDrop(const std::vector<std::string>& names, POINT at) {
    std::string list;
    for (const auto& n : names)
        list += n + '\0';
    list += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    drop->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return memory;
}

bool acceptsFiles(vcl::TForm& form) {
    return (GetWindowLongPtrA(reinterpret_cast<HWND>(form.handle()), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

TEST(Win32Drop, ARegisteredFormIsMarkedAndHandsTheDroppedNamesAndPointToItsTarget) {
    os::win32::installAll();
    vcl::win32::install();
    vcl::TApplication application;
    vcl::TForm form(nullptr, "DropForm");
    form.setClientSize(300, 200);
    form.Show();
    vcl::TDropFileTarget target(&form, "DropFileTarget1");
    std::vector<std::string> seen;
    vcl::TPoint where{};
    target.OnDrop = [&](vcl::TObject*, vcl::TShiftState, vcl::TPoint p, vcl::TDropEffect&) {
        seen = target.files();
        where = p;
    };
    EXPECT_FALSE(acceptsFiles(form));
    target.Register(&form);
    EXPECT_TRUE(acceptsFiles(form)) << "the system sends dropped files only to a marked window";

    const std::vector<std::string> names = {"C:\\data\\one.txt", "Z:\\tmp\\second file.bin"};
    SendMessageA(reinterpret_cast<HWND>(form.handle()), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(shellDrop(names, POINT{40, 25})), 0);
    EXPECT_EQ(seen, names);
    EXPECT_EQ(where, (vcl::TPoint{40, 25}));

    target.Revoke();
    EXPECT_FALSE(acceptsFiles(form));
}

} // namespace
