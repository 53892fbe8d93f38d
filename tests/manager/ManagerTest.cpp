// The media manager against the fakes: its start-up in order, its failures, the program
// directory from the Run value, the icon's menu and the messages its window answers.
#include "manager/ManagerMain.h"

#include "os/fake/FakeSystem.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// The program folder that each test starts in and, unless the Run value names another, the folder
// that the start-up reports as its program directory.
const std::string Dir = "C:\\Velmora";
// Path under the local machine root where the Run value named by Name is read; denying key
// creation under "Software" makes the start-up report that it failed on this key.
const std::string RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The assertions below use this one string as the mutex name, the icon's tip, the title left when
// the texts fail, the Run value's name and the name of the registered message.
const std::string Name = "Velmora 3 (media manager)";

// The language files in the order of the language codes 0 to 5.
const char* const Exts[] = {"svk", "cze", "eng", "spa", "ger", "fra"};

// Builds count lines of the form "prefix n", each ended by CR LF, so a test can tell which file
// and which line a caption came from: lines("svk", 2) gives "svk 1\r\nsvk 2\r\n".
std::string lines(const std::string& prefix, int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += prefix + " " + std::to_string(n) + "\r\n";
    return text;
}

// Gives each test one fake system and one headless backend; the constructor sets up a Windows XP
// administrator with a full program folder before any start.
class ManagerTest : public ::testing::Test {
  protected:
    ManagerTest() {
        version.windowsXP();
        security.groups = std::vector<os::Sid>{os::administratorsSid()};
        addProgramFolder(Dir);
        files.setCurrentDirectory(Dir);
        // Each window the backend creates is registered with the fake messages under its caption,
        // so sends and lookups by title can reach the manager's form.
        backend.onWindowCreated = [this](os::WindowHandle h, vcl::TForm& f) {
            messages.addWindow(f.caption(), h);
        };
        app = std::make_unique<vcl::TApplication>();
        // A started process has no texts yet; an earlier test of this process left its own.
        manager::LangTexts.fill("");
    }
    // The application is destroyed first; then the globals for the old window procedure and the
    // registered message are zeroed, so the next test in this process starts without them.
    ~ManagerTest() override {
        app.reset();
        manager::OldWndProc = nullptr;
        manager::ManagerMsg = 0;
    }
    // Three zero lines in settings.ini select language code 0, which is "svk". Each language file
    // gets twenty lines, the most that the tests below show a file may have.
    void addProgramFolder(const std::string& dir) {
        files.addFile(dir + "\\settings.ini", "0\r\n0\r\n0\r\n");
        for (const char* ext : Exts)
            files.addFile(dir + "\\lang\\manager." + ext, lines(ext, 20));
    }
    // A fresh application and process for the next start in the same test.
    void restart() {
        // The old application goes before the fakes' records are cleared, so whatever it records
        // while being destroyed is emptied too, and the next start's records begin blank.
        app.reset();
        tray.icons.clear();
        tray.calls.clear();
        process = os::fake::FakeProcess{};
        backend.clearRecords();
        app = std::make_unique<vcl::TApplication>();
        manager::LangTexts.fill("");
    }
    // Returns nullptr when CreateManager reports failure; otherwise the global form, which the
    // callers assert is non-null before using.
    manager::TForm1* start() {
        if (!manager::CreateManager()) return nullptr;
        return manager::Form1;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.messages())
            texts.push_back(m.text);
        return texts;
    }
    // Captions come in the popup's own item order, which the tests expect to be the fourth, third
    // and second text lines.
    std::vector<std::string> menuCaptions(manager::TForm1& f) const {
        std::vector<std::string> captions;
        for (auto* item : f.PopupMenu1->items())
            captions.push_back(item->caption());
        return captions;
    }

    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
    os::fake::FakeVersion& version = system.version;
    os::fake::FakeProcess& process = system.process;
    os::fake::FakeSecurity& security = system.security;
    os::fake::FakeRegistry& registry = system.registry;
    os::fake::FakeMessages& messages = system.messages;
    os::fake::FakeTray& tray = system.tray;
    vcl::headless::HeadlessBackend backend;
    std::unique_ptr<vcl::TApplication> app;
};

