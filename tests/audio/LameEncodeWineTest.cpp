// Encodes generated tones through TLameCoder and the real LAME_ENC.DLL (beside this program)
// into the test's scratch folder. Each file gets a line in "expected.txt" saying what its MP3
// must show; check-mp3.py decodes and checks them on the Linux side afterwards.
#include "audio/LameCoder.h"
#include "os/win32/Install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace audio;

namespace {

std::string scratch() {
    const char* dir = std::getenv("VELMORA_SCRATCH_WIN");
    return dir ? dir : "";
}

// `seconds` of a 440 Hz tone at `rate`, interleaved when `channels` is 2.
std::vector<std::int16_t> tone(std::uint32_t rate, int channels, double seconds = 5.0) {
    const std::size_t frames = std::size_t(rate * seconds);
    std::vector<std::int16_t> pcm;
    pcm.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = std::int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * 440 * i / rate)));
        for (int c = 0; c < channels; ++c)
            pcm.push_back(v);
    }
    return pcm;
}

struct Encoded {
    std::uint32_t prepare = 0;
    std::uint32_t samplesPerChunk = 0;
    std::size_t bytes = 0;
};

// One stream as the ripper runs it: whole chunks (the last one padded with silence), the
// flush, the close, and the VBR header completed in the closed file.
Encoded encode(TLameCoder& coder, const std::vector<std::int16_t>& pcm, const std::string& path) {
    Encoded result;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (!file) return result;
    result.prepare = coder.PrepareStream();
    result.samplesPerChunk = coder.SamplesPerChunk();
    std::vector<std::uint8_t> out(coder.Mp3BufferSize());
    const std::size_t n = coder.SamplesPerChunk();
    auto put = [&](std::uint32_t count) {
        EXPECT_LE(count, out.size());
        result.bytes += std::fwrite(out.data(), 1, count, file);
    };
    if (result.prepare == 0 && n > 0) {
        std::vector<std::int16_t> chunk(n);
        for (std::size_t at = 0; at < pcm.size(); at += n) {
            std::fill(chunk.begin(), chunk.end(), std::int16_t(0));
            std::copy(pcm.begin() + at, pcm.begin() + std::min(pcm.size(), at + n), chunk.begin());
            std::uint32_t count = 0;
            EXPECT_EQ(coder.EncodeChunk(chunk.data(), out.data(), count), 0u);
            put(count);
        }
        std::uint32_t count = 0;
        EXPECT_EQ(coder.FlushStream(out.data(), count), 0u);
        put(count);
    }
    coder.CloseStream();
    std::fclose(file);
    EXPECT_EQ(coder.CompleteVBRHeader(path), 0u);
    return result;
}

struct EncodeCase {
    const char* file;
    std::uint32_t rate;
    int channels;
    std::function<void(TLameCoder&)> set;
    std::uint32_t samplesPerChunk; // what the library asks for
    // What the MP3 must show, for check-mp3.py: channels, output rate ("lower": resampled by
    // the encoder), the tag frame (none, Info, Xing), the bit rate or range of the audio frames,
    // and the mode and flag bits of every audio frame.
    const char* expect;
};

