// The settings page of the real main window: its three tabs, their store and fill rules, the
// save with the Run value, and what a failure of the save leaves behind.
#include "lang/Index.h"
#include "tests/shell/PagesFixture.h"

#include "audio/LameCoder.h"
#include "shell/Text.h"

namespace pages_test {

using vcl::headless::choose;
using vcl::headless::click;
using vcl::headless::retype;

namespace {
const std::string RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string RunValue = "Velmora 3 (media manager)";
const std::string SettingsPath = Dir + "\\settings.ini";
} // namespace

class SettingsPageTest : public PagesFixture {
  protected:
    std::vector<int> settings() const {
        std::vector<int> values;
        for (const auto& s : shell::Settings)
            values.push_back(s);
        return values;
    }
    void setAll(std::vector<int> values) {
        for (std::size_t k = 0; k < values.size(); ++k)
            shell::Settings[k] = static_cast<std::uint8_t>(values[k]);
    }
    // The tab on show, by the one bold tab button; "" when none is.
    std::string openTab() {
        std::string open;
        for (auto [button, name] :
             {std::pair{form->SpeedButton27, "general"}, std::pair{form->SpeedButton34, "copy"},
              std::pair{form->SpeedButton35, "mp3"}})
            if (shell::exactlyBold(*button)) open += name;
        return open;
    }
    void tab(vcl::TSpeedButton* button) { ASSERT_TRUE(click(*button)); }
};

TEST_F(SettingsPageTest, TheFirstEntryStoresNothingAndShowsTheGeneralTabFromSettings) {
    setAll({3, 4, 2, 1, 0, 5, 3, 2, 1, 1, 2});
    form->ComboBox1->setText("svk 194"); // would store 0 if the first entry committed anything
    open(form->SpeedButton9);
    EXPECT_EQ(settings(), (std::vector<int>{3, 4, 2, 1, 0, 5, 3, 2, 1, 1, 2}));
    EXPECT_EQ(openTab(), "general");
    EXPECT_EQ(form->ComboBox1->items(), (std::vector<std::string>{"svk 194", "svk 195", "svk 196"}));
    EXPECT_EQ(form->ComboBox1->text(), "svk 196");
    EXPECT_EQ(form->ComboBox2->items(),
              (std::vector<std::string>{"svk 21", "svk 22", "svk 23", "svk 198", "svk 199", "svk 200"}));
    EXPECT_EQ(form->ComboBox2->text(), "svk 199");
    EXPECT_TRUE(form->CheckBox4->checked());
    EXPECT_FALSE(form->CheckBox5->checked());
    EXPECT_EQ(form->CheckBox4->caption(), "svk 60");
    EXPECT_EQ(form->Label2->caption(), "svk 193");
    EXPECT_EQ(form->Label3->caption(), "svk 15");
    EXPECT_FALSE(form->ComboBox3->visible());
    EXPECT_FALSE(form->Label4->visible());
    EXPECT_TRUE(form->ComboBox2->enabled());
}

TEST_F(SettingsPageTest, EachTabIsLaidOutAtItsPlaces) {
    struct Case {
        vcl::TSpeedButton* button;
        int label2, combo1, label3, combo2, label4, combo3, checkLeft, check4, check5; // -1: hidden
        std::string label2Text, label3Text, check4Text, check5Text;
    };
    auto& f = *form;
    const Case cases[] = {
        {f.SpeedButton35, 105, 120, 170, 185, 235, 250, 335, 170, 190, "svk 95", "svk 96", "svk 94",
         "stereo"},
        {f.SpeedButton34, 135, 150, 205, 220, -1, -1, -1, -1, -1, "svk 14", "svk 16", "", ""},
        {f.SpeedButton27, 110, 125, 165, 180, -1, -1, 168, 210, 230, "svk 193", "svk 15", "svk 60", "svk 61"},
    };
    open(f.SpeedButton9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->name());
        tab(c.button);
        EXPECT_EQ(f.Label2->top(), c.label2);
        EXPECT_EQ(f.Label2->caption(), c.label2Text);
        EXPECT_EQ(f.ComboBox1->top(), c.combo1);
        EXPECT_EQ(f.Label3->top(), c.label3);
        EXPECT_EQ(f.Label3->caption(), c.label3Text);
        EXPECT_EQ(f.ComboBox2->top(), c.combo2);
        EXPECT_EQ(f.ComboBox1->left(), 168);
        EXPECT_EQ(f.Label2->left(), 170);
        EXPECT_EQ(f.Label4->visible(), c.label4 >= 0);
        EXPECT_EQ(f.ComboBox3->visible(), c.combo3 >= 0);
        if (c.combo3 >= 0) {
            EXPECT_EQ(f.Label4->top(), c.label4);
            EXPECT_EQ(f.Label4->caption(), "svk 97");
            EXPECT_EQ(f.ComboBox3->top(), c.combo3);
        }
        EXPECT_EQ(f.CheckBox4->visible(), c.check4 >= 0);
        EXPECT_EQ(f.CheckBox5->visible(), c.check5 >= 0);
        if (c.check4 >= 0) {
            EXPECT_EQ(f.CheckBox4->left(), c.checkLeft);
            EXPECT_EQ(f.CheckBox4->top(), c.check4);
            EXPECT_EQ(f.CheckBox5->top(), c.check5);
            EXPECT_EQ(f.CheckBox4->caption(), c.check4Text);
            EXPECT_EQ(f.CheckBox5->caption(), c.check5Text);
        }
        EXPECT_EQ(openTab(), c.button == f.SpeedButton35   ? "mp3"
                             : c.button == f.SpeedButton34 ? "copy"
                                                           : "general");
    }
}

