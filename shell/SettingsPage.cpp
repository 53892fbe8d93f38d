// The settings page: three tabs over one set of controls, the save, and the media manager's
// start at logon.
//
// The open tab is the one whose button's font is exactly bold. A tab stores its controls into
// Settings only when another tab's handler (or the save) commits it; the file changes only on
// the save.
#include "app/RunValue.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/Text.h"
#include "vcl/Registry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

namespace {

enum Tab { General, Copy, Mp3 };

std::vector<std::string> langItems(std::initializer_list<int> entries) {
    std::vector<std::string> items;
    for (int e : entries)
        items.push_back(LangTexts[e]);
    return items;
}

// What a tab shows and stores: per combo its setting and its list (the first item is value 0),
// per check box its setting and caption; a setting of -1 is a control the tab does not show.
struct ComboOfTab {
    int setting = -1;
    std::vector<std::string> items;
};
struct TabContent {
    ComboOfTab combo[3];
    int checkSetting[2] = {-1, -1};
    std::string checkCaption[2];
};

TabContent contentOf(Tab tab) {
    switch (tab) {
    case General:
        return {{{setting::Scheme, langItems({lang::SchemeClassic, lang::SchemeNature, lang::SchemeBanana})},
                 {setting::Language,
                  langItems({lang::LanguageSlovak, lang::LanguageCzech, lang::LanguageEnglish,
                             lang::LanguageSpanish, lang::LanguageGerman, lang::LanguageFrench})},
                 {}},
                {setting::ManagerAtLogon, setting::ManagerWithProgram},
                {LangTexts[lang::ManagerAtLogon], LangTexts[lang::ManagerWithProgram]}};
    case Copy:
        return {
            {{setting::Filler,
              langItems({lang::FillerZero1, lang::FillerZero2, lang::FillerZero3, lang::FillerPattern})},
             {setting::BlockSize, langItems({lang::BlockSize512, lang::BlockSize1024, lang::BlockSize2048})},
             {}},
            {-1, -1},
            {}};
    case Mp3:
        return {
            {{setting::Mp3Bitrate, {"96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"}},
             {setting::Mp3MaxBitrate, {"160 kbps", "192 kbps", "256 kbps", "320 kbps"}},
             {setting::Mp3SampleRate, {"22050 Hz", "32000 Hz", "44100 Hz"}}},
            {setting::Mp3Vbr, setting::Mp3Stereo},
            {LangTexts[lang::VariableBitRate], "stereo"}};
    }
    return {};
}

// Places of one tab: tops of Label2, ComboBox1, Label3, ComboBox2, Label4, ComboBox3 (Keep: hidden)
// and the places of the two check boxes.
struct TabLayout {
    int label2Top, label2Text, combo1Top, label3Top, label3Text, combo2Top;
    int label4Top, label4Text, combo3Top;
    int checkLeft, check4Top, check5Top;
};
constexpr int Hidden = -1;
constexpr TabLayout layouts[] = {
    {110, lang::SchemeListLabel, 125, 165, lang::LanguageListLabel, 180, Hidden, 0, Hidden, 168, 210,
     230}, // general
    {135, lang::FillerListLabel, 150, 205, lang::BlockSizeListLabel, 220, Hidden, 0, Hidden, Hidden, Hidden,
     Hidden},
    {105, lang::BitRateLabel, 120, 170, lang::MaxBitRateLabel, 185, 235, lang::SampleRateLabel, 250, 335, 170,
     190}, // MP3
};

// The store rule, confined to the tab's own list: each item equal to the text (case and blanks
// count) sets the setting, so the last equal item wins and a text that equals none leaves it.
// Comparing with the tab's list rather than with the combo's present items means that a combo
// another page has refilled since (the audio page's CD drives in ComboBox1) stores nothing.
void store(const vcl::TComboBox& box, const ComboOfTab& combo) {
    for (std::size_t i = 0; i < combo.items.size(); ++i)
        if (combo.items[i] == box.text()) Settings[combo.setting] = static_cast<std::uint8_t>(i);
}

// The fill rule: the tab's list, and the item the setting names as text (empty beyond the list).
void fill(vcl::TComboBox& box, const ComboOfTab& combo) {
    box.setItems(combo.items);
    const std::size_t value = Settings[combo.setting];
    box.setText(value < combo.items.size() ? combo.items[value] : std::string());
}

} // namespace

