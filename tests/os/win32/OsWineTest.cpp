// The Win32 adapters of messages, registry and drive types against real Wine.
#include <windows.h>

#include "os/Drives.h"
#include "os/Messages.h"
#include "os/Registry.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The suite installs the Win32 adapters once, before its first test, so the os::get lookups in
// every test below resolve to the adapters installed here.
class OsWineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { os::win32::installAll(); }
};

TEST_F(OsWineTest, RegistryStringRoundTripAndMissingValues) {
    auto& reg = os::get<os::Registry>();
    const std::string path = "Software\\VelmoraTest\\Run";
    ASSERT_TRUE(reg.createKey(os::RegistryRoot::CurrentUser, path));
    os::Registry::Key key = reg.openKey(os::RegistryRoot::CurrentUser, path);
    ASSERT_NE(key, 0u);
    EXPECT_TRUE(reg.writeString(key, "Velmora 3 (media manager)", "C:\\prog\\norvane.exe"));
    // The name differs from the written one only in letter case and is still found, so value names
    // compare without regard to case.
    EXPECT_TRUE(reg.valueExists(key, "velmora 3 (MEDIA manager)"));
    EXPECT_EQ(reg.readString(key, "Velmora 3 (media manager)"), "C:\\prog\\norvane.exe");
    EXPECT_TRUE(reg.deleteValue(key, "Velmora 3 (media manager)"));
    // A second delete of the same value reports false, so deleteValue tells whether a value was
    // actually removed.
    EXPECT_FALSE(reg.deleteValue(key, "Velmora 3 (media manager)"));
    // A deleted value reads back as std::nullopt, not as an empty string.
    EXPECT_EQ(reg.readString(key, "Velmora 3 (media manager)"), std::nullopt);
    reg.closeKey(key);
    // openKey does not create a missing key; it returns the zero handle instead.
    EXPECT_EQ(reg.openKey(os::RegistryRoot::CurrentUser, "Software\\VelmoraTest\\Missing"), 0u);
}

TEST_F(OsWineTest, TheMachineWideRunKeyOpens) {
    auto& reg = os::get<os::Registry>();
    const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    // createKey runs first so openKey has a key to find whether or not it was there before.
    ASSERT_TRUE(reg.createKey(os::RegistryRoot::LocalMachine, run));
    os::Registry::Key key = reg.openKey(os::RegistryRoot::LocalMachine, run);
    ASSERT_NE(key, 0u);
    reg.closeKey(key);
}

// plainProc answers WM_USER + 7 with 70, so a reply of 70 after the procedure is replaced shows
// that the message reached this original procedure; every other message gets default handling.
LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 7)
        return 70;
    return DefWindowProcA(w, m, wp, lp);
}

HWND makeWindow(const char* title) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelmoraOsWineTest";
    RegisterClassA(&wc); // a second registration fails harmlessly
    return CreateWindowA("VelmoraOsWineTest", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

TEST_F(OsWineTest, ReplacedProcedureSeesMessagesFirstAndPassesTheRestOn) {
    auto& messages = os::get<os::Messages>();
    std::uint32_t id = messages.registerMessage("NaseAplikace");
    // Registered message ids lie at 0xC000 and above, and registering the same name again yields
    // the same id.
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(messages.registerMessage("NaseAplikace"), id);

    HWND wnd = makeWindow("Velmora OS test window");
    ASSERT_NE(wnd, nullptr);
    auto handle = reinterpret_cast<os::WindowHandle>(wnd);
    // findWindow locates the window by its title and returns the same value as the cast HWND.
    EXPECT_EQ(messages.findWindow("Velmora OS test window"), handle);

    int answered = 0;
    // old is declared before the call so the lambda can capture it by reference and forward every
    // other message to the procedure that was in place; replaceWindowProc's return value fills it.
    os::WindowProc old;
    old = messages.replaceWindowProc(handle, [&](os::WindowHandle w, std::uint32_t m, os::MessageParam wp,
                                                 os::MessageLong lp) -> os::MessageLong {
        if (m == id) {
            ++answered;
            return 0;
        }
        return old(w, m, wp, lp);
    });
    ASSERT_TRUE(old);
    messages.broadcast(id, 0, 0);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(messages.send(handle, WM_USER + 7, 0, 0), 70); // the old procedure's answer

    // Restoring old takes the counting lambda out, so the send below no longer counts and answered
    // stays at 1.
    messages.replaceWindowProc(handle, old);
    messages.send(handle, id, 0, 0);
    EXPECT_EQ(answered, 1);
    DestroyWindow(wnd);
    // Once the window is destroyed, replacing its procedure gives back a WindowProc that tests
    // false.
    EXPECT_FALSE(messages.replaceWindowProc(handle, old));
}

TEST_F(OsWineTest, DriveTypesAndFolders) {
    auto& drives = os::get<os::Drives>();
    EXPECT_EQ(drives.driveType("C:\\"), os::DriveType::Fixed);
    auto folders = drives.subfolders("C:\\windows");
    EXPECT_NE(std::find_if(folders.begin(), folders.end(),
                           [](const std::string& n) { return lstrcmpiA(n.c_str(), "system32") == 0; }),
              folders.end());
    // The listing holds folder names only, without the ".." entry; system32 is matched without
    // regard to case.
    EXPECT_EQ(std::find(folders.begin(), folders.end(), ".."), folders.end());
    EXPECT_TRUE(drives.subfolders("C:\\no such folder").empty());
}

} // namespace