TEST_F(ManagerTest, StartsWithTheMutexTheIconTheTextsAndTheMenuInOrder) {
    auto* form = start();
    ASSERT_NE(form, nullptr);
    // The streamed front() is only evaluated when the check fails, that is when a message exists,
    // so it never reads an empty list.
    EXPECT_TRUE(backend.messages().empty()) << messageTexts().front();
    EXPECT_EQ(process.mutexesCreated(), std::vector<std::string>{Name});
    // The icon carries the title the application had before the texts were loaded.
    ASSERT_EQ(tray.icons.size(), 1u);
    const os::TrayIcon& icon = tray.icons[0];
    EXPECT_EQ(icon.window, form->handle());
    EXPECT_EQ(icon.id, 100u);
    EXPECT_EQ(icon.flags, 7u);
    EXPECT_EQ(icon.callbackMessage, 0x401u);
    EXPECT_EQ(icon.tip, Name);
    EXPECT_FALSE(app->showMainForm());
    EXPECT_FALSE(app->taskbarButton());
    // Title and caption come from the first line of manager.svk, while the tip checked above still
    // held Name, so the icon was added before the texts were loaded.
    EXPECT_EQ(app->title(), "svk 1");
    EXPECT_EQ(form->caption(), "svk 1");
    // Item 0 is StartItem and item 2 is CloseItem, so the menu runs from the fourth text line down
    // to the second.
    EXPECT_EQ(menuCaptions(*form), (std::vector<std::string>{"svk 4", "svk 3", "svk 2"}));
    EXPECT_EQ(form->PopupMenu1->items()[0], form->StartItem);
    EXPECT_EQ(form->PopupMenu1->items()[2], form->CloseItem);
    EXPECT_EQ(manager::ProgramDir, Dir);
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(app->terminated());
}

// With the mutex already held, StartManager returns 0 before any form exists or any tray call is
// made, and it sends the registered message only to the one window already present.
TEST_F(ManagerTest, ASecondInstanceBroadcastsTheManagersMessageAndEndsWithoutAnIcon) {
    const os::WindowHandle running = messages.addWindow("running manager");
    process.holdMutex(Name);
    EXPECT_EQ(manager::StartManager(), 0);
    EXPECT_EQ(manager::Form1, nullptr);
    EXPECT_TRUE(tray.calls.empty());
    ASSERT_EQ(messages.sent().size(), 1u);
    EXPECT_EQ(messages.sent()[0].window, running);
    EXPECT_EQ(messages.sent()[0].message, messages.registerMessage(Name));
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(ManagerTest, TheRunningManagerAnswersItsMessageByRestoringTheApplication) {
    const os::WindowHandle application = messages.addWindow("application", backend.applicationWindow());
    auto* form = start();
    ASSERT_NE(form, nullptr);
    // Answering its own message returns 0; the restore command to the application's window is the
    // second entry recorded, and the application then becomes the foreground window.
    EXPECT_EQ(messages.send(form->handle(), manager::ManagerMsg, 0, 0), 0);
    ASSERT_EQ(messages.sent().size(), 2u) << messages.toString();
    EXPECT_EQ(messages.sent()[1].window, application);
    EXPECT_EQ(messages.sent()[1].message, os::msg::SysCommand);
    EXPECT_EQ(messages.sent()[1].wParam, os::msg::ScRestore);
    EXPECT_EQ(messages.foreground(), application);
}

TEST_F(ManagerTest, TheSecondLineOfTheSettingsChoosesTheLanguageFile) {
    struct Case {
        const char* settings;
        const char* title;
    } cases[] = {
        {"0\r\n0\r\n", "svk 1"},  {"0\r\n1\r\n", "cze 1"},  {"0\r\n2\r\n", "eng 1"},  {"3\r\n1\r\n", "cze 1"},
        {"0\r\n3\r\n", "spa 1"},  {"0\r\n4\r\n", "ger 1"},  {"0\r\n5\r\n", "fra 1"},  {"0\r\n6\r\n", "eng 1"},
        {"0\r\n45\r\n", "eng 1"}, {"0\r\n 1\r\n", "eng 1"}, {"0\r\n4 \r\n", "eng 1"}, {"0\r\n", "eng 1"},
    };
    // Only a line that is exactly one digit from 0 to 5 selects a language; 6, 45, a space before
    // or after the digit, or a missing second line all fall back to "eng", and the first line ("3"
    // in one case) plays no part.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.settings));
        // Each case writes settings.ini as read-only, so every start must also clear that
        // attribute, which the last check of the loop verifies.
        files.addFile(Dir + "\\settings.ini", c.settings, os::attr::ReadOnly);
        restart();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(app->title(), c.title);
        EXPECT_TRUE(backend.messages().empty());
        EXPECT_FALSE(files.attributes(Dir + "\\settings.ini").value() & os::attr::ReadOnly);
    }
}

