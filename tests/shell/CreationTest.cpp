// The main window's creation: settings, buffers, encoder, scheme, colours, captions and their
// failures.
#include "audio/CDRIP.h"
#include "shell/Settings.h"
#include "tests/shell/ShellFixture.h"

namespace shell_test {
namespace {

using shell::LangTexts;
using shell::Settings;

// Only the program folder is installed here; each test writes its settings before calling
// createWindow, since the window reads them while it is created.
class CreationTest : public ShellFixture {
  protected:
    void SetUp() override { installProgramFolder(); }
};

// The third setting picks the block size: 0 gives 512, 1 gives 1024 and 2 gives 2048, as the other
// tests show. The pattern is byte 0 zero, four random bytes below 255, and 1024 - 5 = 1019 zeros.
TEST_F(CreationTest, BuffersTakeTheBlockSizeAndThePatternHasFourRandomBytes) {
    setSettings({0, 0, 1});
    createWindow();
    for (auto* buffer : {&shell::ReadBuffer, &shell::ZeroBlock, &shell::PatternBlock})
        EXPECT_EQ(buffer->size(), 1024u);
    EXPECT_EQ(shell::ZeroBlock, std::vector<std::uint8_t>(1024, 0));
    EXPECT_EQ(shell::PatternBlock[0], 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_LT(shell::PatternBlock[i], 255);
    EXPECT_EQ(std::vector<std::uint8_t>(shell::PatternBlock.begin() + 5, shell::PatternBlock.end()),
              std::vector<std::uint8_t>(1019, 0));
}

// The sixth to tenth settings pick the encoder's values from rows. The third case lies past the
// rows, so the coder keeps 128, 320, 44100, no VBR and MONO.
TEST_F(CreationTest, EncoderTakesTheMp3SettingsAndKeepsItsOwnForValuesOutsideTheRows) {
    struct Case {
        std::vector<int> settings;
        unsigned bitrate, maxBitrate, sampleRate;
        bool vbr;
        audio::TLameMode mode;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 96, 160, 22050, false, audio::MONO},
        {{0, 0, 0, 0, 0, 5, 3, 2, 1, 1}, 320, 320, 44100, true, audio::STEREO},
        {{0, 0, 0, 0, 0, 6, 4, 3, 2, 2}, 128, 320, 44100, false, audio::MONO}, // the coder's defaults
    };
    for (const auto& c : cases) {
        setSettings(c.settings);
        auto& f = createWindow();
        EXPECT_EQ(f.LameCoder1->Bitrate(), c.bitrate);
        EXPECT_EQ(f.LameCoder1->MaxBitrate(), c.maxBitrate);
        EXPECT_EQ(f.LameCoder1->SampleRate(), c.sampleRate);
        EXPECT_EQ(f.LameCoder1->EnableVBR() != 0, c.vbr);
        EXPECT_EQ(f.LameCoder1->WriteVBRHeader() != 0, c.vbr);
        EXPECT_EQ(f.LameCoder1->GetMode(), c.mode);
        // The window is deleted before the next case creates another.
        delete &f;
    }
}

// Scheme 1, the eleventh setting, sets the pictures, the control and text colours across edits,
// grid, labels, buttons and gauge, and the red hook look of the check boxes.
TEST_F(CreationTest, SchemeGivesPicturesColoursAndCheckBoxLook) {
    setSettings({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    auto& f = createWindow();
    EXPECT_EQ(shell::ControlColour, 8454016u);
    EXPECT_EQ(shell::TextColour, 32768u);
    EXPECT_EQ(shell::BackBitmap.width(), 500);
    EXPECT_EQ(f.Image3->picture().width(), 33);
    EXPECT_EQ(f.Image1->width(), 16); // sized to its picture
    EXPECT_EQ(f.font().color(), 32768u);
    EXPECT_EQ(f.Edit1->color(), 8454016u);
    EXPECT_EQ(f.StringGrid1->color(), 8454016u);
    EXPECT_EQ(f.Label5->font().color(), 32768u);
    EXPECT_EQ(f.SpeedButton35->font().color(), 32768u);
    EXPECT_EQ(f.Gauge1->foreColor(), 8454016u);
    EXPECT_EQ(f.Gauge1->backColor(), 8454016u);
    EXPECT_EQ(f.checkbox6->imageType(), vcl::igHookRed);
    EXPECT_EQ(f.CheckBox1->imageType(), vcl::igHookRed);
}

// With the default scheme's picture gone, creation reports the I/O error and stops before colours
// and captions. The 512-byte buffer shows the buffers were already made.
TEST_F(CreationTest, MissingSchemePictureLeavesColoursUnreadAndCaptionsAsDesigned) {
    files.deleteFile(Dir + "\\bits\\classic_open.bmp");
    auto& f = createWindow();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"I/O error 2 (File not found): C:\\Velmora\\bits\\classic_open.bmp"});
    EXPECT_EQ(shell::ControlColour, 0u);
    EXPECT_EQ(shell::TextColour, 0u);
    EXPECT_EQ(f.SpeedButton1->caption(), "");
    EXPECT_EQ(shell::ReadBuffer.size(), 512u); // done before the scheme
}

TEST_F(CreationTest, SchemeOutsideItsRangeIsReportedAndTheWindowKeepsItsDesign) {
    setSettings({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3});
    auto& f = createWindow();
    EXPECT_EQ(
        messageTexts(),
        std::vector<std::string>{
            "Invalid value 3 in C:\\Velmora\\settings.ini, line 11 (colour scheme): allowed are 0 to 2"});
    EXPECT_EQ(f.Label1->caption(), "");
    EXPECT_EQ(shell::ZeroBlock.size(), 512u);
}

// The second setting, 2, selects the texts shown as "eng" and help file 2.hlp. Entry numbers do
// not follow control numbers: SpeedButton10 takes entry 150.
TEST_F(CreationTest, LanguagePartSetsCaptionsHintsAndTheHelpFile) {
    setSettings({0, 2, 0, 1, 0});
    auto& f = createWindow();
    const std::pair<vcl::TControl*, const char*> captions[] = {
        {f.Label1, "eng 0"},         {f.Label2, "eng 1"},          {f.Label3, "eng 2"},
        {f.SpeedButton1, "eng 3"},   {f.SpeedButton8, "eng 7"},    {f.SpeedButton10, "eng 150"},
        {f.SpeedButton11, "eng 12"}, {f.checkbox6, "eng 190"},     {f.SpeedButton14, "eng 37"},
        {f.SpeedButton23, "eng 80"}, {f.SpeedButton33, "eng 143"}, {f.CheckBox5, "eng 61"},
    };
    for (auto [control, text] : captions)
        EXPECT_EQ(control->caption(), text) << control->name();
    EXPECT_EQ(f.OpenDialog1->title(), "eng 31");
    EXPECT_EQ(f.SaveDialog1->title(), "eng 32");
    EXPECT_EQ(f.CheckListBox1->helpKeyword(), "eng 84");
    EXPECT_EQ(f.SpinEdit1->hint(), "eng 112");
    EXPECT_EQ(f.hint(), "eng 132");
    EXPECT_EQ(f.i1->caption(), "eng 209");
    EXPECT_EQ(f.Image5->hint(), "eng 220");
    EXPECT_EQ(f.FilterComboBox1->filter(), "eng 53");
    EXPECT_TRUE(f.CheckBox4->checked());
    EXPECT_FALSE(f.CheckBox5->checked());
    EXPECT_EQ(vcl::Application->helpFile(), Dir + "\\help\\2.hlp");
    EXPECT_EQ(f.Label1->alignment(), vcl::taCenter);
    EXPECT_EQ(f.Label3->left(), 210);
    EXPECT_EQ(f.Label3->width(), 206);
}

// The settings file and the Settings array are both changed before FormCreate runs again. Only the
// language part follows: captions and help file change. The buffer stays 2048 from the first
// creation despite BlockSize 0, and the colour stays what the first scheme set.
TEST_F(CreationTest, ReloadWithAnotherLanguageChangesTextsButNotSchemeOrBuffers) {
    setSettings({0, 0, 2});
    auto& f = createWindow();
    setSettings({0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    shell::Settings[shell::setting::Language] = 4;
    shell::Settings[shell::setting::BlockSize] = 0;
    f.FormCreate(f.SpeedButton12);
    EXPECT_EQ(f.SpeedButton9->caption(), "ger 11");
    EXPECT_EQ(vcl::Application->helpFile(), Dir + "\\help\\4.hlp");
    EXPECT_EQ(shell::ReadBuffer.size(), 2048u);
    EXPECT_EQ(shell::ControlColour, 12632256u);
}

// With lang.cze gone, reloading language 1 throws InOutError and leaves the language-0 captions
// and help\0.hlp in place.
TEST_F(CreationTest, ReloadWithAMissingLanguageKeepsTheOldCaptions) {
    auto& f = createWindow();
    files.deleteFile(Dir + "\\lang\\lang.cze");
    shell::Settings[shell::setting::Language] = 1;
    EXPECT_THROW(f.FormCreate(f.SpeedButton12), os::InOutError);
    EXPECT_EQ(f.SpeedButton1->caption(), "svk 3");
    EXPECT_EQ(vcl::Application->helpFile(), Dir + "\\help\\0.hlp");
}

// All three files lose the read-only attribute, and settings.ini keeps its Archive bit.
TEST_F(CreationTest, ReadOnlyProgramFilesAreMadeWritable) {
    files.setReadOnly(Dir + "\\settings.ini").setReadOnly(Dir + "\\lang\\lang.svk");
    files.setReadOnly(Dir + "\\bits\\classic_colours.ini");
    createWindow();
    for (const char* name : {"\\settings.ini", "\\lang\\lang.svk", "\\bits\\classic_colours.ini"})
        EXPECT_EQ(*files.attributes(Dir + name) & os::attr::ReadOnly, 0u) << name;
    EXPECT_EQ(*files.attributes(Dir + "\\settings.ini") & os::attr::Archive, os::attr::Archive);
}

// Each track line is entry 84 followed by the track number in two digits, so the first two read
// "svk 84 01" and "svk 84 02".
TEST_F(CreationTest, FirstTrackLinesCarryTheTrackWord) {
    cdrip.tracks = 2;
    auto& f = createWindow();
    ASSERT_EQ(f.CDRIP1->Tracks.Count(), 2u);
    EXPECT_EQ(f.CDRIP1->Tracks.Strings(0), "svk 84 01");
    EXPECT_EQ(f.CDRIP1->Tracks.Strings(1), "svk 84 02");
    EXPECT_TRUE(f.CDRIP1->Encode);
    EXPECT_EQ(f.CDRIP1->Coder(), f.LameCoder1);
    EXPECT_EQ(f.CDRIP1->Speed, 32);
    EXPECT_EQ(f.CDRIP1->Version, "111");
    EXPECT_EQ(f.CDRIP1->CDRomNum(), 0);
}

// The restore message is registered under "NaseAplikace", and the window's procedure is replaced.
// The restore message returns 0 and sends the application a system restore command, then brings
// the application to the foreground.
TEST_F(CreationTest, RestoreMessageIsRegisteredAndTheWindowProcedureReplaced) {
    auto& f = createWindow();
    EXPECT_EQ(shell::RestoreMsg, messages.registered.at("NaseAplikace"));
    ASSERT_TRUE(messages.procs.count(f.handle()));
    // Any other message goes on to the procedure that was replaced.
    EXPECT_EQ(messages.procs[f.handle()](f.handle(), 0x0200, 1, 2), 7);
    EXPECT_TRUE(messages.foreground.empty());
    EXPECT_EQ(messages.procs[f.handle()](f.handle(), shell::RestoreMsg, 0, 0), 0);
    const os::WindowHandle application = vcl::Application->handle();
    ASSERT_EQ(messages.sent.size(), 1u);
    EXPECT_EQ(messages.sent[0].window, application);
    EXPECT_EQ(messages.sent[0].message, os::msg::SysCommand);
    EXPECT_EQ(messages.sent[0].wParam, os::msg::ScRestore);
    EXPECT_EQ(messages.foreground, std::vector<os::WindowHandle>{application});
    // After FormDestroy the restore message is no longer handled: like any other message it
    // returns the replaced procedure's 7.
    f.FormDestroy(&f);
    EXPECT_EQ(messages.procs[f.handle()](f.handle(), shell::RestoreMsg, 0, 0), 7);
}

} // namespace
} // namespace shell_test
