// The Win32 adapters of the file layer, the process and the token test, against real Wine.
#include <gtest/gtest.h>

#include "os/CommandLine.h"
#include "os/FileNames.h"
#include "os/Files.h"
#include "os/Random.h"
#include "os/Process.h"
#include "os/Seam.h"
#include "os/Security.h"
#include "os/win32/Install.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each test installs the Win32 adapters and takes its scratch folder from the environment, so
// every file it makes lands in that folder and is reached through os::get.
class Win32Adapters : public ::testing::Test {
  protected:
    void SetUp() override {
        os::win32::installAll();
        // The harness sets this variable; without it the assertion stops SetUp, and gtest then
        // skips the test body, so no test writes to an unknown place.
        const char* scratch = std::getenv("VELMORA_SCRATCH_WIN");
        ASSERT_NE(scratch, nullptr) << "run through tests/harness/wine-test";
        dir = scratch;
    }
    os::Files& files() { return os::get<os::Files>(); }
    std::string dir;
};

// Views a C string's characters, without the terminating zero, as bytes; the span borrows the
// string, which is enough for the literals passed here.
std::span<const std::byte> bytes(const char* s) {
    return std::as_bytes(std::span(s, std::strlen(s)));
}

TEST_F(Win32Adapters, WriteSeekReadAndTruncateARealFile) {
    const std::string path = dir + "\\data.bin";
    {
        auto file = files().create(path);
        file->write(bytes("0123456789"));
        // Writing "ab" at 4 overwrites in place, giving "0123ab6789" with the size still 10;
        // truncating at 8 then leaves "0123ab67".
        file->seek(4);
        file->write(bytes("ab"));
        EXPECT_EQ(file->size(), 10u);
        file->seek(8);
        file->truncate();
    }
    auto file = files().open(path, os::Access::Read);
    std::vector<std::byte> got(16);
    EXPECT_EQ(file->tryRead(got), 8u);
    EXPECT_EQ(std::memcmp(got.data(), "0123ab67", 8), 0);
    // A second read at the end returns 0 rather than failing, and a write through the read-only
    // handle must throw.
    EXPECT_EQ(file->tryRead(got), 0u);
    EXPECT_THROW(file->write(bytes("x")), os::InOutError);
}

TEST_F(Win32Adapters, OpenFailuresCarryTheSystemsCodes) {
    try {
        // FAIL() runs only if open returns, since a failed open is expected to throw; a missing
        // file and a missing folder must give different codes.
        files().open(dir + "\\none.txt", os::Access::Read);
        FAIL();
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::FileNotFound);
    }
    try {
        files().open(dir + "\\no folder\\none.txt", os::Access::Read);
        FAIL();
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::PathNotFound);
    }
}

// Wine keeps the read-only attribute in the Unix write bits; the refusal to write that follows
// from it does not hold for root, as the tests run, so the attribute is checked as stored.
TEST_F(Win32Adapters, ReadOnlyAttributeIsStoredAndCleared) {
    const std::string path = dir + "\\settings.ini";
    { os::TextWriter(path).writeLine("1"); }
    auto attributes = files().attributes(path);
    ASSERT_TRUE(attributes);
    ASSERT_TRUE(files().setAttributes(path, *attributes | os::attr::ReadOnly));
    EXPECT_EQ(*files().attributes(path) & os::attr::ReadOnly, os::attr::ReadOnly);
    // Clearing masks out only the read-only bit, keeping whatever other attributes Wine reported.
    ASSERT_TRUE(files().setAttributes(path, *files().attributes(path) & ~os::attr::ReadOnly));
    EXPECT_EQ(*files().attributes(path) & os::attr::ReadOnly, 0u);
    EXPECT_NO_THROW(files().open(path, os::Access::ReadWrite));
    EXPECT_TRUE(files().deleteFile(path));
    EXPECT_FALSE(files().fileExists(path));
    // A deleted file has no attributes, shown as nullopt rather than a zero value.
    EXPECT_EQ(files().attributes(path), std::nullopt);
}

TEST_F(Win32Adapters, TextAndRecordFilesOverRealFiles) {
    const std::string text = dir + "\\lang.txt";
    {
        os::TextWriter out(text);
        out.writeLine("first");
        out.writeLine("second");
    }
    os::TextReader in(text);
    EXPECT_EQ(in.readLine(), "first");
    EXPECT_EQ(in.readLine(), "second");
    EXPECT_EQ(in.readLine(), std::nullopt);

    const std::string records = dir + "\\list.qrv";
    { os::RecordFile::rewrite(records, 4).append(bytes("ABCD")); }
    os::RecordFile list(records, 4);
    list.append(bytes("EFGH"));
    EXPECT_EQ(list.count(), 2u);
}