// A 21st line raises a range check error that names the file. The icon is still added, the title
// stays Name and the menu stays empty, yet the slot at LangTextCount holds "svk 20", so twenty
// lines were stored before the error.
TEST_F(ManagerTest, ALanguageFileOfTwentyLinesIsReadWholeAndOfTwentyOneIsAnError) {
    files.addFile(Dir + "\\lang\\manager.svk", lines("svk", 21));
    auto* form = start();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Range check error: " + Dir +
                                                       "\\lang\\manager.svk has more than 20 lines"});
    EXPECT_EQ(tray.icons.size(), 1u);
    EXPECT_EQ(app->title(), Name);
    EXPECT_TRUE(form->PopupMenu1->items().empty());
    EXPECT_EQ(manager::LangTexts[manager::LangTextCount], "svk 20");
}

// The three lines fill the title, the second text and the third text; the fourth text, which
// captions the first menu item, stays empty.
TEST_F(ManagerTest, AShortLanguageFileLeavesTheLaterCaptionsEmpty) {
    files.addFile(Dir + "\\lang\\manager.svk", "title\r\nclose\r\nexplore\r\n");
    auto* form = start();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(menuCaptions(*form), (std::vector<std::string>{"", "explore", "close"}));
}

TEST_F(ManagerTest, MissingFilesLeaveTheIconWithTheFirstTitleAndAnEmptyMenu) {
    // Either missing file gives an I/O error 2 message naming it, while the icon is still added,
    // the title stays Name and the menu stays empty.
    for (const std::string& missing : {Dir + "\\settings.ini", Dir + "\\lang\\manager.svk"}) {
        SCOPED_TRACE(missing);
        restart();
        files.deleteFile(missing);
        auto* form = start();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"I/O error 2 (File not found): " + missing});
        EXPECT_EQ(tray.icons.size(), 1u);
        EXPECT_EQ(app->title(), Name);
        EXPECT_TRUE(form->PopupMenu1->items().empty());
        // The folder is rebuilt after each round, so the next round lacks only its own file,
        // because restart has already run before that round's delete.
        addProgramFolder(Dir);
    }
}

// The Run value's path without its file name becomes the program directory; the texts and the
// program that StartItem starts are then taken from that folder, not from the current one.
TEST_F(ManagerTest, TheRunValueNamesTheProgramDirectory) {
    addProgramFolder("D:\\Tools\\Velmora");
    files.addFile("D:\\Tools\\Velmora\\lang\\manager.svk", lines("elsewhere", 5));
    registry.setString(os::RegistryRoot::LocalMachine, RunKey, Name, "D:\\Tools\\Velmora\\norvane.exe");
    auto* form = start();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(manager::ProgramDir, "D:\\Tools\\Velmora");
    EXPECT_EQ(app->title(), "elsewhere 1");
    // Every registry key opened during the start-up has been closed again by the time the form is
    // returned.
    EXPECT_EQ(registry.openKeys(), 0);
    // answerPopup decides which item the next popup returns, so the callback message runs
    // StartItem without any user input.
    backend.answerPopup("StartItem");
    messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x201);
    ASSERT_EQ(backend.shellCalls().size(), 1u);
    EXPECT_EQ(backend.shellCalls()[0].file, "D:\\Tools\\Velmora\\zorvik.exe");
}

// When the Run key cannot be created, the failure text is shown, no tray call is made and no menu
// is built, although the form is still returned.
TEST_F(ManagerTest, WithoutWriteAccessToTheRunKeyTheErrorIsReportedAndNoIconAdded) {
    registry.denyCreate(os::RegistryRoot::LocalMachine, "Software");
    auto* form = start();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(
        messageTexts(),
        std::vector<std::string>{"Failed to create key \\Software\\Microsoft\\Windows\\CurrentVersion\\Run"});
    EXPECT_TRUE(tray.calls.empty());
    EXPECT_TRUE(form->PopupMenu1->items().empty());
}

