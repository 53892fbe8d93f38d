// The update check of the real main window when it is first shown: every way it ends, in order.
#include "lang/Index.h"
#include "tests/shell/ShellFixture.h"

#include "shell/Settings.h"
#include "shell/Update.h"

namespace shell_test {

namespace {
// update.ini holds this base URL. The version file is fetched from /zorvik_key below it and the
// installer from /download/zorvik_sk.exe.
const std::string Server = "http://127.0.0.1:8123/velmora";
const std::string VersionUrl = Server + "/zorvik_key";
const std::string InstallerUrl = Server + "/download/zorvik_sk.exe";
const std::string SignatureUrl = InstallerUrl + ".sig";
// Installer, Key and GoodSignature are plain strings. The signature fake accepts GoodSignature
// only for this Key and this Installer, so changing either one makes the check fail.
const std::string Installer = "MZ installer of 3.2";
const std::string Key = "public key";
const std::string GoodSignature = "signed by the publisher";
} // namespace

// Each test starts with a created window, a reachable server offering 3.2 with a signed installer,
// and no recorded boxes.
class UpdateTest : public ShellFixture {
  protected:
    void SetUp() override {
        installProgramFolder();
        files.addFile(Dir + "\\update.ini", Server + "/\r\nupdate.pub\r\n");
        files.addFile(Dir + "\\update.pub", Key);
        signatures.trust(Key, Installer, GoodSignature);
        internet.serve(VersionUrl, "3.2\r\nnotes\r\n");
        internet.serve(InstallerUrl, Installer);
        internet.serve(SignatureUrl, GoodSignature);
        createWindow();
        // Creating the window must raise no box; if one appears, its first text is printed.
        ASSERT_TRUE(backend.messages().empty()) << messageTexts().front();
        // Records are cleared so that each test sees only what its own show causes.
        backend.clearRecords();
    }
    // The window's showing, as the message loop's start makes it (hidden first, so that a test
    // can show it again).
    void show() {
        form->Hide();
        form->Show();
    }
    // Where the program stands: its window on the screen, its activation done (the current
    // folder is C:\ after it) and the media manager started by it.
    struct Moment {
        bool onScreen;
        std::string currentFolder;
        bool managerStarted;
        // Default equality lets a whole vector of Moments be compared in a single expectation.
        bool operator==(const Moment&) const = default;
    };
    Moment now() {
        bool manager = false;
        // The manager counts as started once any shell call named norvane.exe, and it stays
        // counted after that.
        for (const auto& call : backend.shellCalls())
            manager = manager || call.file == Dir + "\\norvane.exe";
        return {backend.onScreen(*form), files.currentDirectory(), manager};
    }
    // Lists the file of every shell call, in call order; both the installer and the manager appear
    // here.
    std::vector<std::string> started() const {
        std::vector<std::string> files;
        for (const auto& call : backend.shellCalls())
            files.push_back(call.file);
        return files;
    }
};

TEST_F(UpdateTest, ASignedInstallerIsDownloadedAndStartedAfterTheQuestion) {
    // The one Yes answers the confirmation. The installer and then its signature are fetched, the
    // installer is written to install.exe, checked once and started with Form1 as owner.
    backend.answerMessages({vcl::mrYes});
    show();
    EXPECT_EQ(internet.connectionChecks(), 1);
    // The version file is requested first, then the installer, then its signature.
    EXPECT_EQ(internet.requests(), (std::vector<std::string>{VersionUrl, InstallerUrl, SignatureUrl}));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, "svk 211");
    EXPECT_EQ(backend.messages()[0].type, vcl::mtConfirmation);
    EXPECT_EQ(backend.messages()[0].buttons, (vcl::TMsgDlgButtons{vcl::mbYes, vcl::mbNo}));
    EXPECT_EQ(files.contents(Dir + "\\install.exe"), Installer);
    ASSERT_EQ(backend.shellCalls().size(), 1u);
    const auto& call = backend.shellCalls()[0];
    EXPECT_EQ(call.file, Dir + "\\install.exe");
    EXPECT_EQ(call.owner, "Form1");
    EXPECT_EQ(call.parameters, "");
    EXPECT_EQ(call.directory, "");
    EXPECT_EQ(call.showCommand, 10);
    EXPECT_EQ(signatures.checks(), 1);
    EXPECT_TRUE(backend.unexpected().empty());
}

