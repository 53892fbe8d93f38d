// Byte layouts of the two record files: what the program writes must be read back by every
// earlier and later run, so offsets, byte order and the 255-character cut are pinned here.
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engines;

namespace {

// Copies the bytes from at to at + n, so each comparison names exactly one field of the record.
std::vector<std::uint8_t> bytesAt(std::span<const std::uint8_t> all, std::size_t at, std::size_t n) {
    return {all.begin() + at, all.begin() + at + n};
}

// Builds the expected 256-byte string field: a length byte, then the characters, then zeros. For
// example, "CC" gives 2, 'C', 'C' followed by 253 zeros. The text must be at most 255 characters
// for the length to fit.
std::vector<std::uint8_t> field(std::string_view text) {
    std::vector<std::uint8_t> f(256, 0);
    f[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), f.begin() + 1);
    return f;
}

} // namespace

TEST(CopyJobRecord, ImageJobOfDriveCIntoAFileLaysOutEveryField) {
    TCopyJob job;
    job.Source = DriveSide('C');
    job.Target = "D:\\c.ima";
    job.Position = 0x01020304;
    job.Size = 0xFFFFFFF0; // above 2^31: must stay unsigned
    job.StartDate = 45000.0;
    job.StartTime = 0.5;

    auto b = pack(job);
    // 536 bytes is two 256-byte strings, two 4-byte integers and two 8-byte doubles.
    ASSERT_EQ(b.size(), 536u);
    EXPECT_EQ(bytesAt(b, 0, 256), field("CC"));
    EXPECT_EQ(bytesAt(b, 256, 256), field("D:\\c.ima"));
    // Integers are stored low byte first, so 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(bytesAt(b, 512, 4), (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(bytesAt(b, 516, 4), (std::vector<std::uint8_t>{0xF0, 0xFF, 0xFF, 0xFF}));
    // 45000.0 as an IEEE 754 double is 0x40E5F90000000000, stored here low byte first.
    EXPECT_EQ(bytesAt(b, 520, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0xF9, 0xE5, 0x40}));
    // 0.5 as a double is 0x3FE0000000000000, stored low byte first.
    EXPECT_EQ(bytesAt(b, 528, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));

    // Unpacking must give back every field, including the Size above 2^31.
    EXPECT_EQ(unpackCopyJob(b), job);
}

TEST(CopyJobRecord, WriteBackJobStoresTheTargetDriveAsItsLetterTwice) {
    TCopyJob job;
    job.Source = "D:\\c.ima";
    job.Target = DriveSide('A');
    auto b = pack(job);
    EXPECT_EQ(bytesAt(b, 256, 3), (std::vector<std::uint8_t>{2, 'A', 'A'}));
}

TEST(CopyJobRecord, APathOf300CharactersIsStoredCutTo255) {
    // 3 + 297 makes 300 characters, so index 299 is the last one.
    std::string path = "C:\\" + std::string(297, 'x');
    path[299] = 'E'; // the last character, which must be lost
    TCopyJob job;
    job.Source = path;
    job.Target = path;
    // Assigning to Source already cuts it to 255 characters, before any packing.
    EXPECT_EQ(job.Source.length(), 255u);

    auto b = pack(job);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[256], 255);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 256), path.substr(0, 255));
    EXPECT_EQ(unpackCopyJob(b).Target, path.substr(0, 255));
}

TEST(CopyJobRecord, CharactersPastTheLengthByteAreIgnored) {
    TCopyJob job;
    job.Source = "C:\\a.txt";
    job.Target = "E:\\a.txt";
    auto b = pack(job);
    // Both paths are 8 characters, so every byte from 9 to 255 of each field lies past the length
    // byte. Filling them with '#' and 0xFF must leave the unpacked job unchanged.
    std::fill(b.begin() + 1 + 8, b.begin() + 256, std::uint8_t{'#'});
    std::fill(b.begin() + 256 + 1 + 8, b.begin() + 512, std::uint8_t{0xFF});
    EXPECT_EQ(unpackCopyJob(b), job);
}