const EncodeCase cases[] = {
    {"stereo", 44100, 2, [](TLameCoder& c) { c.SetWriteVBRHeader(LameTrue); }, 2304,
     "channels=2 rate=44100 tag=Info bitrate=128 mode=0 crc=1 private=0 copyright=0 original=0"},
    {"stereo-plain", 44100, 2, [](TLameCoder&) {}, 2304,
     "channels=2 rate=44100 tag=none bitrate=128 mode=0 crc=1 private=0 copyright=0 original=0"},
    {"mono", 44100, 1,
     [](TLameCoder& c) {
         c.SetMode(MONO);
         c.SetWriteVBRHeader(LameTrue);
     },
     1152, "channels=1 rate=44100 tag=Info bitrate=128 mode=3 crc=1 private=0 copyright=0 original=0"},
    {"vbr", 44100, 2,
     [](TLameCoder& c) {
         // The main window's instance: all five flags true.
         c.SetPrivate(LameTrue);
         c.SetCopyright(LameTrue);
         c.SetOriginal(LameTrue);
         c.SetEnableVBR(LameTrue);
         c.SetCRC(0);
         c.SetBitrate(64);
         c.SetMaxBitrate(160);
     },
     2304, "channels=2 rate=44100 tag=Xing bitrate=64-160 mode=0 crc=0 private=1 copyright=1 original=1"},
    {"joint-32000", 32000, 2,
     [](TLameCoder& c) {
         c.SetSampleRate(32000);
         c.SetMode(JSTEREO);
         c.SetBitrate(96);
         c.SetWriteVBRHeader(LameTrue);
     },
     2304, "channels=2 rate=32000 tag=Info bitrate=96 mode=1 crc=1 private=0 copyright=0 original=0"},
    {"mono-32k-resampled", 44100, 1,
     [](TLameCoder& c) {
         c.SetMode(MONO);
         c.SetBitrate(32);
         c.SetWriteVBRHeader(LameTrue);
     },
     // A 104-byte frame cannot hold the tag, so the encoder leaves it out.
     576, "channels=1 rate=lower tag=none bitrate=32 mode=3 crc=1 private=0 copyright=0 original=0"},
    {"ripped-stereo-as-mono-22050", 44100, 2,
     [](TLameCoder& c) {
         // The ripper's format, then the MP3 settings of the main window on top.
         c.SetPcmFormat(44100, 2);
         c.SetSampleRate(22050);
         c.SetMode(MONO);
         c.SetWriteVBRHeader(LameTrue);
     },
     1152, "channels=1 rate=22050 tag=Info bitrate=128 mode=3 crc=1 private=0 copyright=0 original=0"},
    {"ripped-mono-as-stereo", 44100, 1,
     [](TLameCoder& c) {
         c.SetPcmFormat(44100, 1);
         c.SetWriteVBRHeader(LameTrue);
     },
     1152, "channels=2 rate=44100 tag=Info bitrate=128 mode=0 crc=1 private=0 copyright=0 original=0"},
};

class RealEncoder : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        os::win32::installAll();
        lame = bindLameEncoder().release();
    }
    static void TearDownTestSuite() {
        delete lame;
        lame = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(lame, nullptr) << "LAME_ENC.DLL is not beside the test program or lacks a call";
        ASSERT_FALSE(scratch().empty()) << "VELMORA_SCRATCH_WIN is not set: run through wine-test";
    }
    static LameLibrary* lame;
};
LameLibrary* RealEncoder::lame = nullptr;

TEST_F(RealEncoder, VersionIsLame3_100WithInterface1_32) {
    TLameCoder coder(*lame);
    EXPECT_EQ(coder.LameVersion().DLLMajorVersion(), 1);
    EXPECT_EQ(coder.LameVersion().DLLMinorVersion(), 32);
    EXPECT_EQ(coder.LameVersion().MajorVersion(), 3);
    EXPECT_EQ(coder.LameVersion().MinorVersion(), 100);
}

TEST_F(RealEncoder, TonesEncodeIntoTheScratchFolder) {
    std::ofstream expected(scratch() + "\\expected.txt");
    ASSERT_TRUE(expected.good());
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.file);
        TLameCoder coder(*lame);
        c.set(coder);
        const std::string path = scratch() + "\\" + c.file + ".mp3";
        const Encoded e = encode(coder, tone(c.rate, c.channels), path);
        EXPECT_EQ(e.prepare, 0u);
        EXPECT_EQ(e.samplesPerChunk, c.samplesPerChunk);
        EXPECT_GT(e.bytes, 10000u);
        expected << c.file << ".mp3 " << c.expect << "\n";
    }
}

} // namespace