TEST_F(UpdateTest, WithoutAServerSetTheCheckContactsNothing) {
    // An empty file, an empty first line and a line of spaces all count as no server: no
    // connection check is made. Each round replaces update.ini.
    for (const char* contents : {"", "\r\nupdate.pub\r\n", "   \r\n"}) {
        files.addFile(Dir + "\\update.ini", contents);
        show();
        EXPECT_EQ(internet.connectionChecks(), 0) << contents;
    }
    // A missing update.ini also counts as no server and raises no box.
    files.deleteFile(Dir + "\\update.ini");
    show();
    EXPECT_EQ(internet.connectionChecks(), 0);
    EXPECT_TRUE(internet.requests().empty());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(UpdateTest, WithoutAConnectionNothingIsDownloadedOrWritten) {
    // When offline, the check stops after the connection test, before any request, and no temp
    // file is created.
    internet.online = false;
    show();
    EXPECT_EQ(internet.connectionChecks(), 1);
    EXPECT_TRUE(internet.requests().empty());
    EXPECT_FALSE(files.has(Dir + "\\temp"));
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(UpdateTest, AFailedVersionDownloadEndsQuietly) {
    // A fresh fake serves nothing, so the version download fails and the check ends with no box
    // and no start.
    internet = os::fake::FakeInternet{};
    show();
    EXPECT_EQ(internet.requests(), std::vector<std::string>{VersionUrl});
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(backend.shellCalls().empty());
}

// Only the first line counts, and it is compared whole. "3.2" followed by CR LF or LF matches; a
// leading or trailing space, an extra digit or another version does not. The version file is kept
// in temp byte for byte in every case.
TEST_F(UpdateTest, OnlyAFirstLineOfExactlyThreePointTwoOffersTheUpdate) {
    struct Case {
        const char* versionFile;
        bool offered;
    } cases[] = {
        {"3.2", true},  {"3.2\r\n", true}, {"3.2\n3.3\n", true}, {"3.20", false}, {" 3.2", false},
        {"3.3", false}, {"3.2.1", false},  {"", false},          {"3.2 ", false}, {"\r\n3.2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.versionFile));
        internet.serve(VersionUrl, c.versionFile);
        backend.clearRecords();
        // A No is queued on each round, so an offered update is declined and no installer is
        // fetched.
        backend.answerMessages({vcl::mrNo});
        show();
        EXPECT_EQ(backend.messages().size(), c.offered ? 1u : 0u);
        EXPECT_EQ(files.contents(Dir + "\\temp"), c.versionFile);
    }
}

TEST_F(UpdateTest, AnsweringNoDownloadsNoInstallerAndLeavesTheVersionFile) {
    backend.answerMessages({vcl::mrNo});
    show();
    EXPECT_EQ(internet.requests(), std::vector<std::string>{VersionUrl});
    EXPECT_FALSE(files.has(Dir + "\\install.exe"));
    // Declining stops after the version file, which stays in temp exactly as it was downloaded.
    EXPECT_EQ(files.contents(Dir + "\\temp"), "3.2\r\nnotes\r\n");
    EXPECT_TRUE(backend.shellCalls().empty());
}

// Every way the installer can fail to be the publisher's: LangTexts[lang::UpdateFailed], and it is never
// started.
TEST_F(UpdateTest, AnInstallerThatIsMissingOrNotAuthenticIsNeverStarted) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> requests;
    };
    // This is the request list when both the installer and its signature were fetched.
    const std::vector<std::string> all{VersionUrl, InstallerUrl, SignatureUrl};
    const Case cases[] = {
        {"installer download fails",
         [this] {
             internet = os::fake::FakeInternet{};
             // Only the version file is served, so the installer request fails and the signature
             // is never asked for.
             internet.serve(VersionUrl, "3.2");
         },
         {VersionUrl, InstallerUrl}},
        {"no signature on the server",
         [this] {
             internet = os::fake::FakeInternet{};
             internet.serve(VersionUrl, "3.2").serve(InstallerUrl, Installer);
         },
         all},
        {"tampered installer",
         [this] { internet.serve(InstallerUrl, Installer + " with a virus"); }, all},
        {"signature by another key",
         [this] { internet.serve(SignatureUrl, "signed by someone"); }, all},
        {"key file missing", [this] { files.deleteFile(Dir + "\\update.pub"); }, all},
        {"no key file set", [this] { files.addFile(Dir + "\\update.ini", Server + "\r\n"); },
         all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first restores the complete good setup and only then lets arrange break one
        // thing, so no case carries over into the next.
        internet = os::fake::FakeInternet{};
        internet.serve(VersionUrl, "3.2").serve(InstallerUrl, Installer).serve(SignatureUrl, GoodSignature);
        files.addFile(Dir + "\\update.ini", Server + "\r\nupdate.pub\r\n");
        files.addFile(Dir + "\\update.pub", Key);
        c.arrange();
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        show();
        EXPECT_EQ(internet.requests(), c.requests);
        // There are two boxes, the question and then the refusal text, and nothing is started.
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{"svk 211", "svk 212"}));
        ASSERT_EQ(backend.messages().size(), 2u);
        EXPECT_EQ(backend.messages()[1].type, vcl::mtInformation);
        EXPECT_EQ(backend.messages()[1].buttons, vcl::TMsgDlgButtons{vcl::mbOK});
        EXPECT_TRUE(started().empty());
    }
}

TEST_F(UpdateTest, TheKeyFileMayBeNamedByAFullPath) {
    files.addFile("D:\\keys\\velmora.der", Key);
    files.addFile(Dir + "\\update.ini", Server + "\r\nD:\\keys\\velmora.der\r\n");
    // update.pub is deleted so that only the full path can supply the key.
    files.deleteFile(Dir + "\\update.pub");
    backend.answerMessages({vcl::mrYes});
    show();
    EXPECT_EQ(started(), std::vector<std::string>{Dir + "\\install.exe"});
}

