// The job list and the damaged-media list as files: counts, order, appends, the lookup by
// serial, and the errors of a missing or locked file.
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "os/fake/FakeSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engines;

namespace {

// The two record files' paths. SetUp binds the program's JobFile and DriveFile to them, so each
// test first decides what bytes, if any, exist at these paths in the fake file system before a
// reset opens them.
const std::string JobPath = "C:\\Velmora\\databaza.qrv";
const std::string DrivePath = "C:\\Velmora\\drives.qrv";

// Builds the raw contents of a record file by joining pack() of each record in order, with nothing
// before or between them. A file of n records is therefore n times the record size, as the last
// test pins with 5 * 768.
template <class R> std::string fileOf(const std::vector<R>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = pack(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

class RecordFiles : public ::testing::Test {
  protected:
    // SetUp only assigns the names and opens nothing, so a test can leave the file missing or
    // locked before reset is called.
    void SetUp() override {
        JobFile.assign(JobPath);
        DriveFile.assign(DrivePath);
    }
    // Close runs here even after a test has closed the file itself, so closing an already closed
    // file must be harmless. It also keeps a test that failed mid-read from leaving the file open
    // for the next one.
    void TearDown() override {
        JobFile.close();
        DriveFile.close();
    }
    // files refers into system, so system has to be declared first; members are built in
    // declaration order.
    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
};

// Size is twice the position, so the position lies halfway into the job; for example, position
// 1024 gives a size of 2048.
TCopyJob job(const char* source, const char* target, std::uint32_t position) {
    TCopyJob j;
    j.Source = source;
    j.Target = target;
    j.Position = position;
    j.Size = position * 2;
    return j;
}

} // namespace

TEST_F(RecordFiles, AnEmptyJobListHoldsNoJob) {
    files.addFile(JobPath, "");
    // Reset opens an existing file for reading. An empty file opens without error, and it is at
    // its end at once.
    JobFile.reset();
    EXPECT_EQ(JobFile.fileSize(), 0u);
    EXPECT_TRUE(JobFile.eof());
    JobFile.close();
}

TEST_F(RecordFiles, AJobListOfThreeRecordsIsReadInTheOrderStored) {
    std::vector<TCopyJob> stored{job("CC", "D:\\c.ima", 7), job("D:\\c.ima", "AA", 9),
                                 job("C:\\a.doc", "E:\\a.doc", 1024)};
    files.addFile(JobPath, fileOf(stored));
    JobFile.reset();
    // fileSize counts records, not bytes: three 536-byte records make 1608 bytes and report 3.
    ASSERT_EQ(JobFile.fileSize(), 3u);
    std::vector<TCopyJob> read;
    while (!JobFile.eof()) {
        TCopyJob j;
        JobFile.read(j);
        read.push_back(j);
    }
    JobFile.close();
    EXPECT_EQ(read, stored);
}

TEST_F(RecordFiles, AppendingAJobAddsExactlyOne536ByteRecordAtTheEnd) {
    auto first = job("C:\\a.doc", "E:\\a.doc", 1);
    files.addFile(JobPath, fileOf(std::vector{first}));
    JobFile.reset();
    // Seek and size are both in records, so seeking to fileSize places the next write just past
    // the last record.
    JobFile.seek(JobFile.fileSize());
    JobFile.write(job("CC", "D:\\c.ima", 2));
    JobFile.close();
    EXPECT_EQ(files.contents(JobPath), fileOf(std::vector{first, job("CC", "D:\\c.ima", 2)}));
}

TEST_F(RecordFiles, AMissingOrLockedListRaisesTheInputOutputError) {
    // Nothing exists at JobPath yet, so reset throws. The next check shows that reset did not
    // create the file either.
    EXPECT_THROW(JobFile.reset(), os::InOutError);
    EXPECT_FALSE(files.has(JobPath)); // the program never starts a missing list
    // addFile returns the fake files, which lets setLocked be chained onto it.
    files.addFile(DrivePath, "").setLocked(DrivePath);
    EXPECT_THROW(DriveFile.reset(), os::InOutError);
}

TEST_F(RecordFiles, ReadingPastTheLastRecordRaisesTheInputOutputError) {
    files.addFile(DrivePath, fileOf(std::vector{TDriveRecord{"1", "A", ""}}));
    DriveFile.reset();
    TDriveRecord r;
    DriveFile.read(r);
    // The file holds exactly one record, so the second read is past the end and raises the error
    // instead of returning an empty record.
    EXPECT_THROW(DriveFile.read(r), os::InOutError);
}

TEST_F(RecordFiles, AScanFindsEveryRecordOfTheMediumInFileOrderAndLeavesDriveRecAlone) {
    std::vector<TDriveRecord> list{
        {"3735928559", "FIRST", "a"}, {"42", "OTHER", ""}, {"3735928559", "SECOND", "b"}};
    files.addFile(DrivePath, fileOf(list));
    // The global DriveRec is given a marker so the test can see that the scan reads into its own
    // record and leaves the global one unchanged.
    DriveRec.Note = ErrorMarker;

    std::vector<std::string> seen;
    // 0xDEADBEEF in unsigned decimal is 3735928559, so the first and third records match while
    // "42" is passed over. The callback returns true to go on, and the scan then reports true for
    // having run to the end.
    EXPECT_TRUE(ScanForMedium(DriveFile, 0xDEADBEEF, [&](const TDriveRecord& r) {
        seen.push_back(r.VolumeLabel);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(DriveRec.Note, ErrorMarker);
    // The scan closes the file and leaves no handle open, both when it runs to the end and when it
    // is stopped early.
    EXPECT_FALSE(DriveFile.isOpen());
    EXPECT_EQ(files.openCount(), 0);

    seen.clear();
    EXPECT_FALSE(ScanForMedium(DriveFile, 0xDEADBEEF, [&](const TDriveRecord& r) {
        seen.push_back(r.VolumeLabel);
        return false; // the first match ends it
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"FIRST"}));
    EXPECT_EQ(files.openCount(), 0);
    DriveRec = {};
}

TEST_F(RecordFiles, AVolumeWithoutSerialMatchesOnlyTheRecordZero) {
    // Serial 0 matches only the text "0"; an empty serial text is not taken as zero.
    files.addFile(DrivePath, fileOf(std::vector<TDriveRecord>{{"", "EMPTY", ""}, {"0", "NOTREADY", ""}}));
    std::vector<std::string> seen;
    ScanForMedium(DriveFile, 0, [&](const TDriveRecord& r) {
        seen.push_back(r.VolumeLabel);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"NOTREADY"}));
}

TEST_F(RecordFiles, AFileOfNRecordsOf768BytesHoldsNRecords) {
    std::vector<TDriveRecord> list(5, TDriveRecord{"7", "L", ""});
    files.addFile(DrivePath, fileOf(list));
    DriveFile.reset();
    EXPECT_EQ(DriveFile.fileSize(), 5u);
    // 5 records of 768 bytes make 3840 bytes.
    EXPECT_EQ(files.contents(DrivePath).size(), 5u * 768);
}
