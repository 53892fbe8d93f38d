// The real main window and tag dialog over a program folder in fake files, with CD drives D and
// F served by our CD library's logic over simulated drives, and a recording encoder.
#pragma once

#include "audio/CDRIP.h"
#include "audio/ID3Tag.h"
#include "audio/Id3Form.h"
#include "tests/cdrip/InProcessCDRip.h"
#include "tests/cdrip/SimulatedDrive.h"
#include "tests/audio/RecordingLame.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

using shell_test::Dir;
inline const std::string Music = "C:\\Music";

inline std::string langText(int n) {
    return "svk " + std::to_string(n);
}

// The library as the program binds it, with a hook run on every chunk of every rip: the test
// posts a user's press there, which the ripper's message pump then carries out.
class HookedCDRip : public cdrip::testing::InProcessCDRip {
  public:
    using InProcessCDRip::InProcessCDRip;
    int opens = 0, chunksOfThisRip = 0;
    std::function<void(int open, int chunk)> onChunk;
    std::int32_t CR_OpenRipper(std::int32_t* bytes, std::int32_t start, std::int32_t end) override {
        ++opens;
        chunksOfThisRip = 0;
        return InProcessCDRip::CR_OpenRipper(bytes, start, end);
    }
    std::int32_t CR_RipChunk(std::uint8_t* buffer, std::int32_t* bytes) override {
        const std::int32_t rc = InProcessCDRip::CR_RipChunk(buffer, bytes);
        ++chunksOfThisRip;
        if (onChunk) onChunk(opens, chunksOfThisRip);
        return rc;
    }
};

inline void resetTagState() {
    audio::TagTable = {};
    audio::CurrentTagTrack = 0;
    audio::DefaultComment.clear();
}

class AudioFixture : public shell_test::ShellFixture {
  protected:
    // Track n of drive D starts at sector 1000 * (n - 1); five tracks. Drive F holds two.
    static constexpr std::uint32_t kTrackSectors = 1000;

    void SetUp() override {
        resetTagState();
        drives.types = {
            {'C', os::DriveType::Fixed}, {'D', os::DriveType::CdRom}, {'F', os::DriveType::CdRom}};
        volumes.addDrive('D').setIdentity(0x9ABC, "Audio CD", "CDFS").setGeometry(2048, 1, 300000, 0);
        volumes.addDrive('F').setIdentity(0x4444, "Audio CD", "CDFS").setGeometry(2048, 1, 200000, 0);
        auto& d = discs.add('D');
        for (std::uint32_t n = 0; n < 5; ++n)
            d.track(n * kTrackSectors);
        d.leadOut(5 * kTrackSectors);
        discs.add('F').track(0).track(500).leadOut(1200);
        installProgramFolder();
        // Stereo at 44100 Hz, so that the encoder takes the PCM as the drive delivers it.
        setSettings({0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0});
        files.addFolder(Music);
        shell::ProgramDir = Dir;
        library = std::make_unique<HookedCDRip>(discs);
        form = app->CreateForm<shell::TForm1>(encoder, *library);
        dialog = app->CreateForm<audio::Tid3form>();
        form->Show();
        form->FormActivate(form);
        backend.clearRecords();
    }
    void TearDown() override { resetTagState(); }

    // Opens the audio page as the user does and sets the target folder.
    void openPage(const std::string& folder = Music) {
        ASSERT_TRUE(form->SpeedButton2->handleClick());
        form->Edit1->setText(folder);
    }
    void tick(std::initializer_list<int> lines) {
        for (int n : lines)
            form->CheckListBox1->setChecked(n - 1, true);
    }
    std::vector<std::uint8_t> bytesOf(const std::string& path) {
        const std::string s = files.contents(path);
        return {s.begin(), s.end()};
    }
    // Encoder streams opened so far.
    int streams() const {
        int n = 0;
        for (const auto& call : encoder.calls)
            n += call == "beInitStream";
        return n;
    }

    cdrip::testing::SimulatedDrives discs;
    std::unique_ptr<HookedCDRip> library;
    lametest::RecordingLame encoder;
    audio::Tid3form* dialog = nullptr;
};

} // namespace audio_test