TEST_F(ManagerTest, AUserWithoutAdministratorRightsIsToldAndTheManagerEnds) {
    // A token whose groups do not include the administrators SID gets AdminMessage, and the
    // application is marked terminated.
    security.groups = std::vector<os::Sid>{os::Sid{5, {32, 545}}};
    auto* form = start();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(backend.messages().size(), 1u);
    const std::string& text = backend.messages()[0].text;
    EXPECT_EQ(text, manager::AdminMessage);
    // The bytes are compared exactly as stored. Sections are separated by two CRs and lines by a
    // single CR, with no line feed anywhere, and the text ends with a period.
    EXPECT_EQ(text.rfind("..:: slovensky ::..\rVelmora 3 (mana\x9E\xE9r m\xE9"
                         "dii)",
                         0),
              0u); // Windows-1250
    EXPECT_NE(text.find("\r\r..:: \xE8"
                        "esky ::..\r"),
              std::string::npos);
    EXPECT_NE(text.find("\r\r..:: english ::..\rVelmora 3 (media manager) requires"), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.back(), '.');
    EXPECT_TRUE(app->terminated());
    EXPECT_EQ(tray.icons.size(), 1u) << "the start-up goes on";
    // Once the first manager has ended, a further StartManager in the same process also returns 0.
    EXPECT_EQ(manager::StartManager(), 0);

    // Windows 98 knows no administrators.
    restart();
    version.windows98();
    // The counter is reset so that only calls made by the Windows 98 start are counted; the count
    // must stay zero, and no message may be shown.
    security.calls = 0;
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(security.calls, 0);
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(ManagerTest, ALeftOrRightPressOnTheIconOpensTheMenuAtTheCursor) {
    auto* form = start();
    ASSERT_NE(form, nullptr);
    // Every popup that opens must appear at this cursor position.
    backend.setCursorPos({640, 470});
    struct Case {
        os::MessageLong mouse;
        bool opens;
    } cases[] = {{0x201, true},  {0x204, true},  {0x202, false},
                 {0x203, false}, {0x200, false}, {0x205, false}};
    for (const auto& c : cases) {
        backend.clearRecords();
        // Answering with no item means an opened menu picks nothing, so the loop checks only where
        // the popup appeared and what captions it had.
        backend.answerPopup(std::nullopt);
        messages.send(form->handle(), manager::TrayCallbackMsg, 0, c.mouse);
        ASSERT_EQ(backend.popups().size(), c.opens ? 1u : 0u) << c.mouse;
        if (c.opens) {
            EXPECT_EQ(backend.popups()[0].x, 640);
            EXPECT_EQ(backend.popups()[0].y, 470);
            EXPECT_EQ(backend.popups()[0].captions, (std::vector<std::string>{"svk 4", "svk 3", "svk 2"}));
        }
    }
}

// StartItem starts zorvik.exe from the program directory with empty parameters and show command 0,
// and the form named "Form1" is passed as the owner.
TEST_F(ManagerTest, TheStartItemStartsTheMainProgramWithTheHiddenShowCommand) {
    auto* form = start();
    ASSERT_NE(form, nullptr);
    backend.answerPopup("StartItem");
    messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x204);
    ASSERT_EQ(backend.shellCalls().size(), 1u);
    const auto& call = backend.shellCalls()[0];
    EXPECT_EQ(call.file, Dir + "\\zorvik.exe");
    EXPECT_EQ(call.parameters, "");
    EXPECT_EQ(call.directory, Dir);
    EXPECT_EQ(call.showCommand, 0);
    EXPECT_EQ(call.owner, "Form1");
}

// Started at logon the media manager's current folder is the system's; the main program takes
// its current folder for its own, so both items start it in the program folder.
TEST_F(ManagerTest, BothItemsStartTheMainProgramInTheProgramFolder) {
    const std::string system = "C:\\WINDOWS\\system32";
    files.addFolder(system);
    files.setCurrentDirectory(system);
    // The Run value points into Dir, so Dir becomes the program directory even though the current
    // folder is system32.
    registry.setString(os::RegistryRoot::LocalMachine, RunKey, Name, Dir + "\\norvane.exe");
    auto* form = start();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(backend.messages().empty()) << messageTexts().front();
    struct Case {
        const char* item;
        const char* parameters;
    } cases[] = {{"StartItem", ""}, {"ExploreItem", "explore"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        backend.clearRecords();
        backend.answerPopup(c.item);
        messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x204);
        ASSERT_EQ(backend.shellCalls().size(), 1u);
        EXPECT_EQ(backend.shellCalls()[0].file, Dir + "\\zorvik.exe");
        EXPECT_EQ(backend.shellCalls()[0].parameters, c.parameters);
        EXPECT_EQ(backend.shellCalls()[0].directory, Dir);
    }
}