void TForm1::openTab(int tabNumber) {
    const Tab tab = static_cast<Tab>(tabNumber);
    vcl::TSpeedButton* const buttons[] = {SpeedButton27, SpeedButton34, SpeedButton35};
    vcl::TComboBox* const combos[] = {ComboBox1, ComboBox2, ComboBox3};
    vcl::TPCheck* const checks[] = {CheckBox4, CheckBox5};

    // Each handler looks at the other two tabs in its own order.
    static const Tab looked[3][2] = {{Mp3, Copy}, {Mp3, General}, {Copy, General}};
    for (Tab other : looked[tab]) {
        if (!exactlyBold(*buttons[other])) continue;
        buttons[other]->font().setStyle({});
        const TabContent content = contentOf(other);
        for (int c = 0; c < 3; ++c)
            if (content.combo[c].setting >= 0) store(*combos[c], content.combo[c]);
        for (int c = 0; c < 2; ++c)
            if (content.checkSetting[c] >= 0)
                Settings[content.checkSetting[c]] = checks[c]->checked() ? 1 : 0;
        if (other == Mp3) applyMp3Settings();
    }
    buttons[tab]->font().setStyle({vcl::fsBold});

    const TabContent content = contentOf(tab);
    const TabLayout& at = layouts[tab];
    Label2->setTop(at.label2Top);
    Label2->setCaption(LangTexts[at.label2Text]);
    Label2->setVisible(true);
    Label3->setTop(at.label3Top);
    Label3->setCaption(LangTexts[at.label3Text]);
    Label3->setVisible(true);
    Label4->setVisible(at.label4Top != Hidden);
    if (at.label4Top != Hidden) {
        Label4->setTop(at.label4Top);
        Label4->setCaption(LangTexts[at.label4Text]);
    }
    const int comboTops[] = {at.combo1Top, at.combo2Top, at.combo3Top};
    for (int c = 0; c < 3; ++c) {
        combos[c]->setVisible(comboTops[c] != Hidden);
        if (comboTops[c] == Hidden) continue;
        combos[c]->setTop(comboTops[c]);
        fill(*combos[c], content.combo[c]);
    }
    const int checkTops[] = {at.check4Top, at.check5Top};
    for (int c = 0; c < 2; ++c) {
        checks[c]->setVisible(checkTops[c] != Hidden);
        if (checkTops[c] == Hidden) continue;
        checks[c]->setBounds(at.checkLeft, checkTops[c], checks[c]->width(), checks[c]->height());
        checks[c]->setCaption(content.checkCaption[c]);
        prisposob(checks[c], 25, content.checkCaption[c], 8, 7);
        checks[c]->setChecked(Settings[content.checkSetting[c]] == 1);
    }
    ComboBox2->setEnabled(tab != Mp3 || CheckBox4->checked());
}

void TForm1::SpeedButton27Click(vcl::TObject*) {
    openTab(General);
}
void TForm1::SpeedButton34Click(vcl::TObject*) {
    openTab(Copy);
}
void TForm1::SpeedButton35Click(vcl::TObject*) {
    openTab(Mp3);
}

void TForm1::CheckBox4Click(vcl::TObject*) {
    if (exactlyBold(*SpeedButton35)) ComboBox2->setEnabled(CheckBox4->checked());
}

namespace {

// The new "settings.ini" is written beside the old one and put in its place only when it is
// complete, so that a failure on the way (a full disk, the Run key) leaves the old file whole.
class NewSettingsFile {
  public:
    explicit NewSettingsFile(std::string target) : target_(std::move(target)), fresh_(target_ + ".new") {
        out_.emplace(fresh_);
    }
    ~NewSettingsFile() {
        if (!done_) {
            out_.reset();
            os::get<os::Files>().deleteFile(fresh_);
        }
    }
    void writeLine(const std::string& line) { out_->writeLine(line); }
    // Closes the new file and puts it in the old one's place; throws InOutError when it cannot.
    void commit() {
        out_.reset();
        if (!os::get<os::Files>().replaceFile(fresh_, target_))
            throw os::InOutError(os::io::AccessDenied, target_);
        done_ = true;
    }

