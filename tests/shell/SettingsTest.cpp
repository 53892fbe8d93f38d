// The reading rules of the settings file and the language files.
#include "shell/Settings.h"
#include "tests/shell/ShellFixture.h"

namespace shell_test {
namespace {

class SettingsTest : public ShellFixture {
  protected:
    // Stores the text as C:\s.ini, reads `count` settings from it, and returns the first `count`
    // entries of shell::Settings. The default of 11 matches the eleven settings lines.
    std::vector<int> read(const std::string& text, int count = 11) {
        files.addFile("C:\\s.ini", text);
        shell::readSettings("C:\\s.ini", count);
        std::vector<int> values;
        for (int k = 0; k < count; ++k)
            values.push_back(shell::Settings[k]);
        return values;
    }
};

// Each case reads five values, so every slot the file does not reach must come back 0. For 258 and
// -1, only the low eight bits are kept: 258 = 256 + 2 gives 2, and -1 gives 255.
TEST_F(SettingsTest, ValuesReadByTheNumberRule) {
    struct Case {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"1\r\n2\r\n3\r\n", {1, 2, 3, 0, 0}},         // a short file: the rest reads 0
        {"1\r\n\r\n\r\n2\r\n\r\n3", {1, 2, 3, 0, 0}}, // blank lines are passed over
        {"2 and words\r\n5\r\n", {2, 5, 0, 0, 0}},    // the rest of a line is skipped
        {"  \t7\r\n", {7, 0, 0, 0, 0}},               // leading blanks and tabs
        {"258\r\n-1\r\n", {2, 255, 0, 0, 0}},         // low eight bits only
        {"4\r\n\x1a"
         "9\r\n",
         {4, 0, 0, 0, 0}},          // Ctrl-Z ends the file
        {"+3\n4", {3, 4, 0, 0, 0}}, // line feeds alone end lines too
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.text, 5), c.values) << c.text;
}

// Each text must throw InvalidNumericInput naming the file. 99999999999 is beyond int range, so it
// is rejected rather than cut to eight bits like 258. ADD_FAILURE lets the loop go on to the next
// text.
TEST_F(SettingsTest, TokenThatIsNoNumberIsInvalidNumericInput) {
    for (const char* text : {"2x\r\n", "x\r\n", "99999999999\r\n", "1.5\r\n"}) {
        try {
            read(text, 1);
            ADD_FAILURE() << text;
        } catch (const os::InOutError& e) {
            EXPECT_EQ(e.code(), os::io::InvalidNumericInput) << text;
            EXPECT_EQ(e.path(), "C:\\s.ini");
        }
    }
}

// The 300-line file's last entry, "a 299", lands in the last slot, so a 301st line raises a range
// error instead.
TEST_F(SettingsTest, LanguageFileOfThreeHundredLinesLoadsAndOneMoreFails) {
    files.addFile("C:\\300", langFile("a", 300)).addFile("C:\\301", langFile("b", 301));
    shell::readLangTexts("C:\\300");
    EXPECT_EQ(shell::LangTexts[shell::LangTextCount - 1], "a 299");
    try {
        shell::readLangTexts("C:\\301");
        FAIL();
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Range check error: C:\\301 has more than 300 lines");
    }
}

// Reading does not clear the table: after 225 eng lines and then 200 svk lines, slots 0-199 hold
// svk and slots 200-224 still hold eng.
TEST_F(SettingsTest, ShorterLanguageKeepsTheEntriesBeyondItsEnd) {
    constexpr std::size_t longLines = 225, shortLines = 200;
    files.addFile("C:\\long", langFile("eng", longLines)).addFile("C:\\short", langFile("svk", shortLines));
    shell::readLangTexts("C:\\long");
    shell::readLangTexts("C:\\short");
    EXPECT_EQ(shell::LangTexts[shortLines - 1], "svk 199");
    EXPECT_EQ(shell::LangTexts[shortLines], "eng 200");
    EXPECT_EQ(shell::LangTexts[longLines - 1], "eng 224");
}

TEST_F(SettingsTest, CarriageReturnsAreDroppedAndOnlyLineFeedsEndEntries) {
    // "t\rwo" reads as "two", the blank line gives an empty entry, and "last" counts even without
    // a final line feed.
    files.addFile("C:\\l", "one\r\nt\rwo\r\n\r\nlast");
    shell::readLangTexts("C:\\l");
    const std::string lines[] = {"one", "two", "", "last"};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(shell::LangTexts[i], lines[i]) << "line " << i + 1;
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeNameFileLineAndValue) {
    shell::ProgramDir = Dir;
    shell::Settings[shell::setting::Language] = 6;
    shell::Settings[shell::setting::BlockSize] = 3;
    shell::Settings[shell::setting::Scheme] = 9;
    // The inner catch checks the message, then rethrows so EXPECT_THROW can also check the type.
    EXPECT_THROW(
        {
            try {
                shell::langFilePath();
            } catch (const vcl::Exception& e) {
                EXPECT_STREQ(
                    e.what(),
                    "Invalid value 6 in C:\\Velmora\\settings.ini, line 2 (language): allowed are 0 to 5");
                throw;
            }
        },
        vcl::Exception);
    // For these two, only the exception type is checked.
    EXPECT_THROW(shell::blockSize(), vcl::Exception);
    EXPECT_THROW(shell::schemeName(), vcl::Exception);
    // In-range values: language 5 gives lang.fra and 5.hlp, block size 2 gives 2048, and scheme 2
    // gives banana.
    shell::Settings[shell::setting::Language] = 5;
    shell::Settings[shell::setting::BlockSize] = 2;
    shell::Settings[shell::setting::Scheme] = 2;
    EXPECT_EQ(shell::langFilePath(), Dir + "\\lang\\lang.fra");
    EXPECT_EQ(shell::blockSize(), 2048u);
    EXPECT_EQ(shell::schemeFile("back.bmp"), Dir + "\\bits\\banana_back.bmp");
    EXPECT_EQ(shell::helpFilePath(), Dir + "\\help\\5.hlp");
}

} // namespace
} // namespace shell_test
