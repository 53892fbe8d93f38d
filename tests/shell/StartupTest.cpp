// The start-up of zorvik: its reads, its refusals and the forms it creates, run headless.
#include "shell/Startup.h"
#include "shell/Dialogs.h"
#include "tests/shell/ShellFixture.h"

namespace shell_test {
namespace {

// Each test uses the fixture's fakes for files, process, security and the message backend, then
// checks what shell::StartUp leaves behind: its return value, the globals it sets, the recorded
// boxes and any exit code it asked for.
class StartupTest : public ShellFixture {
  protected:
    // Runs the start-up; the message loop ends at once through a posted Terminate.
    int startUp() {
        vcl::Queue([] { vcl::Application->Terminate(); });
        // The returned value is the start-up's result: the tests expect 0 for a normal start or
        // for a refusal that asks the process to quit, and 1 for a failed read, a value out of
        // range or a failed ripper init.
        return shell::StartUp(lame, cdrip);
    }
};

TEST_F(StartupTest, StartsTitledWithTheThreeFormsInOrder) {
    installProgramFolder();
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(vcl::Application->title(), "Velmora 3.1");
    EXPECT_EQ(shell::ProgramDir, Dir);
    ASSERT_NE(shell::Form1, nullptr);
    EXPECT_EQ(vcl::Application->mainForm(), shell::Form1);
    std::vector<std::string> forms;
    for (auto* c : vcl::Application->components())
        forms.push_back(c->name());
    // The application's component list gives the forms in the order they were created, so this
    // fixes Form1 first, then Form2, then id3form.
    EXPECT_EQ(forms, (std::vector<std::string>{"Form1", "Form2", "id3form"}));
    // Exactly one named mutex is created; the second-instance test holds this same name so that
    // the start-up gives way.
    EXPECT_EQ(process.mutexesCreated(), std::vector<std::string>{"Velmora 3"});
    // No exit code was requested: this start ends by the loop's return, not by the forced exit of
    // the administrator refusal.
    EXPECT_EQ(process.exitCode(), std::nullopt);
    // Label1's caption is taken from the language file chosen in the settings; here that is the
    // svk file, entry 0.
    EXPECT_EQ(shell::Form1->Label1->caption(), "svk 0");
    EXPECT_TRUE(messageTexts().empty()) << ::testing::PrintToString(messageTexts());
}

// An error of the window's show event (here the update check's settings file) does not end the
// program: the standard error box reports it and the message loop runs with the window on the
// screen.
TEST_F(StartupTest, AnErrorOfTheShowEventIsReportedAndTheWindowComesUp) {
    installProgramFolder();
    // update.ini names a server, so the show event really reads it, and that read fails.
    files.addFile(Dir + "\\update.ini", "http://127.0.0.1:8123/velmora\r\n");
    files.markUnreadable(Dir + "\\update.ini", 0, 1);
    bool onScreenInTheLoop = false;
    // Queued before the Terminate that startUp posts, so it runs inside the message loop and
    // records whether the window was already on screen there.
    vcl::Queue([&] { onScreenInTheLoop = backend.onScreen(*shell::Form1); });
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"I/O error 100 (Disk read error): " + Dir + "\\update.ini"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_TRUE(onScreenInTheLoop);
    EXPECT_EQ(process.exitCode(), std::nullopt);
}

TEST_F(StartupTest, MissingSettingsEndsWithTheErrorAndExitCodeOne) {
    installProgramFolder();
    // Without settings.ini nothing is created: Form1 stays null and the start-up returns 1.
    files.deleteFile(Dir + "\\settings.ini");
    EXPECT_EQ(startUp(), 1);
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"I/O error 2 (File not found): C:\\Velmora\\settings.ini"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_EQ(shell::Form1, nullptr);
}

TEST_F(StartupTest, StartedFromAnotherFolderLooksForTheSettingsThere) {
    installProgramFolder();
    files.addFolder("C:\\Elsewhere");
    // The settings path is built from the current folder, not from the program folder, so with
    // C:\Elsewhere current the file is looked for there and is not found.
    files.setCurrentDirectory("C:\\Elsewhere");
    EXPECT_EQ(startUp(), 1);
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"I/O error 2 (File not found): C:\\Elsewhere\\settings.ini"});
}

TEST_F(StartupTest, LanguageFileOfMoreThanThreeHundredLinesEndsTheStartUp) {
    installProgramFolder();
    // 301 lines is one more than the limit named in the message; this file replaces the installed
    // lang.svk.
    files.addFile(Dir + "\\lang\\lang.svk", langFile("svk", 301));
    EXPECT_EQ(startUp(), 1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                  "Range check error: C:\\Velmora\\lang\\lang.svk has more than 300 lines"});
}

TEST_F(StartupTest, ShortSettingsFileReadsZerosAndStarts) {
    installProgramFolder();
    files.addFile(Dir + "\\settings.ini", "2\r\n");
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(shell::Settings[0], 2);
    EXPECT_EQ(shell::Form1->Label1->caption(), "svk 0"); // language 0
    // ReadBuffer still has its full 512 bytes even though the file was short.
    EXPECT_EQ(shell::ReadBuffer.size(), 512u);
}

