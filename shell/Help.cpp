// The help button, the help icon's topic of the page on show (the welcome texts' or the page
// table's), and files dropped on the copy-files page.
#include "lang/Index.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/PageTable.h"
#include "shell/Settings.h"
#include "shell/Text.h"

namespace shell {

void TForm1::SpeedButton11Click(vcl::TObject*) {
    vcl::showHelp(helpFilePath());
}

std::vector<std::string> TForm1::helpTopics() {
    std::vector<std::string> topics;
    if (titleIs(*this, LangTexts[lang::WelcomeTitle])) topics.push_back("Introduction");
    for (const pages::Page& page : pages::Pages) {
        if (!titleIs(*this, (this->*page.menu.button)->caption())) continue;
        if (page.topic) topics.push_back(page.topic);
        for (const pages::TabTopic& tab : page.tabTopics)
            if (exactlyBold(*(this->*tab.tab))) topics.push_back(tab.topic);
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
        vcl::MessageDlg(LangTexts[lang::DropManyFiles] + "\r\r" + LangTexts[lang::DropManyFilesHow],
                        vcl::mtInformation, {vcl::mbOK});
    else if (files.size() == 1)
        Edit1->setText(files.front());
}

} // namespace shell
