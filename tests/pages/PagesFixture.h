// A headless main window with its language texts loaded, over fake files, drives and version:
// enough for the page dispatcher, which the tests drive by clicking the menu buttons.
#pragma once

#include "audio/CDRipLibrary.h"
#include "audio/LameCoder.h"
#include "engines/CopyJob.h"
#include "engines/DriveRecord.h"
#include "os/Drives.h"
#include "os/Seam.h"
#include "os/fake/FakeDrives.h"
#include "os/fake/FakeVersion.h"
#include "os/fake/Files.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pages_test {

// Drive types by letter; every other letter has no drive.
class FakeDriveTypes : public os::Drives {
  public:
    std::map<char, os::DriveType> types;
    os::DriveType driveType(const std::string& root) override {
        auto t = root.empty() ? types.end() : types.find(root[0]);
        return t == types.end() ? os::DriveType::NoRootDir : t->second;
    }
    std::vector<std::string> subfolders(const std::string&) override { return {}; }
};

// The encoder library is never asked to encode here.
class SilentLame : public audio::LameLibrary {
  public:
    void beVersion(std::uint8_t*) override {}
    std::uint32_t beInitStream(std::uint8_t*, std::uint32_t*, std::uint32_t*, audio::HBE_STREAM*) override { return 1; }
    std::uint32_t beEncodeChunk(audio::HBE_STREAM, std::uint32_t, const std::int16_t*, std::uint8_t*,
                                std::uint32_t*) override {
        return 1;
    }
    std::uint32_t beDeinitStream(audio::HBE_STREAM, std::uint8_t*, std::uint32_t*) override { return 1; }
    std::uint32_t beCloseStream(audio::HBE_STREAM) override { return 1; }
    std::uint32_t beWriteVBRHeader(const char*) override { return 1; }
};

// A ripper library without drives: its initialisation fails, so the ripper reads no tracks;
// a test puts tracks into CDRIP1->Tracks itself.
class NoCdRip : public audio::CDRipLibrary {
  public:
    std::int32_t CR_GetCDRipVersion() override { return 111; }
    std::int32_t CR_Init() override { return 1; }
    std::int32_t CR_GetCDROMParameters(std::uint8_t*) override { return 1; }
    std::int32_t CR_SetCDROMParameters(std::uint8_t*) override { return 1; }
    std::int32_t CR_GetActiveCDROM() override { return 0; }
    std::int32_t CR_SetActiveCDROM(std::int32_t) override { return 1; }
    std::int32_t CR_ReadToc() override { return 1; }
    std::int32_t CR_GetNumTocEntries() override { return 0; }
    audio::TTocEntry CR_GetTocEntry(std::int32_t) override { return {}; }
    std::int32_t CR_OpenRipper(std::int32_t*, std::int32_t, std::int32_t) override { return 1; }
    std::int32_t CR_RipChunk(std::uint8_t*, std::int32_t*) override { return 1; }
    void CR_GetLastJitterErrorPosition(std::uint32_t*, std::uint32_t*) override {}
    std::int32_t CR_GetPercentCompleted() override { return 0; }
    std::int32_t CR_GetNumberOfJitterErrors() override { return 0; }
    void CR_CloseRipper() override {}
};

inline const std::string Dir = "C:\\Velmora";
inline const std::string JobPath = Dir + "\\databaza.qrv";
inline const std::string DrivePath = Dir + "\\drives.qrv";

// Entry n of the language file is "text n", so a text shows where it came from and every menu
// caption begins with a small letter.
inline std::string langText(int n) { return "text " + std::to_string(n); }

template <class R> std::string recordsFile(const std::vector<R>& records) {
    std::string bytes;
    for (const auto& r : records) {
        auto b = engines::pack(r);
        bytes.append(b.begin(), b.end());
    }
    return bytes;
}

class PagesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::resetGlobals();
        shell::ProgramDir = Dir;
        std::string lang;
        for (int n = 0; n < 300; ++n)
            lang += langText(n) + "\r\n";
        files.addFile(Dir + "\\lang\\lang.svk", lang);
        files.addFile(JobPath, "");
        files.addFile(DrivePath, "");
        version.windowsXP();
        driveTypes.types = {{'A', os::DriveType::Removable}, {'C', os::DriveType::Fixed},
                            {'D', os::DriveType::CdRom},     {'E', os::DriveType::Fixed},
                            {'F', os::DriveType::CdRom}};
        volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 8, 100000, 50000);
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(512, 8, 100000, 50000);
        volumes.addDrive('D').setIdentity(0x9ABC, "Audio CD", "CDFS").setGeometry(2048, 1, 300000, 0);
        createForm();
    }

    void TearDown() override {
        engines::JobFile.close();
        engines::DriveFile.close();
        app.reset();
        shell::resetGlobals();
    }

    // The window as the program has it once its texts are loaded and it was activated.
    void createForm() {
        app = std::make_unique<vcl::TApplication>();
        form = new shell::TForm1(app.get(), lame, cdrip);
        form->FormCreate(form->SpeedButton12); // the language part: captions and welcome texts
        engines::JobFile.assign(JobPath);
        engines::DriveFile.assign(DrivePath);
    }

    vcl::TControl& control(const std::string& name) {
        vcl::TControl* c = form->findControl(name);
        if (!c)
            throw std::logic_error("no control " + name);
        return *c;
    }

    // A click of a menu button as the user makes it.
    void open(vcl::TSpeedButton* button) { ASSERT_TRUE(button->handleClick()); }

    os::fake::FakeFiles files;
    os::fake::FakeDrives volumes;
    os::fake::FakeVersion version;
    FakeDriveTypes driveTypes;
    os::Scoped<os::Files> installFiles{files};
    os::Scoped<os::Volumes> installVolumes{volumes};
    os::Scoped<os::RawVolumes> installRaw{volumes};
    os::Scoped<os::Version> installVersion{version};
    os::Scoped<os::Drives> installDrives{driveTypes};
    vcl::headless::HeadlessBackend backend;
    SilentLame lame;
    NoCdRip cdrip;
    std::unique_ptr<vcl::TApplication> app;
    shell::TForm1* form = nullptr;
};

} // namespace pages_test