TEST_F(SettingsPageTest, TheStoreRuleTakesTheLastEqualItemAndIgnoresOtherTexts) {
    struct Case {
        const char* typed;
        int expected;
    };
    const Case cases[] = {
        {"128 KBPS", 5},  // letter case counts: nothing stored
        {"128 kbps ", 5}, // so do blanks
        {"", 5},          {"128 kbps", 1}, {"320 kbps", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        shell::Settings[5] = 5;
        open(form->SpeedButton9);
        tab(form->SpeedButton35);
        ASSERT_TRUE(retype(*form->ComboBox1, c.typed));
        tab(form->SpeedButton34);
        EXPECT_EQ(shell::Settings[5], c.expected);
    }
    // Two equal items in a list: the later one wins.
    shell::LangTexts[lang::SchemeBanana] = shell::LangTexts[lang::SchemeClassic];
    shell::Settings[10] = 1;
    open(form->SpeedButton9);
    ASSERT_TRUE(retype(*form->ComboBox1, "svk 194"));
    tab(form->SpeedButton34);
    EXPECT_EQ(shell::Settings[10], 2);
}

TEST_F(SettingsPageTest, AValueBeyondTheListShowsAnEmptyTextAndStaysAsItWas) {
    shell::Settings[6] = 4;
    shell::Settings[8] = 1;
    open(form->SpeedButton9);
    tab(form->SpeedButton35);
    EXPECT_EQ(form->ComboBox2->text(), "");
    EXPECT_EQ(form->ComboBox2->items().size(), 4u);
    tab(form->SpeedButton27);
    EXPECT_EQ(shell::Settings[6], 4);
}

// Each tab's values go to their own settings when another tab is chosen, and only then.
TEST_F(SettingsPageTest, ChoosingAnotherTabCommitsTheOpenTabsControls) {
    setAll({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    open(form->SpeedButton9);
    // General: scheme, language, the two media-manager boxes.
    ASSERT_TRUE(choose(*form->ComboBox1, 2));
    ASSERT_TRUE(choose(*form->ComboBox2, 4));
    ASSERT_TRUE(click(*form->CheckBox4));
    ASSERT_TRUE(click(*form->CheckBox5));
    EXPECT_EQ(settings(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "nothing before the commit";
    tab(form->SpeedButton34);
    EXPECT_EQ(settings(), (std::vector<int>{0, 4, 0, 1, 1, 0, 0, 0, 0, 0, 2}));
    // Copy: filler, block size.
    ASSERT_TRUE(choose(*form->ComboBox1, 3));
    ASSERT_TRUE(choose(*form->ComboBox2, 2));
    tab(form->SpeedButton35);
    EXPECT_EQ(settings(), (std::vector<int>{3, 4, 2, 1, 1, 0, 0, 0, 0, 0, 2}));
    // MP3: the three lists and the two boxes, handed to the encoder at once.
    ASSERT_TRUE(choose(*form->ComboBox1, 4));
    ASSERT_TRUE(click(*form->CheckBox4)); // variable bit rate on enables the maximum
    ASSERT_TRUE(choose(*form->ComboBox2, 1));
    ASSERT_TRUE(choose(*form->ComboBox3, 0));
    ASSERT_TRUE(click(*form->CheckBox5));
    tab(form->SpeedButton27);
    EXPECT_EQ(settings(), (std::vector<int>{3, 4, 2, 1, 1, 4, 1, 0, 1, 1, 2}));
    EXPECT_EQ(form->LameCoder1->Bitrate(), 256u);
    EXPECT_EQ(form->LameCoder1->MaxBitrate(), 192u);
    EXPECT_EQ(form->LameCoder1->SampleRate(), 22050u);
    EXPECT_EQ(form->LameCoder1->EnableVBR(), audio::LameTrue);
    EXPECT_EQ(form->LameCoder1->GetMode(), audio::STEREO);
    EXPECT_EQ(openTab(), "general");
    // The general tab shows what was stored.
    EXPECT_EQ(form->ComboBox1->text(), "svk 196");
    EXPECT_TRUE(form->CheckBox4->checked());
}

TEST_F(SettingsPageTest, ChoosingTheOpenTabAgainDropsItsChanges) {
    shell::Settings[1] = 0;
    open(form->SpeedButton9);
    ASSERT_TRUE(choose(*form->ComboBox2, 3));
    tab(form->SpeedButton27);
    EXPECT_EQ(shell::Settings[1], 0);
    EXPECT_EQ(form->ComboBox2->text(), "svk 21");
    tab(form->SpeedButton34);
    EXPECT_EQ(shell::Settings[1], 0);
}

TEST_F(SettingsPageTest, TheVariableBitRateBoxEnablesTheMaximumOnlyOnTheMp3Tab) {
    shell::Settings[8] = 0;
    open(form->SpeedButton9);
    tab(form->SpeedButton35);
    EXPECT_FALSE(form->ComboBox2->enabled());
    ASSERT_TRUE(click(*form->CheckBox4));
    EXPECT_TRUE(form->ComboBox2->enabled());
    ASSERT_TRUE(click(*form->CheckBox4));
    EXPECT_FALSE(form->ComboBox2->enabled());
    tab(form->SpeedButton27);
    EXPECT_TRUE(form->ComboBox2->enabled());
    ASSERT_TRUE(click(*form->CheckBox4)); // the logon box: the language list stays usable
    EXPECT_TRUE(form->ComboBox2->enabled());
}

// A tab left open when the user went to another page is committed on the next entry, but the
// audio page has refilled ComboBox1 with its CD drives meanwhile: that text is stored nowhere.
TEST_F(SettingsPageTest, ATabLeftOpenStoresNothingFromAComboAnotherPageRefilled) {
    for (auto* left : {form->SpeedButton35, form->SpeedButton27, form->SpeedButton34}) {
        SCOPED_TRACE(left->name());
        setAll({1, 2, 1, 0, 0, 2, 1, 2, 1, 1, 1});
        open(form->SpeedButton9);
        tab(left);
        open(form->SpeedButton2); // the audio page: ComboBox1 lists "D:\" and "F:\"
        ASSERT_EQ(form->ComboBox1->text(), "D:\\");
        open(form->SpeedButton9);
        EXPECT_EQ(settings(), (std::vector<int>{1, 2, 1, 0, 0, 2, 1, 2, 1, 1, 1}));
        EXPECT_EQ(openTab(), "general");
    }
}

TEST_F(SettingsPageTest, SavingCommitsTheOpenTabWritesElevenLinesAndReloadsTheTexts) {
    setAll({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    open(form->SpeedButton9);
    ASSERT_TRUE(choose(*form->ComboBox2, 2)); // English
    ASSERT_TRUE(click(*form->CheckBox4));     // the media manager at logon
    tab(form->SpeedButton35);
    ASSERT_TRUE(choose(*form->ComboBox1, 5)); // left open: stored by the save
    ASSERT_TRUE(click(*form->SpeedButton12));

    EXPECT_EQ(files.contents(SettingsPath), "0\r\n2\r\n0\r\n1\r\n0\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_FALSE(files.has(SettingsPath + ".new"));
    EXPECT_EQ(registry.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), Dir + "\\norvane.exe");
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, "svk 169"); // confirmed in the old language
    EXPECT_EQ(backend.messages()[0].type, vcl::mtInformation);
    // The page is taken down and the window speaks English at once.
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             form->ComboBox1, form->ComboBox2, form->ComboBox3, form->CheckBox4, form->CheckBox5,
             form->Label4, form->SpeedButton12, form->SpeedButton27, form->SpeedButton34,
             form->SpeedButton35})
        EXPECT_FALSE(c->visible()) << c->name();
    EXPECT_EQ(form->Label1->caption(), "eng 0");
    EXPECT_EQ(form->Label2->caption(), "eng 1");
    EXPECT_EQ(form->Label2->top(), 112);
    EXPECT_EQ(form->Label3->top(), 200);
    EXPECT_EQ(form->Label2->alignment(), vcl::taCenter);
    EXPECT_EQ(form->SpeedButton1->caption(), "eng 3");
    EXPECT_EQ(vcl::Application->helpFile(), Dir + "\\help\\2.hlp");
    EXPECT_EQ(openTab(), "general");
    EXPECT_EQ(form->LameCoder1->Bitrate(), 320u);

    // Entering again stores nothing; clearing the logon box and saving deletes the value.
    open(form->SpeedButton9);
    ASSERT_TRUE(click(*form->CheckBox4));
    ASSERT_TRUE(click(*form->SpeedButton12));
    EXPECT_EQ(registry.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), std::nullopt);
    EXPECT_EQ(files.contents(SettingsPath), "0\r\n2\r\n0\r\n0\r\n0\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(registry.openKeys(), 0);
}

TEST_F(SettingsPageTest, SavingWithoutARunValueCreatesTheKeyAndWritesAllLines) {
    setAll({1, 0, 2, 0, 1, 3, 2, 1, 0, 1, 2});
    open(form->SpeedButton9);
    ASSERT_TRUE(click(*form->SpeedButton12));
    EXPECT_TRUE(registry.hasKey(os::RegistryRoot::LocalMachine, RunKey));
    EXPECT_EQ(registry.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), std::nullopt);
    EXPECT_EQ(files.contents(SettingsPath), "1\r\n0\r\n2\r\n0\r\n1\r\n3\r\n2\r\n1\r\n0\r\n1\r\n2\r\n");
}

// The Run key cannot be created: the registry's error is reported, and "settings.ini" still
// holds its old lines whole; nothing is confirmed or reloaded.
TEST_F(SettingsPageTest, ARegistryFailureLeavesTheOldSettingsFileWhole) {
    const std::string old = files.contents(SettingsPath);
    registry.denyCreate(os::RegistryRoot::LocalMachine, "Software");
    open(form->SpeedButton9);
    ASSERT_TRUE(choose(*form->ComboBox2, 2));
    ASSERT_TRUE(click(*form->SpeedButton12));
    EXPECT_EQ(files.contents(SettingsPath), old);
    EXPECT_FALSE(files.has(SettingsPath + ".new"));
    EXPECT_EQ(
        messageTexts(),
        std::vector<std::string>{"Failed to create key \\Software\\Microsoft\\Windows\\CurrentVersion\\Run"});
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
    EXPECT_TRUE(shell::titleIs(*form, form->SpeedButton9->caption()));
    EXPECT_TRUE(form->ComboBox1->visible()) << "the page stays as it was";
    EXPECT_EQ(form->SpeedButton1->caption(), "svk 3");
}

// A disk that fills up while the new file is written, or a settings file that cannot be
// replaced, keeps the old file too.
TEST_F(SettingsPageTest, AWriteFailureLeavesTheOldSettingsFileWhole) {
    const std::string old = files.contents(SettingsPath);
    open(form->SpeedButton9);
    files.setFreeSpace(10);
    ASSERT_TRUE(click(*form->SpeedButton12));
    EXPECT_EQ(files.contents(SettingsPath), old);
    EXPECT_FALSE(files.has(SettingsPath + ".new"));
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].type, vcl::mtError);

    files.setFreeSpace(std::nullopt);
    files.setReadOnly(SettingsPath);
    backend.clearRecords();
    ASSERT_TRUE(click(*form->SpeedButton12));
    EXPECT_EQ(files.contents(SettingsPath), old);
    EXPECT_FALSE(files.has(SettingsPath + ".new"));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"I/O error 5 (File access denied): " + SettingsPath});
}

