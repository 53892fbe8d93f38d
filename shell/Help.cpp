// The help button, the help icon's topic of the page on show, and files dropped on the
// copy-files page.
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/Text.h"

namespace shell {

void TForm1::SpeedButton11Click(vcl::TObject*) {
    vcl::showHelp(helpFilePath());
}

std::vector<std::string> TForm1::helpTopics() {
    struct Row {
        const std::string& title;
        const char* topic;
    };
    const Row rows[] = {
        {LangTexts[0], "Introduction"},        {SpeedButton1->caption(), "EditMenu"},
        {SpeedButton2->caption(), "HelpMenu"}, {SpeedButton3->caption(), "UserInterface"},
        {SpeedButton4->caption(), "FinishC"},  {SpeedButton5->caption(), "Damaged"},
        {SpeedButton6->caption(), "Format"},   {SpeedButton7->caption(), "Edit"},
        {SpeedButton8->caption(), "Image"},
    };
    std::vector<std::string> topics;
    for (const auto& row : rows)
        if (titleIs(*this, row.title)) topics.push_back(row.topic);
    if (titleIs(*this, SpeedButton9->caption())) {
        if (exactlyBold(*SpeedButton35)) topics.push_back("Nastavenia3");
        if (exactlyBold(*SpeedButton34)) topics.push_back("Nastavenia2");
        if (exactlyBold(*SpeedButton27)) topics.push_back("Nastavenia");
    }
    return topics;
}

void TForm1::Image5Click(vcl::TObject*) {
    for (const auto& topic : helpTopics())
        vcl::Application->HelpJump(topic);
}

void TForm1::DropFileTarget1Drop(vcl::TObject*, vcl::TShiftState, vcl::TPoint, vcl::TDropEffect&) {
    const auto& files = DropFileTarget1->files();
    if (files.size() >= 2)
        vcl::MessageDlg(LangTexts[221] + "\r\r" + LangTexts[222], vcl::mtInformation, {vcl::mbOK});
    else if (files.size() == 1)
        Edit1->setText(files.front());
}

} // namespace shell
