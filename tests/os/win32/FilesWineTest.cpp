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
#include <optional>
#include <string>
#include <vector>

namespace {

class Win32Adapters : public ::testing::Test {
  protected:
    void SetUp() override {
        os::win32::installAll();
        const char* scratch = std::getenv("VELMORA_SCRATCH_WIN");
        ASSERT_NE(scratch, nullptr) << "run through tests/harness/wine-test";
        dir = scratch;
    }
    os::Files& files() { return os::get<os::Files>(); }
    std::string dir;
};

std::span<const std::byte> bytes(const char* s) {
    return std::as_bytes(std::span(s, std::strlen(s)));
}

TEST_F(Win32Adapters, WriteSeekReadAndTruncateARealFile) {
    const std::string path = dir + "\\data.bin";
    {
        auto file = files().create(path);
        file->write(bytes("0123456789"));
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
    EXPECT_EQ(file->tryRead(got), 0u);
    EXPECT_THROW(file->write(bytes("x")), os::InOutError);
}

// The bytes of the files the position tests read: byte i holds i % 251, so every offset shows.
std::byte patternAt(uint64_t i) { return static_cast<std::byte>(i % 251); }

// One step of a copy loop followed by the next seek: the file positioned at `readAt`, `ask` bytes
// read (`got`: the count, or nothing for a failed read), then positioned at `seekTo`, where the
// system's own position must stand and, where the bytes are readable, the next read begins.
struct SeekAfterRead {
    const char* what;
    uint64_t readAt, ask;
    std::optional<size_t> got;
    uint64_t seekTo;
    bool readableThere = true;
};

void expectSeeksLand(os::File& file, const SeekAfterRead& c) {
    SCOPED_TRACE(c.what);
    file.seek(c.readAt);
    std::vector<std::byte> block(c.ask);
    const auto got = file.tryRead(block);
    ASSERT_EQ(got, c.got);
    for (size_t i = 0; got && i < *got; i++) ASSERT_EQ(block[i], patternAt(c.readAt + i)) << i;
    file.seek(c.seekTo);
    EXPECT_EQ(file.position(), c.seekTo);
    if (!c.readableThere) return;
    std::vector<std::byte> next(16);
    ASSERT_EQ(file.tryRead(next), next.size());
    for (size_t i = 0; i < next.size(); i++) EXPECT_EQ(next[i], patternAt(c.seekTo + i)) << i;
}

// The file leaves out a seek to where it knows it stands; a read that moved other than the bytes
// asked leaves it not knowing, so the seek after it still lands where asked.
TEST_F(Win32Adapters, SeekAfterAFullOrShortReadLandsWhereAsked) {
    const std::string path = dir + "\\positions.bin";
    {
        std::vector<std::byte> data(10000);
        for (size_t i = 0; i < data.size(); i++) data[i] = patternAt(i);
        files().create(path)->write(data);
    }
    auto file = files().open(path, os::Access::Read);
    const SeekAfterRead cases[] = {
        {"full read, the next block", 0, 2048, 2048, 2048},
        {"full read, the same block again", 2048, 2048, 2048, 2048},
        {"short read at the end, the same block again", 8192, 2048, 1808, 8192},
        {"short read at the end, where a full read would have ended", 8192, 2048, 1808, 10240, false},
        {"short read of two blocks, the block between", 6144, 4096, 3856, 8192},
        {"short read, then a full read of the block before", 8192, 2048, 1808, 6144},
    };
    for (const auto& c : cases) expectSeeksLand(*file, c);
    // A write moves the position by what it wrote: the next seek to its end is where it stands.
    auto rewrite = files().open(path, os::Access::ReadWrite);
    rewrite->seek(100);
    std::vector<std::byte> same(50);
    for (size_t i = 0; i < same.size(); i++) same[i] = patternAt(100 + i);
    rewrite->write(same);
    rewrite->seek(150);
    EXPECT_EQ(rewrite->position(), 150u);
}

// A read of a damaged block fails; the harness makes bytes 4096 to 6143 of the file unreadable
// (tests/os/win32/damaged-read.sh), once with the position left where it was and once moved over
// the readable bytes before the damage, as a device may. Either way the next seek lands where
// asked: back at the failed block for a retry, or at the block after it as the copy goes on.
TEST(Win32DamagedFile, SeekAfterAFailedReadLandsWhereAsked) {
    os::win32::installAll();
    const char* scratch = std::getenv("VELMORA_SCRATCH_WIN");
    const char* ranges = std::getenv("VELMORA_BAD_RANGES");
    ASSERT_TRUE(scratch && ranges && std::string(ranges) == "4096-6144")
        << "run through tests/os/win32/damaged-read.sh";
    auto file = os::get<os::Files>().open(std::string(scratch) + "\\damaged.bin", os::Access::Read);
    const SeekAfterRead cases[] = {
        {"failed read inside the damage, the next block", 4096, 2048, std::nullopt, 6144},
        {"failed read inside the damage, the same block again", 4096, 2048, std::nullopt, 4096, false},
        {"failed read over the damage's start, the next block", 3072, 2048, std::nullopt, 5120, false},
        {"failed read over the damage's start, the same block again", 3072, 2048, std::nullopt, 3072},
        {"failed read over the damage's start, the block after the damage", 2048, 4096, std::nullopt, 6144},
        {"failed read, then a full read before the damage", 4096, 2048, std::nullopt, 0},
    };
    for (const auto& c : cases) expectSeeksLand(*file, c);
}

TEST_F(Win32Adapters, OpenFailuresCarryTheSystemsCodes) {
    try {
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
    ASSERT_TRUE(files().setAttributes(path, *files().attributes(path) & ~os::attr::ReadOnly));
    EXPECT_EQ(*files().attributes(path) & os::attr::ReadOnly, 0u);
    EXPECT_NO_THROW(files().open(path, os::Access::ReadWrite));
    EXPECT_TRUE(files().deleteFile(path));
    EXPECT_FALSE(files().fileExists(path));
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
    files().setCurrentDirectory(before);
}

TEST_F(Win32Adapters, NamedMutexIsHeldForTheLifeOfTheProcess) {
    auto& process = os::get<os::Process>();
    EXPECT_EQ(process.createMutex("Velmora adapter test"), os::MutexResult::Created);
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
    EXPECT_EQ(names.fullPath(dir + "\\.\\sub\\..\\Longfilename.txt"), path);
    EXPECT_EQ(names.fullPath(dir + "/Longfilename.txt"), path);
    EXPECT_EQ(names.fullPath(""), "");

    char shortName[MAX_PATH + 1];
    const DWORD n = GetShortPathNameA(path.c_str(), shortName, sizeof shortName);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, sizeof shortName);
    EXPECT_FALSE(names.sameName(shortName, path)) << shortName;
    EXPECT_TRUE(names.sameName(names.longPath(shortName), path)) << names.longPath(shortName);
    EXPECT_EQ(names.longPath(dir + "\\none.txt"), dir + "\\none.txt");

    // In the two code pages of the language files these bytes are one letter in two cases.
    EXPECT_TRUE(names.sameName("E:\\\xC8" "aj.txt", "e:\\\xE8" "AJ.TXT"));
    EXPECT_FALSE(names.sameName("E:\\a.txt", "E:\\b.txt"));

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
