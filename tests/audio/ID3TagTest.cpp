// The ID3v1.1 block of a track's tag record and its append to the MP3 file.
#include "audio/ID3Tag.h"
#include "os/fake/FakeSystem.h"

#include <gtest/gtest.h>

namespace audio {
namespace {

// Reads n bytes of the block from offset at as text, keeping zero bytes so that padding can be
// compared.
std::string blockText(const std::array<std::uint8_t, ID3BlockSize>& block, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(block.data() + at), n);
}

// The dialog's genre list: genre numbers 1 to 147, "Blues" not offered.
std::vector<std::string> dialogGenres() { return {GenreNames.begin() + 1, GenreNames.end()}; }

TEST(GenreNamesTest, TheListAndItsExtensionInOrder) {
    EXPECT_STREQ(GenreNames[0], "Blues");
    EXPECT_STREQ(GenreNames[17], "Rock");
    EXPECT_STREQ(GenreNames[79], "Hard Rock");
    EXPECT_STREQ(GenreNames[80], "Folk");
    EXPECT_STREQ(GenreNames[123], "Acapella");
    EXPECT_STREQ(GenreNames[144], "Trash Metal");
    EXPECT_STREQ(GenreNames[146], "Jpop");
    EXPECT_STREQ(GenreNames[147], "Synthpop");
    for (const char* name : GenreNames) EXPECT_TRUE(name && *name);
}

TEST(FindGenreIndexTest, ExactWholeTextElseZero) {
    const std::vector<std::string> genres = dialogGenres();
    // "Rock" is GenreNames[17] but item 16 of the dialog's list, which starts at genre 1; no match
    // gives 0, the same as a match on the first item, "Classic Rock".
    EXPECT_EQ(FindGenreIndex(genres, "Rock"), 16);
    EXPECT_EQ(FindGenreIndex(genres, "Synthpop"), 146);
    EXPECT_EQ(FindGenreIndex(genres, "Classic Rock"), 0);
    EXPECT_EQ(FindGenreIndex(genres, "rock"), 0);
    EXPECT_EQ(FindGenreIndex(genres, "Roc"), 0);
    EXPECT_EQ(FindGenreIndex(genres, ""), 0);
    // Of equal items the last one counts.
    EXPECT_EQ(FindGenreIndex({"Pop", "Rock", "Pop"}, "Pop"), 2);
}

TEST(ID3BlockTest, FieldsAreCutOrZeroPadded) {
    // A title of 35 characters and a comment of 28, written with track 7 and genre index 16.
    TTagRecord r{"TAG", std::string(35, 'T'), "Art", "Album", "99", std::string(28, 'c'), 16};
    auto block = BuildID3Block(r, 7);
    EXPECT_EQ(blockText(block, 0, 3), "TAG");
    // Text longer than 30 bytes is cut, and shorter text is padded with zero bytes, as the artist
    // and album fields show.
    EXPECT_EQ(blockText(block, 3, 30), std::string(30, 'T'));
    EXPECT_EQ(blockText(block, 33, 30), "Art" + std::string(27, '\0'));
    EXPECT_EQ(blockText(block, 63, 30), "Album" + std::string(25, '\0'));
    EXPECT_EQ(blockText(block, 93, 4), std::string("99\0\0", 4));
    EXPECT_EQ(blockText(block, 97, 28), std::string(28, 'c'));
    EXPECT_EQ(block[125], 0) << "a comment of 28 characters leaves room for the track number";
    EXPECT_EQ(block[126], 7);
    // The genre byte is the stored index plus one, 16 + 1 = 17, because the index counts from the
    // dialog's list, which leaves out genre 0.
    EXPECT_EQ(block[127], 17);

    r.Title = "abc";
    r.Year = "20011";
    r.Comment = std::string(29, 'd');
    block = BuildID3Block(r, 7);
    EXPECT_EQ(blockText(block, 3, 30), "abc" + std::string(27, '\0'));
    // The year field holds four bytes, so "20011" keeps "2001".
    EXPECT_EQ(blockText(block, 93, 4), "2001");
    EXPECT_EQ(blockText(block, 97, 29), std::string(29, 'd'));
    // A 29-character comment runs into byte 125, where the 28-character one left a zero.
    EXPECT_EQ(block[125], 'd');
}

TEST(ID3BlockTest, AnEmptyStoredRecordAndANeverStoredOneGiveTheSameBareTag) {
    // Three tag letters, 123 zero bytes, track 5, and genre byte 1 for index 0.
    const std::string bare = "TAG" + std::string(123, '\0') + "\x05\x01";
    auto stored = BuildID3Block(TTagRecord{"TAG", "", "", "", "", "", 0}, 5);
    EXPECT_EQ(blockText(stored, 0, 128), bare);
    // A default-made record, with no "TAG" id stored in it, must still start the block with "TAG".
    auto never = BuildID3Block(TTagRecord{}, 5);
    EXPECT_EQ(blockText(never, 0, 128), bare);
}

class WriteID3TagTest : public ::testing::Test {
  protected:
    // TagTable is shared by every test, so the copy taken before each test is put back after it.
    void SetUp() override { saved = TagTable; }
    void TearDown() override { TagTable = saved; }
    std::array<TTagRecord, TagTableSize + 1> saved;
    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
};

TEST_F(WriteID3TagTest, AppendsTheTrackRecordsBlockAfterTheAudio) {
    files.addFile("C:\\out\\2.mp3", "MP3DATA");
    TagTable[2] = {"TAG", "Title", "Artist", "Album", "1999", "Note", 16};
    TagTable[3] = {"TAG", "Other", "", "", "", "", 0};
    WriteID3Tag("C:\\out\\2.mp3", 2);
    const std::string contents = files.contents("C:\\out\\2.mp3");
    ASSERT_EQ(contents.size(), 7u + 128u);
    EXPECT_EQ(contents.substr(0, 7), "MP3DATA");
    // Record 2 of the table, not record 3, and at the offsets of the block.
    const std::string tag = contents.substr(7);
    EXPECT_EQ(tag.substr(0, 8), "TAGTitle");
    EXPECT_EQ(tag.substr(33, 6), "Artist");
    EXPECT_EQ(tag.substr(63, 5), "Album");
    EXPECT_EQ(tag.substr(93, 4), "1999");
    EXPECT_EQ(tag.substr(97, 4), "Note");
    // Track 2 in byte 126, and genre 16 + 1 = 17, or 0x11, in byte 127.
    EXPECT_EQ(tag.substr(126), "\x02\x11");
    EXPECT_EQ(tag, blockText(BuildID3Block(TagTable[2], 2), 0, 128));
    // No file is left open once the tag is written.
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(WriteID3TagTest, AMissingFileIsAnInputOutputError) {
    // No file of that name was added to the fake files, so the write raises os::InOutError instead
    // of creating one.
    EXPECT_THROW(WriteID3Tag("C:\\out\\9.mp3", 9), os::InOutError);
}

} // namespace
} // namespace audio
