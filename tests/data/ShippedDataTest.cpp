// The data that ships in data/ read by the program's own readers: the main window's creation
// in every language and colour scheme from the real files, the initial settings, and every help
// topic that the help icon opens, in every language, through the viewer's parser.
#include "lang/Index.h"
#include "shell/Settings.h"
#include "tests/shell/ShellFixture.h"
#include "vcl/Help.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace shell_test {
namespace {

using shell::LangTexts;

// Reads a data file whole in binary, so CR LF line ends survive. A missing file fails the test but
// still returns an empty string, so later checks report as well.
std::string hostFile(const std::string& relative) {
    std::ifstream in(std::string(VELMORA_DATA_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << "data/" << relative << " is missing";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Line `n` (from 0) of a file with CR LF line ends.
std::string lineOf(const std::string& file, int n) {
    // Lines are read n+1 times, so after the loop line holds line n.
    std::istringstream in(file);
    std::string line;
    for (int i = 0; i <= n && std::getline(in, line); ++i) {
    }
    // getline strips only the LF; the CR left by a CR LF end is dropped here.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Position in each array is the value the settings use: Exts[1] is the language setting 1 and
// Schemes[2] the scheme setting 2, and the tests index the files with the same numbers.
const char* const Exts[] = {"svk", "cze", "eng", "spa", "ger", "fra"};
const char* const Schemes[] = {"classic", "nature", "banana"};

class ShippedData : public ShellFixture {
  protected:
    // The program folder exactly as data/assemble.sh lays it out.
    void installShippedFolder() {
        // The fake file system gets the folder, made current, with each shipped file copied under
        // a backslash path.
        files.addFolder(Dir);
        files.setCurrentDirectory(Dir);
        for (const char* name : {"settings.ini", "databaza.qrv", "drives.qrv", "web.url"})
            files.addFile(Dir + "\\" + name, hostFile(name));
        for (const char* ext : Exts)
            files.addFile(Dir + "\\lang\\lang." + ext, hostFile(std::string("lang/lang.") + ext));
        for (const char* ext : Exts)
            files.addFile(Dir + "\\lang\\manager." + ext, hostFile(std::string("lang/manager.") + ext));
        // Each scheme needs eight bitmaps and one colours file, 27 files for the three schemes.
        for (const char* scheme : Schemes) {
            for (const char* role : {"back", "minimize", "close", "open", "save", "help", "smback", "id3back"}) {
                const std::string name = std::string(scheme) + "_" + role + ".bmp";
                files.addFile(Dir + "\\bits\\" + name, hostFile("bits/" + name));
            }
            const std::string colours = std::string(scheme) + "_colours.ini";
            files.addFile(Dir + "\\bits\\" + colours, hostFile("bits/" + colours));
        }
        // Help files are numbered 0 to 5, one for each entry of Exts.
        for (int n = 0; n < 6; ++n)
            files.addFile(Dir + "\\help\\" + std::to_string(n) + ".hlp", hostFile("help/" + std::to_string(n) + ".hlp"));
    }
};

class EveryLanguageAndScheme : public ShippedData, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryLanguageAndScheme, MainWindowIsCreatedWithTheFilesTexts) {
    auto [language, scheme] = GetParam();
    installShippedFolder();
    // Element 1 is the language and element 10 the scheme; the other values match the shipped
    // initial settings.
    setSettings({0, language, 0, 0, 0, 3, 3, 2, 0, 1, scheme});
    shell::TForm1& window = createWindow();

    // Any message text raised while the window is created fails the test, and the texts are
    // printed.
    EXPECT_TRUE(messageTexts().empty()) << ::testing::PrintToString(messageTexts());
    const std::string lang = hostFile(std::string("lang/lang.") + Exts[language]);
    // Each entry number is also the line number of its text in the lang file, so LangTexts[entry]
    // must equal line entry of that file.
    for (int entry : {lang::WelcomeTitle, lang::MenuCopyFile, lang::StatePrefix, lang::VolumeLabelPrefix,
                      lang::SerialNumberPrefix, lang::MenuSecureDelete, lang::PowerOffNote})
        EXPECT_EQ(LangTexts[static_cast<size_t>(entry)], lineOf(lang, entry)) << "entry " << entry;
    // The three prefixes must have these lengths in every language: 7, 14 and 22 characters.
    EXPECT_EQ(LangTexts[lang::StatePrefix].size(), 7u);
    EXPECT_EQ(LangTexts[lang::VolumeLabelPrefix].size(), 14u);
    EXPECT_EQ(LangTexts[lang::SerialNumberPrefix].size(), 22u);
    EXPECT_EQ(window.Label1->caption(), LangTexts[lang::WelcomeTitle]);

    const std::string colours = hostFile(std::string("bits/") + Schemes[scheme] + "_colours.ini");
    EXPECT_EQ(static_cast<long long>(shell::ControlColour), std::stoll(lineOf(colours, 0)));
    EXPECT_EQ(static_cast<long long>(shell::TextColour), std::stoll(lineOf(colours, 1)));
    // The background must be 500 by 330 in every scheme.
    EXPECT_EQ(shell::BackBitmap.width(), 500);
    EXPECT_EQ(shell::BackBitmap.height(), 330);
}

// The six languages times three schemes give 18 test instances.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryLanguageAndScheme,
                         ::testing::Combine(::testing::Range(0, 6), ::testing::Range(0, 3)));

TEST_F(ShippedData, InitialSettingsAreInRangeAndNameEnglishAndClassic) {
    installShippedFolder();
    shell::ProgramDir = Dir;
    // settingsPath resolves under ProgramDir, set just above, and 11 values are read.
    shell::readSettings(shell::settingsPath(), 11);
    const int expected[11] = {0, 2, 0, 0, 0, 3, 3, 2, 0, 1, 0};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(shell::Settings[static_cast<size_t>(k)].load(), expected[k]) << "setting " << k;
    // Language 2 is "eng" in Exts, and scheme 0 is "classic".
    EXPECT_EQ(shell::langFilePath(), Dir + "\\lang\\lang.eng");
    EXPECT_EQ(shell::schemeName(), "classic");
    EXPECT_EQ(shell::blockSize(), 512u);
}

TEST(ShippedHelp, EveryTopicOfTheHelpIconIsInEveryLanguage) {
    // Each context is looked up in all six help files, so a topic missing from one language fails
    // with that file's path.
    const char* const contexts[] = {"Introduction", "EditMenu", "HelpMenu", "UserInterface", "FinishC", "Damaged",
                                    "Format", "Edit", "Image", "Nastavenia3", "Nastavenia2", "Nastavenia"};
    for (int n = 0; n < 6; ++n) {
        const std::string path = "help/" + std::to_string(n) + ".hlp";
        vcl::HelpDocument doc = vcl::parseHelp(hostFile(path), path);
        ASSERT_FALSE(doc.topics.empty()) << path;
        // Every help file must start with its Contents topic.
        EXPECT_EQ(doc.topics.front().context, "Contents") << path;
        for (const char* context : contexts) {
            auto topic = doc.find(context);
            // ASSERT stops the test here, because the next lines index topics with the found
            // position.
            ASSERT_TRUE(topic) << path << " has no topic " << context;
            EXPECT_FALSE(doc.topics[*topic].title.empty()) << path << " " << context;
            // Each topic needs at least two blocks besides a nonempty title.
            EXPECT_GE(doc.topics[*topic].blocks.size(), 2u) << path << " " << context;
        }
    }
}

} // namespace
} // namespace shell_test