  private:
    std::string target_, fresh_;
    std::optional<os::TextWriter> out_;
    bool done_ = false;
};

// The Run value as it stands: its data, or nothing when it is absent.
std::optional<std::string> runValueNow() {
    vcl::TRegistry registry;
    registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(app::RunKey, false) || !registry.ValueExists(app::ManagerRunValue))
        return std::nullopt;
    return registry.ReadString(app::ManagerRunValue);
}

// Puts the Run value back as runValueNow gave it. A registry that refuses even this leaves the
// first failure to be reported, not its own.
void putRunValueBack(const std::optional<std::string>& data) noexcept {
    try {
        vcl::TRegistry registry;
        registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
        if (!registry.OpenKey(app::RunKey, false)) return;
        if (data)
            registry.WriteString(app::ManagerRunValue, *data);
        else
            registry.DeleteValue(app::ManagerRunValue);
    } catch (const vcl::Exception&) {
    }
}

} // namespace

void TForm1::Nastavenia(vcl::TObject*) {
    // Three steps, each looking at the marks afresh: the open tab is stored, the later ones are
    // stored again from what they were just filled with, and the general tab ends up open.
    if (exactlyBold(*SpeedButton27)) SpeedButton34Click(SpeedButton34);
    if (exactlyBold(*SpeedButton34)) SpeedButton35Click(SpeedButton35);
    if (exactlyBold(*SpeedButton35)) SpeedButton27Click(SpeedButton27);

    bool runValueSet = true;
    {
        // The Run value is changed first and the file written after it: when the value cannot be
        // changed, the file keeps the start at logon it had, so that the two never disagree; and
        // the Run value is put back when the new file cannot take the old one's place.
        NewSettingsFile file(settingsPath());
        const std::optional<std::string> runValue = runValueNow();
        runValueSet = Settings[setting::ManagerAtLogon] == 1 ? AddAutostart() : RemoveAutostart();
        if (!runValueSet) Settings[setting::ManagerAtLogon] = atLogonInFile_;
        try {
            for (const auto& value : Settings)
                file.writeLine(std::to_string(int{value.load()}));
            file.commit();
        } catch (...) {
            putRunValueBack(runValue);
            throw;
        }
        atLogonInFile_ = Settings[setting::ManagerAtLogon];
    }

    vcl::MessageDlg(LangTexts[runValueSet ? lang::SettingsSaved : lang::LogonNotSaved], vcl::mtInformation,
                    {vcl::mbOK});

    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ComboBox1, ComboBox2, ComboBox3, CheckBox4,
                                                                  CheckBox5, Label4, SpeedButton12})
        c->setVisible(false);
    for (auto [label, top] : {std::pair{Label2, 112}, std::pair{Label3, 200}}) {
        label->setTop(top);
        label->setLeft(210);
        label->setAlignment(vcl::taCenter);
    }
    for (auto* tab : {SpeedButton27, SpeedButton34, SpeedButton35})
        tab->setVisible(false);

    FormCreate(SpeedButton12);
}

bool TForm1::AddAutostart() {
    vcl::TRegistry registry;
    registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(app::RunKey, true)) return false;
    try {
        registry.WriteString(app::ManagerRunValue, ProgramDir + "\\norvane.exe");
    } catch (const vcl::ERegistryException&) {
        return false;
    }
    return true;
}

bool TForm1::RemoveAutostart() {
    vcl::TRegistry registry;
    registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey(app::RunKey, true)) return false;
    // The delete's result does not tell an absent value from one the system kept.
    registry.DeleteValue(app::ManagerRunValue);
    return !registry.ValueExists(app::ManagerRunValue);
}

} // namespace shell