// A save that cannot put the new file in place (a full disk, a read-only "settings.ini") leaves
// the Run value as the old file has it: the registry and the file never disagree about the media
// manager's start at logon. Both ways: ticked with no value, and cleared with a value of its own.
TEST_F(SettingsPageTest, ASaveThatFailsLeavesTheRunValueAsTheOldFileHasIt) {
    struct Case {
        const char* failure;
        int atLogon;
        std::optional<std::string> value;
    };
    for (const Case& k : {Case{"full", 0, std::nullopt}, Case{"read-only", 0, std::nullopt},
                          Case{"full", 1, "D:\\Old\\norvane.exe"},
                          Case{"read-only", 1, "D:\\Old\\norvane.exe"}}) {
        SCOPED_TRACE(std::string(k.failure) + " " + std::to_string(k.atLogon));
        files.setReadOnly(SettingsPath, false);
        setSettings({0, 0, 0, k.atLogon, 0, 0, 0, 0, 0, 0, 0});
        setAll({0, 0, 0, k.atLogon, 0, 0, 0, 0, 0, 0, 0});
        const std::string old = files.contents(SettingsPath);
        if (k.value) {
            registry.setString(os::RegistryRoot::LocalMachine, RunKey, RunValue, *k.value);
        } else if (auto key = registry.openKey(os::RegistryRoot::LocalMachine, RunKey)) {
            registry.deleteValue(key, RunValue);
            registry.closeKey(key);
        }
        open(form->SpeedButton9);
        ASSERT_TRUE(click(*form->CheckBox4)); // the other choice
        if (std::string(k.failure) == "full")
            files.setFreeSpace(10);
        else
            files.setReadOnly(SettingsPath);
        backend.clearRecords();
        ASSERT_TRUE(click(*form->SpeedButton12));
        files.setFreeSpace(std::nullopt);
        ASSERT_EQ(backend.messages().size(), 1u);
        EXPECT_EQ(backend.messages()[0].type, vcl::mtError);
        EXPECT_EQ(files.contents(SettingsPath), old);
        EXPECT_EQ(registry.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), k.value);
        EXPECT_EQ(registry.openKeys(), 0);
    }
}

} // namespace pages_test