// While a window titled exactly "Velmora 3.1" exists, ExploreItem starts nothing and instead shows
// the fifth text line as an information message.
TEST_F(ManagerTest, TheExploreItemStartsNothingWhileTheMainProgramRuns) {
    auto* form = start();
    ASSERT_NE(form, nullptr);
    const os::WindowHandle main = messages.addWindow("Velmora 3.1");
    backend.answerPopup("ExploreItem");
    messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x201);
    EXPECT_TRUE(backend.shellCalls().empty());
    ASSERT_EQ(messageTexts(), std::vector<std::string>{"svk 5"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);

    // A window whose title merely begins so is not the main program.
    messages.setTitle(main, "Velmora 3.1 - help");
    backend.answerPopup("ExploreItem");
    messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x201);
    ASSERT_EQ(backend.shellCalls().size(), 1u);
    EXPECT_EQ(backend.shellCalls()[0].file, Dir + "\\zorvik.exe");
    EXPECT_EQ(backend.shellCalls()[0].parameters, "explore");
    EXPECT_EQ(backend.shellCalls()[0].showCommand, 0);
}

// The shipped language files (data/lang/manager.*) through the real start-up: each of the main
// program's six language codes gives the media manager its own texts, in the title, the menu
// and the message of the explore item.
TEST_F(ManagerTest, EachLanguageCodeShowsItsShippedTexts) {
    std::vector<std::vector<std::string>> shipped;
    for (const char* ext : Exts) {
        std::ifstream in(std::string(VELMORA_DATA_DIR) + "/lang/manager." + ext, std::ios::binary);
        ASSERT_TRUE(in) << "data/lang/manager." << ext << " is missing";
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        files.addFile(Dir + "\\lang\\manager." + ext, bytes);
        std::vector<std::string> entries;
        std::istringstream text(bytes);
        // Each line is cut at its first CR, so the entries match the texts the loader keeps; every
        // shipped file must have exactly twenty lines.
        for (std::string line; std::getline(text, line);)
            entries.push_back(line.substr(0, line.find('\r')));
        ASSERT_EQ(entries.size(), 20u) << ext;
        shipped.push_back(entries);
    }
    messages.addWindow("Velmora 3.1"); // the explore item then shows its message
    for (int code = 0; code < 6; ++code) {
        SCOPED_TRACE(Exts[code]);
        const std::vector<std::string>& own = shipped[static_cast<std::size_t>(code)];
        // The second settings line carries the language code, so this case loads that language's
        // shipped file.
        files.addFile(Dir + "\\settings.ini", "0\r\n" + std::to_string(code) + "\r\n");
        restart();
        auto* form = start();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(app->title(), own[0]);
        const std::vector<std::string> menu = menuCaptions(*form);
        EXPECT_EQ(menu, (std::vector<std::string>{own[3], own[2], own[1]}));
        for (const std::string& caption : menu)
            EXPECT_FALSE(caption.empty());
        // Every language but English has texts of its own, not the English fallback.
        if (code != 2) {
            EXPECT_NE(menu, (std::vector<std::string>{shipped[2][3], shipped[2][2], shipped[2][1]}));
        }
        backend.answerPopup("ExploreItem");
        messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x201);
        // The explore item's message is the fifth line of the file (index 4), shown because the
        // window added above exists.
        EXPECT_EQ(messageTexts(), std::vector<std::string>{own[4]});
        EXPECT_FALSE(own[4].empty());
    }
}

TEST_F(ManagerTest, MinimisingHidesTheFormAndTheCloseItemEndsWithTheIconRemoved) {
    auto* form = start();
    ASSERT_NE(form, nullptr);
    form->Show();
    // The minimise command with its low bits set still returns 0 and hides the form, so the
    // command is matched without those bits.
    EXPECT_EQ(messages.send(form->handle(), os::msg::SysCommand, os::msg::ScMinimize | 3, 0), 0);
    EXPECT_FALSE(form->visible());
    backend.answerPopup("CloseItem");
    messages.send(form->handle(), manager::TrayCallbackMsg, 0, 0x201);
    EXPECT_TRUE(app->terminated());
    app.reset();
    EXPECT_TRUE(tray.icons.empty());
    // Destroying the application removes the icon, and the tray log holds exactly one add and one
    // remove.
    EXPECT_EQ(tray.calls, (std::vector<std::string>{"add", "remove"}));
}

} // namespace