TEST_F(StartupTest, ValuesOutsideTheirRangeEndTheStartUpNamingThem) {
    struct Case {
        std::vector<int> settings;
        const char* message;
    } cases[] = {
        {{0, 6}, "Invalid value 6 in C:\\Velmora\\settings.ini, line 2 (language): allowed are 0 to 5"},
        {{0, 2, 3}, "Invalid value 3 in C:\\Velmora\\settings.ini, line 3 (block size): allowed are 0 to 2"},
        {{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3},
         "Invalid value 3 in C:\\Velmora\\settings.ini, line 11 (colour scheme): allowed are 0 to 2"},
    };
    installProgramFolder();
    for (const auto& c : cases) {
        setSettings(c.settings);
        // Records are cleared on each round, so messageTexts holds only this run's message.
        backend.clearRecords();
        EXPECT_EQ(startUp(), 1);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(shell::Form1, nullptr) << "no window comes up with a value out of range";
    }
}

TEST_F(StartupTest, UserWithoutAdministratorRightsGetsTheMessageAndExitCodeZero) {
    installProgramFolder();
    // A token whose only group is this SID does not pass the administrator test, so the start-up
    // refuses.
    security.groups = std::vector<os::Sid>{os::Sid{5, {32, 545}}};
    EXPECT_EQ(startUp(), 0);
    // The refusal shows the information box and then ends the process with exit code 0. The read
    // failures instead return 1 without setting an exit code.
    EXPECT_EQ(process.exitCode(), 0);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
    EXPECT_EQ(backend.messages()[0].buttons, vcl::TMsgDlgButtons{vcl::mbOK});
    const std::string& text = backend.messages()[0].text;
    EXPECT_EQ(text.rfind("..:: slovensky ::..\rVelmora 3 vy\x9E"
                         "aduje",
                         0),
              0u); // Windows-1250 z with caron
    EXPECT_NE(text.find("administr\xE1tor.\r\r..:: \xE8"
                        "esky ::..\r"),
              std::string::npos);
    EXPECT_NE(text.find("\r\r..:: english ::..\rVelmora 3 requires"), std::string::npos);
    EXPECT_EQ(text, shell::AdminMessage);
    EXPECT_EQ(text.size(), 456u); // six lines in Windows-1250, one byte a character
    EXPECT_EQ(text.back(), '.');
    // Lines are separated by CR alone; the text contains no LF.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The refusal comes before the mutex step, so no mutex is created and no running instance is
    // told anything.
    EXPECT_TRUE(process.mutexesCreated().empty()); // the running instance is not brought forward
    EXPECT_EQ(shell::Form1, nullptr);
}

TEST_F(StartupTest, NoTokenCountsAsNoAdministrator) {
    installProgramFolder();
    // nullopt means no token could be obtained. This counts as a refusal, with the same exit code
    // 0.
    security.groups = std::nullopt;
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(StartupTest, WindowsNinetyEightMakesNoAdministratorTest) {
    installProgramFolder();
    // On this version the security fake is never asked (calls stays 0), even though it would
    // supply no token, and the window comes up.
    version.windows98();
    security.groups = std::nullopt;
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(security.calls, 0);
    EXPECT_NE(shell::Form1, nullptr);
}

TEST_F(StartupTest, MissingLanguageFileFailsBeforeTheAdministratorRule) {
    installProgramFolder();
    // The language file is read before the administrator check. When it is missing, the start
    // returns 1 and the security fake is never called.
    files.deleteFile(Dir + "\\lang\\lang.svk");
    security.groups = std::nullopt;
    EXPECT_EQ(startUp(), 1);
    EXPECT_EQ(security.calls, 0);
    EXPECT_EQ(process.exitCode(), std::nullopt);
}

TEST_F(StartupTest, SecondInstanceBroadcastsTheRestoreMessageAndEnds) {
    installProgramFolder();
    // Another instance holds the mutex name, so the start-up sends the registered message once,
    // with window and both parameters 0, and returns 0 without any window or box.
    process.holdMutex("Velmora 3");
    EXPECT_EQ(startUp(), 0);
    ASSERT_EQ(messages.sent.size(), 1u);
    EXPECT_EQ(messages.sent[0].window, 0u);
    EXPECT_EQ(messages.sent[0].message, messages.registered.at("NaseAplikace"));
    EXPECT_EQ(messages.sent[0].wParam, 0u);
    EXPECT_EQ(messages.sent[0].lParam, 0);
    EXPECT_EQ(shell::Form1, nullptr);
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(StartupTest, FailingMutexLetsTheStartUpGoOn) {
    installProgramFolder();
    // A failure to create the mutex is not taken as a running instance; the window still comes up.
    process.failMutexes();
    EXPECT_EQ(startUp(), 0);
    EXPECT_NE(shell::Form1, nullptr);
}

TEST_F(StartupTest, RipperFailingWhileTheWindowIsBuiltEndsWithExitCodeOne) {
    installProgramFolder();
    // The ripper's init runs while Form1 is being built. Its failure text is shown and the
    // start-up returns 1.
    cdrip.failInit = true;
    EXPECT_EQ(startUp(), 1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Initialization failure"});
}

TEST_F(StartupTest, ErrorInTheWindowsCreationIsReportedAndTheStartUpGoesOn) {
    installProgramFolder();
    // A bitmap missing during the window's creation is reported, yet Form2 and id3form are still
    // created and the result is 0.
    files.deleteFile(Dir + "\\bits\\classic_close.bmp");
    EXPECT_EQ(startUp(), 0);
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"I/O error 2 (File not found): C:\\Velmora\\bits\\classic_close.bmp"});
    EXPECT_NE(shell::Form2, nullptr);
    EXPECT_NE(shell::id3form, nullptr);
}

} // namespace
} // namespace shell_test
