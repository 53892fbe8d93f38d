// Under Wine: our CDRip.dll loaded the program's way (no CD-ROM drive here), and the ripper
// component ripping a simulated drive through the real LAME_ENC.DLL into a tagged MP3.
#include "audio/CDRIP.h"
#include "audio/FileNames.h"
#include "audio/ID3Tag.h"
#include "os/win32/Install.h"
#include "tests/cdrip/InProcessCDRip.h"
#include "tests/cdrip/SimulatedDrive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace audio {
namespace {

std::string scratch() {
    const char* dir = std::getenv("VELMORA_SCRATCH_WIN");
    return dir ? dir : ".";
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FrameWalk {
    int frames = 0;
    int monoFrames = 0;
    int rate = 0; // of the first frame
    std::size_t end = 0; // where the chain of frames stops
};

// Follows MPEG-1 layer III frame headers from the file's start.
FrameWalk walkFrames(const std::vector<std::uint8_t>& f, std::size_t limit) {
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    FrameWalk w;
    std::size_t at = 0;
    while (at + 4 <= limit) {
        const std::uint8_t b1 = f[at + 1], b2 = f[at + 2], b3 = f[at + 3];
        const bool header = f[at] == 0xFF && (b1 & 0xFE) == 0xFA; // sync, MPEG-1, layer III
        const int bitrate = kbps[b2 >> 4], rate = rates[(b2 >> 2) & 3];
        if (!header || !bitrate || !rate) break;
        if (w.frames++ == 0) w.rate = rate;
        if ((b3 >> 6) == 3) ++w.monoFrames;
        at += std::size_t(144 * bitrate * 1000 / rate + ((b2 >> 1) & 1));
    }
    w.end = at;
    return w;
}

class CDRipWineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { os::win32::installAll(); }
};

TEST_F(CDRipWineTest, TheLibraryLoadsAndWithoutDrivesTheTocReadFailsCleanly) {
    std::unique_ptr<CDRipLibrary> dll = bindCDRip();
    ASSERT_TRUE(dll) << "CDRip.dll did not load or lacks a call";
    EXPECT_EQ(dll->CR_GetCDRipVersion(), 111);
    EXPECT_EQ(dll->CR_Init(), 0);
    EXPECT_EQ(dll->CR_ReadToc(), 1);
    EXPECT_EQ(dll->CR_GetNumTocEntries(), 0);
    std::uint8_t record[cdrip::params::kSize] = {};
    EXPECT_EQ(dll->CR_GetCDROMParameters(record), 1);
    EXPECT_EQ(dll->CR_SetActiveCDROM(0), 1);
    std::int32_t bytes = -1;
    EXPECT_EQ(dll->CR_OpenRipper(&bytes, 0, 100), 1);
    EXPECT_EQ(dll->CR_GetTocEntry(0).StartSector, 0u);

    TCDRIP ripper(*dll);
    EXPECT_EQ(ripper.Version, "111");
    EXPECT_EQ(ripper.Tracks.Count(), 0u);
    EXPECT_EQ(ripper.TocEntryCount, 0);
    const std::string name = scratch() + "\\none.mp3";
    try {
        ripper.RipSectors(0, 100, name);
        FAIL() << "a rip without a drive went through";
    } catch (const ECDRIPError& e) {
        EXPECT_STREQ(e.what(), "Invalid CD-ROM parameters");
    }
    EXPECT_TRUE(readFile(name).empty());
}

TEST_F(CDRipWineTest, ACdromDriveWithoutADiscIsListedAndItsTocReadFailsCleanly) {
    const char* letter = std::getenv("VELMORA_CDROM");
    if (!letter) GTEST_SKIP() << "no CD-ROM drive set up (cdrip-wine.sh does)";
    std::unique_ptr<CDRipLibrary> dll = bindCDRip();
    ASSERT_TRUE(dll);
    EXPECT_EQ(dll->CR_Init(), 0);
    std::uint8_t record[cdrip::params::kSize] = {};
    ASSERT_EQ(dll->CR_GetCDROMParameters(record), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record)), std::string("CD-ROM ") + letter + ":");
    EXPECT_EQ(dll->CR_SetActiveCDROM(0), 0);
    EXPECT_EQ(dll->CR_SetActiveCDROM(1), 1) << "one CD-ROM drive only";
    EXPECT_EQ(dll->CR_ReadToc(), 1);
    EXPECT_EQ(dll->CR_GetNumTocEntries(), 0);
    std::int32_t bytes = -1;
    EXPECT_EQ(dll->CR_OpenRipper(&bytes, 0, 100), 1);

    // The ripper takes the drive's parameters, finds no tracks, and a rip writes no file.
    TCDRIP ripper(*dll);
    EXPECT_EQ(ripper.CDRomNum(), 0);
    EXPECT_EQ(ripper.Speed, 32);
    EXPECT_EQ(ripper.Tracks.Count(), 0u);
    EXPECT_TRUE(ripper.ApplyParameters());
    const std::string name = scratch() + "\\nodisc.mp3";
    ripper.RipSectors(0, 100, name);
    EXPECT_FALSE(std::ifstream(name).good());
}