TEST_F(Win32Adapters, CurrentDirectoryFollowsItsChange) {
    const std::string before = files().currentDirectory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(files().setCurrentDirectory(dir));
    EXPECT_EQ(files().currentDirectory(), dir);
    EXPECT_FALSE(files().setCurrentDirectory(dir + "\\no such folder"));
    // Restores the first folder so later tests do not run inside the scratch folder; its result is
    // not checked.
    files().setCurrentDirectory(before);
}

TEST_F(Win32Adapters, NamedMutexIsHeldForTheLifeOfTheProcess) {
    auto& process = os::get<os::Process>();
    EXPECT_EQ(process.createMutex("Velmora adapter test"), os::MutexResult::Created);
    // Creating the same name again from this process reports that the mutex already exists.
    EXPECT_EQ(process.createMutex("Velmora adapter test"), os::MutexResult::AlreadyExists);
}

TEST_F(Win32Adapters, TokenHoldsTheAdministratorsGroupUnderWine) {
    auto& security = os::get<os::Security>();
    EXPECT_TRUE(security.tokenHoldsGroup(os::administratorsSid())); // Wine's user is an administrator
    EXPECT_FALSE(security.tokenHoldsGroup(os::Sid{5, {32, 999}}));
}

// The exclusive open is refused while another handle has the file, and keeps others out.
TEST_F(Win32Adapters, ExclusiveOpenSharesTheFileWithNoOne) {
    const std::string path = dir + "\\only.bin";
    // The created handle is a temporary, destroyed at the end of this statement, so no handle is
    // left open when the exclusive open is tried.
    files().create(path)->write(bytes("0123"));
    {
        auto other = files().open(path, os::Access::Read);
        try {
            files().openExclusive(path);
            FAIL() << "opened while another handle had it";
        } catch (const os::InOutError& e) {
            EXPECT_EQ(e.code(), os::io::SharingViolation);
        }
    }
    auto only = files().openExclusive(path);
    EXPECT_EQ(only->size(), 4u);
    try {
        files().open(path, os::Access::Read);
        FAIL() << "opened beside the exclusive handle";
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::SharingViolation);
    }
}

TEST_F(Win32Adapters, SystemRandomFillsFreshBytesAndTheCommandLineNamesTheProgram) {
    std::vector<std::byte> a(4096), b(4096);
    ASSERT_TRUE(os::get<os::SystemRandom>().fill(a));
    ASSERT_TRUE(os::get<os::SystemRandom>().fill(b));
    // Two fills must differ and must not be all zeros; argument 0 must hold the test program's
    // name.
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<std::byte>(4096));
    EXPECT_NE(os::get<os::CommandLine>().argument(0).find("files_wine_tests"), std::string::npos);
}

} // namespace

// The names the system takes for one file: full paths, short names in their long form, case
// folding beyond A to Z, and the identity that two names of one file share.
TEST_F(Win32Adapters, FileNamesFollowTheSystemsRules) {
    auto& names = os::get<os::FileNames>();
    const std::string path = dir + "\\Longfilename.txt";
    files().create(path)->write(bytes("x"));
    // fullPath resolves "." and ".." and turns forward slashes into backslashes.
    EXPECT_EQ(names.fullPath(dir + "\\.\\sub\\..\\Longfilename.txt"), path);
    EXPECT_EQ(names.fullPath(dir + "/Longfilename.txt"), path);
    EXPECT_EQ(names.fullPath(""), "");

    char shortName[MAX_PATH + 1];
    // GetShortPathNameA returns the length without the terminator when the name fits, or the size
    // it needs when it does not, so n below the buffer size means the name was copied whole.
    const DWORD n = GetShortPathNameA(path.c_str(), shortName, sizeof shortName);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof shortName);
    // sameName compares spellings, not files, so the short form differs until longPath expands it.
    EXPECT_FALSE(names.sameName(shortName, path)) << shortName;
    EXPECT_TRUE(names.sameName(names.longPath(shortName), path)) << names.longPath(shortName);
    EXPECT_EQ(names.longPath(dir + "\\none.txt"), dir + "\\none.txt");

    // In the two code pages of the language files these bytes are one letter in two cases.
    EXPECT_TRUE(names.sameName("E:\\\xC8" "aj.txt", "e:\\\xE8" "AJ.TXT"));
    EXPECT_FALSE(names.sameName("E:\\a.txt", "E:\\b.txt"));

    // Both names of one file share an identity; a second file differs but sits on the same volume,
    // and a missing path has none.
    const auto one = names.identity(path);
    ASSERT_TRUE(one);
    EXPECT_EQ(names.identity(shortName), one);
    const std::string other = dir + "\\other.txt";
    files().create(other);
    const auto second = names.identity(other);
    ASSERT_TRUE(second);
    EXPECT_NE(second, one);
    EXPECT_EQ(second->volumeSerial, one->volumeSerial);
    EXPECT_TRUE(names.identity(dir)) << "a folder has one too";
    EXPECT_FALSE(names.identity(dir + "\\none.txt"));
}
