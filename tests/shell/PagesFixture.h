// The main window fully created over the program folder of the shell's fixture, with CD-ROM
// drives and the two list files: enough for the page dispatcher, which the tests drive by
// clicking the menu buttons.
#pragma once

#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pages_test {

using shell_test::Dir;
inline const std::string JobPath = Dir + "\\databaza.qrv";
inline const std::string DrivePath = Dir + "\\drives.qrv";

// Entry n of the Slovak language file, which the window loads: every menu caption begins with a
// small letter.
inline std::string langText(int n) {
    return "svk " + std::to_string(n);
}

template <class R> std::string recordsFile(const std::vector<R>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = engines::pack(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

class PagesFixture : public shell_test::ShellFixture {
  protected:
    void SetUp() override {
        drives.types = {{'A', os::DriveType::Removable},
                        {'C', os::DriveType::Fixed},
                        {'D', os::DriveType::CdRom},
                        {'E', os::DriveType::Fixed},
                        {'F', os::DriveType::CdRom}};
        volumes.addDrive('D').setIdentity(0x9ABC, "Audio CD", "CDFS").setGeometry(2048, 1, 300000, 0);
        installProgramFolder();
        createWindow();
        ASSERT_TRUE(backend.messages().empty()) << messageTexts().front();
        form->Show();             // a hidden window takes no clicks
        form->FormActivate(form); // binds the two list files
        ASSERT_EQ(engines::JobFile.path(), JobPath);
        backend.clearRecords();
    }

    vcl::TControl& control(const std::string& name) {
        vcl::TControl* c = form->findControl(name);
        if (!c) throw std::logic_error("no control " + name);
        return *c;
    }

    // A click of a menu button as the user makes it.
    void open(vcl::TSpeedButton* button) { ASSERT_TRUE(button->handleClick()); }
};

} // namespace pages_test
