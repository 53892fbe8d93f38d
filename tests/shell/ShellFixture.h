// A program folder in fake files and every os stand-in the start-up and the main window ask
// for, so that tests can run the real start-up and creation headless.
#pragma once

#include "audio/CDRipLibrary.h"
#include "audio/LameCoder.h"
#include "os/Drives.h"
#include "os/Messages.h"
#include "os/Seam.h"
#include "os/fake/FakeSystem.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shell_test {

inline const std::string Dir = "C:\\Velmora";

// Registered messages by name, sends and broadcasts as they happened, window procedures by window.
class RecordingMessages : public os::Messages {
  public:
    struct Sent {
        os::WindowHandle window; // 0 for a broadcast
        std::uint32_t message;
        os::MessageParam wParam;
        os::MessageLong lParam;
    };
    std::map<std::string, std::uint32_t> registered;
    std::vector<Sent> sent;
    std::vector<os::WindowHandle> foreground;
    std::map<os::WindowHandle, os::WindowProc> procs;

    std::uint32_t registerMessage(const std::string& name) override {
        auto [it, added] = registered.emplace(name, 0xC000 + static_cast<std::uint32_t>(registered.size()));
        return it->second;
    }
    void broadcast(std::uint32_t message, os::MessageParam w, os::MessageLong l) override {
        sent.push_back({0, message, w, l});
    }
    os::MessageLong send(os::WindowHandle window, std::uint32_t message, os::MessageParam w,
                         os::MessageLong l) override {
        sent.push_back({window, message, w, l});
        auto proc = procs.find(window);
        return proc != procs.end() && proc->second ? proc->second(window, message, w, l) : 0;
    }
    os::WindowHandle findWindow(const std::string&) override { return 0; }
    bool setForeground(os::WindowHandle window) override {
        foreground.push_back(window);
        return true;
    }
    os::WindowProc replaceWindowProc(os::WindowHandle window, os::WindowProc proc) override {
        auto& slot = procs[window];
        os::WindowProc previous =
            slot ? slot : os::WindowProc([](auto, auto, auto, auto) { return os::MessageLong{7}; });
        slot = std::move(proc);
        return previous;
    }
};

// Drive types by letter; every other letter has no drive.
class DriveTypes : public os::Drives {
  public:
    std::map<char, os::DriveType> types{{'C', os::DriveType::Fixed}, {'E', os::DriveType::Fixed}};
    os::DriveType driveType(const std::string& root) override {
        auto t = root.empty() ? types.end() : types.find(static_cast<char>(std::toupper(root[0])));
        return t == types.end() ? os::DriveType::NoRootDir : t->second;
    }
    std::vector<std::string> subfolders(const std::string&) override { return {}; }
};

// An encoder library that is never asked to encode.
class QuietLame : public audio::LameLibrary {
  public:
    void beVersion(std::uint8_t*) override {}
    std::uint32_t beInitStream(std::uint8_t*, std::uint32_t*, std::uint32_t*, audio::HBE_STREAM*) override {
        return 1;
    }
    std::uint32_t beEncodeChunk(audio::HBE_STREAM, std::uint32_t, const std::int16_t*, std::uint8_t*,
                                std::uint32_t*) override {
        return 1;
    }
    std::uint32_t beDeinitStream(audio::HBE_STREAM, std::uint8_t*, std::uint32_t*) override { return 1; }
    std::uint32_t beCloseStream(audio::HBE_STREAM) override { return 1; }
    std::uint32_t beWriteVBRHeader(const char*) override { return 1; }
};

// A CD library with one drive holding `tracks` audio tracks of 1000 sectors each.
class DiscCdRip : public audio::CDRipLibrary {
  public:
    int tracks = 0;
    int tocReads = 0;
    bool failInit = false;
    std::int32_t CR_GetCDRipVersion() override {
        if (failInit) throw std::runtime_error("no library");
        return 111;
    }
    std::int32_t CR_Init() override { return 0; }
    std::int32_t CR_GetCDROMParameters(std::uint8_t*) override { return 0; }
    std::int32_t CR_SetCDROMParameters(std::uint8_t*) override { return 0; }
    std::int32_t CR_GetActiveCDROM() override { return 0; }
    std::int32_t CR_SetActiveCDROM(std::int32_t) override { return 0; }
    std::int32_t CR_ReadToc() override {
        ++tocReads;
        return tracks ? 0 : 1;
    }
    std::int32_t CR_GetNumTocEntries() override { return tracks; }
    audio::TTocEntry CR_GetTocEntry(std::int32_t i) override {
        audio::TTocEntry e{};
        e.StartSector = static_cast<std::uint32_t>(i * 1000);
        e.Flags = 0x10;
        return e;
    }
    std::int32_t CR_OpenRipper(std::int32_t*, std::int32_t, std::int32_t) override { return 1; }
    std::int32_t CR_RipChunk(std::uint8_t*, std::int32_t*) override { return 1; }
    void CR_GetLastJitterErrorPosition(std::uint32_t*, std::uint32_t*) override {}
    std::int32_t CR_GetPercentCompleted() override { return 0; }
    std::int32_t CR_GetNumberOfJitterErrors() override { return 0; }
    void CR_CloseRipper() override {}
};

// The bytes of a 24-bit Windows bitmap of one colour.
std::string bitmapFile(int width, int height, vcl::TColor colour = vcl::clSilver);

// Entry n of the language files is "<ext> n" ("svk 5"), so a text shows where it came from.
std::string langFile(const std::string& ext, int lines = 300);

// The eleven settings lines.
std::string settingsFile(std::vector<int> values);

class ShellFixture : public ::testing::Test {
  protected:
    ShellFixture();
    ~ShellFixture() override;

    // The whole program folder: settings (all 0), six language files, three schemes, help, lists.
    void installProgramFolder();
    void setSettings(std::vector<int> values) {
        files.addFile(Dir + "\\settings.ini", settingsFile(std::move(values)));
    }
    // Builds the window and runs its full creation, as the start-up does.
    shell::TForm1& createWindow();
    // The texts of the message boxes shown so far.
    std::vector<std::string> messageTexts() const;

    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
    os::fake::FakeVersion& version = system.version;
    os::fake::FakeProcess& process = system.process;
    os::fake::FakeSecurity& security = system.security;
    os::fake::FakeShell& shell = system.shell;
    // The drives behind the volume queries and the raw volumes.
    os::fake::FakeDriveSet& volumes = system.driveSet;
    os::fake::FakePower& power = system.power;
    os::fake::FakeClock& clock = system.clock;
    os::fake::FakeRegistry& registry = system.registry;
    os::fake::FakeInternet& internet = system.internet;
    os::fake::FakeSignature& signatures = system.signature;
    os::fake::FakeCommandLine& commandLine = system.commandLine;
    os::fake::FakeRandom& random = system.random;
    // This fixture's own stand-ins for the drive types and the messages, installed over the
    // system's.
    DriveTypes drives;
    RecordingMessages messages;
    os::Scoped<os::Drives> d_{drives};
    os::Scoped<os::Messages> m_{messages};
    vcl::headless::HeadlessBackend backend;
    std::unique_ptr<vcl::TApplication> app;
    QuietLame lame;
    DiscCdRip cdrip;
    shell::TForm1* form = nullptr;
};

} // namespace shell_test