namespace pages_test {

// A Run key that cannot be opened, or whose value cannot be written or deleted, is told, and the
// start at logon is saved as the settings file had it, so that the file and the key still agree;
// the rest of the save goes through (here the language). Both ways: ticked without a value, and
// cleared with one.
TEST_F(SettingsPageTest, ARunValueThatCannotBeChangedIsToldAndTheFileKeepsTheOldChoice) {
    struct Case {
        const char* refusal;
        bool ticked; // as the file and the key have it before
    };
    for (const Case& k : {Case{"open", false}, Case{"change", false}, Case{"open", true}, Case{"change", true}}) {
        SCOPED_TRACE(std::string(k.refusal) + (k.ticked ? ", ticked before" : ", cleared before"));
        os::fake::FakeRegistry keys;
        os::Scoped<os::Registry> r(keys);
        // A save that goes through first: the file and the key agree on the choice.
        setAll({0, 0, 0, k.ticked ? 1 : 0, 0, 0, 0, 0, 0, 0, 0});
        open(form->SpeedButton9);
        ASSERT_TRUE(click(*form->SpeedButton12));
        const std::optional<std::string> before =
            k.ticked ? std::optional<std::string>(Dir + "\\norvane.exe") : std::nullopt;
        ASSERT_EQ(keys.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), before);

        if (std::string(k.refusal) == "open")
            keys.denyOpen(os::RegistryRoot::LocalMachine, RunKey);
        else
            keys.denyChange(os::RegistryRoot::LocalMachine, RunKey);
        open(form->SpeedButton9);
        ASSERT_TRUE(click(*form->CheckBox4));     // the other choice
        ASSERT_TRUE(choose(*form->ComboBox2, 2)); // English
        backend.clearRecords();
        ASSERT_TRUE(click(*form->SpeedButton12));

        EXPECT_EQ(messageTexts(), std::vector<std::string>{"svk 250"}) << keys.toString();
        const std::string atLogon = k.ticked ? "1" : "0";
        EXPECT_EQ(files.contents(SettingsPath),
                  "0\r\n2\r\n0\r\n" + atLogon + "\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        EXPECT_EQ(keys.value(os::RegistryRoot::LocalMachine, RunKey, RunValue), before);
        EXPECT_EQ(shell::Settings[3], k.ticked ? 1 : 0);
        EXPECT_EQ(form->CheckBox4->checked(), k.ticked) << "the box shows what was kept";
        EXPECT_EQ(form->SpeedButton1->caption(), "eng 3") << "the rest of the save went through";
        EXPECT_EQ(keys.openKeys(), 0);

        // With the key usable again, the next save sets the value as the box asks.
        keys = os::fake::FakeRegistry();
        if (before) keys.setString(os::RegistryRoot::LocalMachine, RunKey, RunValue, *before);
        open(form->SpeedButton9);
        ASSERT_TRUE(click(*form->CheckBox4));
        backend.clearRecords();
        ASSERT_TRUE(click(*form->SpeedButton12));
        EXPECT_EQ(messageTexts(), std::vector<std::string>{"eng 169"});
        EXPECT_EQ(keys.value(os::RegistryRoot::LocalMachine, RunKey, RunValue).has_value(), !k.ticked);
    }
}

} // namespace pages_test