// The window comes up only after the check has ended or its question was answered, and its
// activation (the media manager's start, the current folder C:\) follows, however it ends.
TEST_F(UpdateTest, TheWindowAndItsActivationComeOnlyAfterTheCheck) {
    struct Case {
        const char* name;
        std::string versionFile;
        bool online;
        std::initializer_list<int> answers;
        bool installerStarted;
    } cases[] = {
        {"the signed installer is started", "3.2", true, {vcl::mrYes}, true},
        {"the update is declined", "3.2", true, {vcl::mrNo}, false},
        {"the installer is refused", "3.2", true, {vcl::mrYes, vcl::mrOk}, false},
        {"nothing newer", "3.1", true, {}, false},
        {"no connection", "3.2", false, {}, false},
    };
    // With this setting the activation starts norvane.exe, which now() watches for.
    shell::Settings[shell::setting::ManagerWithProgram] = 1;
    // The state before activation: the window not yet on screen, the current folder still the
    // program folder, the manager not started.
    const Moment before{false, Dir, false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->Hide();
        files.setCurrentDirectory(Dir);
        internet.online = c.online;
        internet.serve(VersionUrl, c.versionFile);
        // The case with two answers is the refused installer: the forged signature makes the check
        // fail, and the second answer, Ok, closes the refusal box.
        internet.serve(SignatureUrl, c.answers.size() == 2 ? "forged" : GoodSignature);
        std::vector<Moment> during;
        // Both hooks record the state at every download and every box, showing that neither the
        // window nor its activation has come yet.
        internet.whileDownloading = [&](const std::string&) { during.push_back(now()); };
        backend.onMessageBox = [&](const std::string&) { during.push_back(now()); };
        backend.clearRecords();
        backend.answerMessages(c.answers);
        form->Show();
        EXPECT_EQ(during, std::vector<Moment>(during.size(), before));
        EXPECT_EQ(now(), (Moment{true, "C:\\", true}));
        // The started files are the installer, when it is started, followed by the manager.
        EXPECT_EQ(started().size(), c.installerStarted ? 2u : 1u);
        EXPECT_EQ(started().back(), Dir + "\\norvane.exe") << "the activation comes last";
        EXPECT_TRUE(backend.unexpected().empty()) << backend.unexpected().front();
    }
    // The hooks are cleared because they capture locals of this test.
    internet.whileDownloading = nullptr;
    backend.onMessageBox = nullptr;
}

// A file of the check that cannot be read: the standard error box names it, the check ends
// there, and the window comes up and is activated as after any other end of the check.
TEST_F(UpdateTest, AnUnreadableFileOfTheCheckIsReportedAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        std::string file;
        // The number of connection checks shows where the failure happens: update.ini fails before
        // the connection test, the version file after it.
        int connectionChecks;
    } cases[] = {
        {"update.ini", Dir + "\\update.ini", 0},
        {"the version file", Dir + "\\temp", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installProgramFolder();
        files.addFile(Dir + "\\update.ini", Server + "/\r\nupdate.pub\r\n");
        // update.ini is spoiled before show. temp can only be spoiled once it has been downloaded,
        // through afterDownload.
        if (c.file == Dir + "\\update.ini") files.markUnreadable(c.file, 0, 1);
        internet = os::fake::FakeInternet{};
        internet.serve(VersionUrl, "3.2\r\n");
        // This runs after each download has written its file, so only the matching file becomes
        // unreadable.
        internet.afterDownload = [&](const std::string& file) {
            if (file == c.file) files.markUnreadable(file, 0, 1);
        };
        form->Hide();
        backend.clearRecords();
        show();
        ASSERT_EQ(backend.messages().size(), 1u);
        EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
        EXPECT_EQ(backend.messages()[0].text, "I/O error 100 (Disk read error): " + c.file);
        EXPECT_EQ(internet.connectionChecks(), c.connectionChecks);
        // The check ends at the error, so nothing is started.
        EXPECT_TRUE(backend.shellCalls().empty());
        EXPECT_TRUE(backend.onScreen(*form));
        EXPECT_EQ(files.currentDirectory(), "C:\\") << "the activation ran";
    }
}

TEST_F(UpdateTest, DownloadFileIsFalseWhenTheDownloadRaises) {
    // This fake's download throws, and DownloadFile must turn the throw into false.
    struct Raising : os::fake::FakeInternet {
        bool download(const std::string&, const std::string&) override {
            throw std::runtime_error("no stack");
        }
    } raising;
    // The same call succeeds with the fixture's usual fake, which shows that the false below comes
    // from the throw.
    EXPECT_TRUE(shell::DownloadFile(VersionUrl, Dir + "\\temp"));
    // While scoped lives, the next call goes to raising, as its false result shows.
    os::Scoped<os::Internet> scoped(raising);
    EXPECT_FALSE(shell::DownloadFile(VersionUrl, Dir + "\\temp"));
}

} // namespace shell_test
