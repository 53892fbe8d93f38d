// The file layer's portable readers and writers over the in-memory fake.
#include <gtest/gtest.h>

#include <cstring>

#include "os/Files.h"
#include "os/fake/FakeSystem.h"

namespace {

using os::fake::FakeFiles;

// Every test gets a fresh fake system; files is a reference into it, so it is valid for as long as
// the fixture lives.
class FilesTest : public ::testing::Test {
  protected:
    os::fake::FakeSystem system;
    FakeFiles& files = system.files;
};

// Copies the characters of s byte for byte, so that writes and record comparisons can use string
// literals.
std::vector<std::byte> bytes(const std::string& s) {
    std::vector<std::byte> v(s.size());
    std::memcpy(v.data(), s.data(), s.size());
    return v;
}

// The name is looked up without regard to case. A CR is dropped wherever it appears ("tw\ro" gives
// "two"), and the 0x1A byte ends the text, so "ignored" is never returned.
TEST_F(FilesTest, TextLinesEndAtLineFeedsAndDropEveryCarriageReturn) {
    files.addFile("C:\\p\\t.txt", "one\r\ntw\ro\nthree\x1aignored");
    os::TextReader reader("c:\\P\\T.TXT");
    std::vector<std::string> lines;
    while (auto line = reader.readLine())
        lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

// A missing file in an existing folder throws FileNotFound with the full message; a missing folder
// throws PathNotFound instead.
TEST_F(FilesTest, MissingFileAndMissingFolderAreDistinctErrors) {
    files.addFolder("C:\\p");
    try {
        os::TextReader reader("C:\\p\\none.txt");
        FAIL();
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::FileNotFound);
        EXPECT_STREQ(e.what(), "I/O error 2 (File not found): C:\\p\\none.txt");
    }
    try {
        os::TextReader reader("C:\\q\\none.txt");
        FAIL();
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::PathNotFound);
    }
}

// A read-only file opens as records only with Access::Read: the default read-write mode throws,
// and deleting the file is refused.
TEST_F(FilesTest, ReadOnlyFileOpensForReadingOnly) {
    files.addFile("C:\\r.dat", "x", os::attr::ReadOnly | os::attr::Archive);
    EXPECT_NO_THROW(os::RecordFile("C:\\r.dat", 1, os::Access::Read));
    EXPECT_THROW(os::RecordFile("C:\\r.dat", 1), os::InOutError); // FileMode: read and write
    EXPECT_FALSE(files.deleteFile("C:\\r.dat"));
}

// Bytes 1024 to 1535 are unreadable. The third 512-byte block returns nullopt, a read starting
// past the damage at 1536 succeeds, and read() from 1000 overlaps the damage and throws where
// tryRead would only report failure.
TEST_F(FilesTest, UnreadableRangeFailsOnlyReadsThatTouchIt) {
    files.addFile("C:\\s.bin", std::string(4096, 'a')).markUnreadable("C:\\s.bin", 1024, 512);
    auto file = files.open("C:\\s.bin", os::Access::Read);
    std::vector<std::byte> block(512);
    EXPECT_EQ(file->tryRead(block), 512u);
    EXPECT_EQ(file->tryRead(block), 512u);
    EXPECT_EQ(file->tryRead(block), std::nullopt);
    file->seek(1536);
    EXPECT_EQ(file->tryRead(block), 512u);
    file->seek(1000);
    EXPECT_THROW(file->read(block), os::InOutError);
}

// With 10 bytes free, all 8 bytes of the first write fit and only 2 of the next 4 do, so the file
// keeps "12345678ab" and the write throws WriteError.
TEST_F(FilesTest, FullDiskWritesWhatFitsAndThrows) {
    files.setFreeSpace(10);
    auto file = files.create("C:\\t.bin");
    file->write(bytes("12345678"));
    try {
        file->write(bytes("abcd"));
        FAIL();
    } catch (const os::InOutError& e) {
        EXPECT_EQ(e.code(), os::io::WriteError);
    }
    file.reset();
    EXPECT_EQ(files.contents("C:\\t.bin"), "12345678ab");
}

// Positions count whole 4-byte records: seek(1) reads "BBBB", which reaches the end, so a further
// read throws; truncating at record 1 keeps only "AAAA".
TEST_F(FilesTest, RecordFileAppendsReadsAndCountsWholeRecords) {
    files.addFile("C:\\j.qrv", "");
    {
        os::RecordFile jobs("C:\\j.qrv", 4);
        jobs.append(bytes("AAAA"));
        jobs.append(bytes("BBBB"));
    }
    os::RecordFile jobs("C:\\j.qrv", 4);
    EXPECT_EQ(jobs.count(), 2u);
    std::vector<std::byte> record(4);
    jobs.seek(1);
    jobs.read(record);
    EXPECT_EQ(record, bytes("BBBB"));
    EXPECT_TRUE(jobs.atEnd());
    EXPECT_THROW(jobs.read(record), os::InOutError);
    jobs.seek(1);
    jobs.truncate();
    EXPECT_EQ(files.contents("C:\\j.qrv"), "AAAA");
}

TEST_F(FilesTest, TextWriterEndsLinesWithCarriageReturnLineFeed) {
    {
        os::TextWriter out("C:\\settings.ini");
        out.writeLine("0");
        out.writeLine("2");
    }
    EXPECT_EQ(files.contents("C:\\settings.ini"), "0\r\n2\r\n");
}

TEST_F(FilesTest, AttributesOfMissingFileCannotBeRead) {
    EXPECT_EQ(files.attributes("C:\\none"), std::nullopt);
    files.addFile("C:\\h", "", os::attr::Hidden | os::attr::ReadOnly);
    // setAttributes replaces the whole set, so passing Hidden alone removes ReadOnly.
    EXPECT_TRUE(files.setAttributes("C:\\h", os::attr::Hidden));
    EXPECT_EQ(files.attributes("C:\\h"), os::attr::Hidden);
}

// An exclusive open shares the file with no one, in either order; closing it lets others in.
TEST_F(FilesTest, ExclusiveOpenSharesTheFileWithNoOne) {
    files.addFile("C:\\a.txt", "abc");
    auto expectSharing = [&](auto&& open) {
        try {
            open();
            ADD_FAILURE() << "opened " << files.toString();
        } catch (const os::InOutError& e) {
            EXPECT_EQ(e.code(), os::io::SharingViolation);
        }
    };
    {
        auto reader = files.open("C:\\a.txt", os::Access::Read);
        expectSharing([&] { files.openExclusive("C:\\a.txt"); });
    }
    {
        auto only = files.openExclusive("C:\\a.txt");
        expectSharing([&] { files.open("C:\\a.txt", os::Access::Read); });
        expectSharing([&] { files.openExclusive("C:\\a.txt"); });
        EXPECT_FALSE(files.deleteFile("C:\\a.txt"));
    }
    EXPECT_NO_THROW(files.open("C:\\a.txt", os::Access::Read));
    // After setLocked, an exclusive open is refused even though no handle is open; the reader
    // opened just above was a temporary and has already been closed.
    files.setLocked("C:\\a.txt");
    expectSharing([&] { files.openExclusive("C:\\a.txt"); });
}

} // namespace