TEST_F(CDRipWineTest, ATrackOfTheSimulatedDriveBecomesATaggedMp3) {
    std::unique_ptr<LameLibrary> lame = bindLameEncoder();
    ASSERT_TRUE(lame) << "LAME_ENC.DLL did not load";
    struct Case {
        TOutputFormat format; // of the ripped PCM
        std::uint32_t rate;   // the MP3 settings, set after the ripper as the main window does
        TLameMode mode;
        const char* name;
    } cases[] = {{STEREO44100, 44100, STEREO, "s2.mp3"},
                 {MONO44100, 44100, MONO, "m2.mp3"},
                 {STEREO44100, 32000, MONO, "r2.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdrip::testing::SimulatedDrives drives;
        drives.add('E').track(0).track(60).leadOut(240).landings({0, 3, -4, 0, 2, -1, 5, 0, -2, 1});
        cdrip::testing::InProcessCDRip library(drives);
        TLameCoder coder(*lame);
        for (auto set : {&TLameCoder::SetPrivate, &TLameCoder::SetCopyright, &TLameCoder::SetOriginal,
                         &TLameCoder::SetWriteVBRHeader, &TLameCoder::SetEnableVBR})
            (coder.*set)(LameTrue);
        TCDRIP ripper(library, [] { return std::string("Track"); });
        ripper.SetCoder(&coder);
        ripper.Encode = true;
        ripper.SetOutputFormat(c.format);
        coder.SetSampleRate(c.rate);
        coder.SetMode(c.mode);
        ASSERT_EQ(ripper.Tracks.Count(), 2u);

        const std::string name = scratch() + "\\" + c.name;
        ripper.RipTrack(2, ChangeFileExt(name, ".wav"));
        TagTable[2] = {"TAG", "Simulated", "Velmora", "Tests", "2026", "", 16};
        WriteID3Tag(name, 2);

        const std::vector<std::uint8_t> mp3 = readFile(name);
        ASSERT_GT(mp3.size(), 128u + 1000u);
        const std::string tag(mp3.end() - 128, mp3.end());
        EXPECT_EQ(tag.substr(0, 3), "TAG");
        EXPECT_EQ(tag.substr(3, 9), "Simulated");
        EXPECT_EQ(std::uint8_t(tag[126]), 2);
        EXPECT_EQ(std::uint8_t(tag[127]), 17);

        // 180 sectors are 105840 frames: 91 whole chunks of 1152 go to the encoder. The MP3 is
        // a chain of frames up to the tag: those chunks at the MP3 rate, the encoder's delay and
        // padding, and the VBR header frame.
        const FrameWalk walk = walkFrames(mp3, mp3.size() - 128);
        const int audioFrames = int(91 * c.rate / 44100);
        EXPECT_EQ(walk.end, mp3.size() - 128) << "the frames stop before the tag";
        EXPECT_GE(walk.frames, audioFrames + 1);
        EXPECT_LE(walk.frames, audioFrames + 4);
        EXPECT_EQ(walk.rate, int(c.rate));
        EXPECT_EQ(walk.monoFrames, c.mode == MONO ? walk.frames : 0);
        EXPECT_EQ(ripper.JitterErrorCount, 0);
    }
}

} // namespace
} // namespace audio