// The records written before keep their meaning: a drive was always stored as its letter twice.
// Other texts that begin with two equal characters are paths.
TEST(CopyJobRecord, ASideIsADriveOnlyWhenItIsALetterWrittenTwice) {
    struct Case {
        const char* side;
        bool drive;
    };
    // Only a letter repeated in the same case is a drive. Mixed case, digits, punctuation, a third
    // letter or anything following the pair all make a path.
    for (auto c :
         {Case{"CC", true}, Case{"aa", true}, Case{"ZZ", true}, Case{"D:\\c.ima", false}, Case{"C", false},
          Case{"", false}, Case{"\\\\server\\share\\x", false}, Case{"\\\\", false}, Case{"..\\x.bin", false},
          Case{"..", false}, Case{"CCC", false}, Case{"EE\\a.txt", false}, Case{"11", false},
          Case{"@@", false}, Case{"[[", false}, Case{"Cc", false}}) {
        EXPECT_EQ(IsDriveSide(c.side), c.drive) << c.side;
    }
}

TEST(DriveRecordFile, RecordLaysOutItsThreeFieldsAt0And256And512) {
    TDriveRecord rec{SerialText(42), "DATA", "scratched"};
    auto b = pack(rec);
    // 768 bytes is three 256-byte fields: the serial text, the label and the note.
    ASSERT_EQ(b.size(), 768u);
    EXPECT_EQ(bytesAt(b, 0, 256), field("42"));
    EXPECT_EQ(bytesAt(b, 256, 256), field("DATA"));
    EXPECT_EQ(bytesAt(b, 512, 256), field("scratched"));
    EXPECT_EQ(unpackDriveRecord(b), rec);
}

TEST(DriveRecordFile, ANoteLongerThan255CharactersIsCut) {
    TDriveRecord rec;
    rec.Note = std::string(400, 'n');
    auto b = pack(rec);
    // The Note field starts at offset 512, so its length byte there holds the cut length of 255.
    EXPECT_EQ(b[512], 255);
    EXPECT_EQ(unpackDriveRecord(b).Note.length(), 255u);
}

TEST(DriveRecordFile, SerialTextIsUnsignedDecimalWithoutLeadingZeros) {
    struct Case {
        std::uint32_t serial;
        const char* text;
    };
    // Values with the top bit set are printed unsigned; for example, 0x80000000 gives 2147483648,
    // never a negative number.
    for (auto c : {Case{0, "0"}, Case{42, "42"}, Case{0x7FFFFFFF, "2147483647"},
                   Case{0x80000000, "2147483648"}, Case{0xFFFFFFFF, "4294967295"}}) {
        EXPECT_EQ(SerialText(c.serial), c.text);
    }
}

TEST(DriveRecordFile, AMediumIsFoundByItsSerialTextComparedAsAWholeString) {
    auto rec = [](const char* serial) { return TDriveRecord{serial, "L", ""}; };
    EXPECT_TRUE(ListsMedium(rec("3735928559"), 0xDEADBEEF)); // top bit set: ten digits, no sign
    // "-559038737" is the same 32 bits read as signed, and it does not match, because only the
    // unsigned text counts.
    EXPECT_FALSE(ListsMedium(rec("-559038737"), 0xDEADBEEF));
    EXPECT_TRUE(ListsMedium(rec("0"), 0));
    EXPECT_FALSE(ListsMedium(rec(""), 0));
    // The comparison is of whole strings, so a leading zero, a trailing space or a mere prefix all
    // fail to match.
    EXPECT_FALSE(ListsMedium(rec("042"), 42));
    EXPECT_FALSE(ListsMedium(rec("42 "), 42));
    EXPECT_FALSE(ListsMedium(rec("4"), 42));

    // The stored form of such a serial survives the record file.
    auto back = unpackDriveRecord(pack(rec(SerialText(0xDEADBEEF).c_str())));
    // The ten-digit serial text fits its field and matches again after a pack and unpack.
    EXPECT_TRUE(ListsMedium(back, 0xDEADBEEF));
}
