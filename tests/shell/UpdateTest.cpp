// The update check of the real main window when it is first shown: every way it ends, in order.
#include "tests/shell/ShellFixture.h"

#include "shell/Update.h"

namespace shell_test {

namespace {
const std::string Server = "http://127.0.0.1:8123/velmora";
const std::string VersionUrl = Server + "/zorvik_key";
const std::string InstallerUrl = Server + "/download/zorvik_sk.exe";
const std::string SignatureUrl = InstallerUrl + ".sig";
const std::string Installer = "MZ installer of 3.2";
const std::string Key = "public key";
const std::string GoodSignature = "signed by the publisher";
} // namespace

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
        ASSERT_TRUE(backend.messages().empty()) << messageTexts().front();
        backend.clearRecords();
    }
    // The window's showing, as the message loop's start makes it (hidden first, so that a test
    // can show it again).
    void show() {
        form->Hide();
        form->Show();
    }
    std::vector<std::string> started() const {
        std::vector<std::string> files;
        for (const auto& call : backend.shellCalls())
            files.push_back(call.file);
        return files;
    }
};

TEST_F(UpdateTest, ASignedInstallerIsDownloadedAndStartedAfterTheQuestion) {
    backend.answerMessages({vcl::mrYes});
    show();
    EXPECT_EQ(internet.connectionChecks(), 1);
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
    for (const char* contents : {"", "\r\nupdate.pub\r\n", "   \r\n"}) {
        files.addFile(Dir + "\\update.ini", contents);
        show();
        EXPECT_EQ(internet.connectionChecks(), 0) << contents;
    }
    files.deleteFile(Dir + "\\update.ini");
    show();
    EXPECT_EQ(internet.connectionChecks(), 0);
    EXPECT_TRUE(internet.requests().empty());
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(UpdateTest, WithoutAConnectionNothingIsDownloadedOrWritten) {
    internet.online = false;
    show();
    EXPECT_EQ(internet.connectionChecks(), 1);
    EXPECT_TRUE(internet.requests().empty());
    EXPECT_FALSE(files.has(Dir + "\\temp"));
    EXPECT_TRUE(backend.messages().empty());
}

TEST_F(UpdateTest, AFailedVersionDownloadEndsQuietly) {
    internet = os::fake::FakeInternet{};
    show();
    EXPECT_EQ(internet.requests(), std::vector<std::string>{VersionUrl});
    EXPECT_TRUE(backend.messages().empty());
    EXPECT_TRUE(backend.shellCalls().empty());
}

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
    EXPECT_EQ(files.contents(Dir + "\\temp"), "3.2\r\nnotes\r\n");
    EXPECT_TRUE(backend.shellCalls().empty());
}

// Every way the installer can fail to be the publisher's: LangTexts[212], and it is never started.
TEST_F(UpdateTest, AnInstallerThatIsMissingOrNotAuthenticIsNeverStarted) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> requests;
    };
    const std::vector<std::string> all{VersionUrl, InstallerUrl, SignatureUrl};
    const Case cases[] = {
        {"installer download fails",
         [this] {
             internet = os::fake::FakeInternet{};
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
        internet = os::fake::FakeInternet{};
        internet.serve(VersionUrl, "3.2").serve(InstallerUrl, Installer).serve(SignatureUrl, GoodSignature);
        files.addFile(Dir + "\\update.ini", Server + "\r\nupdate.pub\r\n");
        files.addFile(Dir + "\\update.pub", Key);
        c.arrange();
        backend.clearRecords();
        backend.answerMessages({vcl::mrYes});
        show();
        EXPECT_EQ(internet.requests(), c.requests);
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
    files.deleteFile(Dir + "\\update.pub");
    backend.answerMessages({vcl::mrYes});
    show();
    EXPECT_EQ(started(), std::vector<std::string>{Dir + "\\install.exe"});
}

TEST_F(UpdateTest, DownloadFileIsFalseWhenTheDownloadRaises) {
    struct Raising : os::fake::FakeInternet {
        bool download(const std::string&, const std::string&) override {
            throw std::runtime_error("no stack");
        }
    } raising;
    EXPECT_TRUE(shell::DownloadFile(VersionUrl, Dir + "\\temp"));
    os::Scoped<os::Internet> scoped(raising);
    EXPECT_FALSE(shell::DownloadFile(VersionUrl, Dir + "\\temp"));
}

} // namespace shell_test
