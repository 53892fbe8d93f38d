/*
 * Checks TLameCoder against RecordingLame, a library object that keeps each encoder record, call,
 * stream handle and buffer pointer it is handed. Settings are set on the coder, PrepareStream
 * builds a record from them and hands it to beInitStream, and the tests read the record back field
 * by field and byte by byte at its offsets. Further tests cover how settings couple and copy, how
 * output file names follow input names, the version read at creation, the order and values of the
 * stream calls, the mixing or doubling of PCM channels, and the once-per-stream VBR header.
 */
#include "audio/LameCoder.h"
#include "tests/audio/RecordingLame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace audio;
using lametest::RecordingLame;
using testing::ElementsAre;

namespace {

using O = TEncoderConfig;

// The record fields as a test expects them; the fixed ones are the same in every case.
struct RecordFields {
    // The record values a case can change; kind, version, size and the other fixed fields are
    // checked in the test itself.
    std::uint32_t inputRate, mode, bitrate, maxBitrate, preset;
    std::uint32_t privateBit, crc, copyright, original, vbrHeader, vbrOn, vbrQuality;
};

// name labels the case, set applies its settings to a fresh coder, and expected holds what the
// record must then contain.
struct RecordCase {
    const char* name;
    std::function<void(TLameCoder&)> set;
    RecordFields expected;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// The main window's instance as it is created: these five true, the rest defaults.
void mainWindowInstance(TLameCoder& c) {
    c.SetPrivate(LameTrue);
    c.SetCopyright(LameTrue);
    c.SetOriginal(LameTrue);
    c.SetWriteVBRHeader(LameTrue);
    c.SetEnableVBR(LameTrue);
}

// Defaults: 44100 Hz, mode 0, 128 to 320 kbit/s, preset 0, CRC on, VBR quality 4, and the other
// flags 0.
const RecordCase recordCases[] = {
    {"defaults", [](TLameCoder&) {}, {44100, 0, 128, 320, 0, 0, LameTrue, 0, 0, 0, 0, 4}},
    {"main window instance",
     mainWindowInstance,
     {44100, 0, 128, 320, 0, LameTrue, LameTrue, LameTrue, LameTrue, LameTrue, LameTrue, 4}},
    {"mono 22050 Hz at 64 kbit/s, low quality, no CRC",
     [](TLameCoder& c) {
         c.SetSampleRate(22050);
         c.SetMode(MONO);
         c.SetBitrate(64);
         c.SetQuality(LOW_QUALITY);
         // Mono is stored as mode 3 and low quality as preset 1; CRC off gives 0.
         c.SetCRC(0);
     },
     {22050, 3, 64, 320, 1, 0, 0, 0, 0, 0, 0, 4}},
    {"joint stereo VBR 96 to 256, quality 0, high quality",
     [](TLameCoder& c) {
         c.SetMode(JSTEREO);
         c.SetBitrate(96);
         c.SetMaxBitrate(256);
         c.SetEnableVBR(LameTrue);
         // Enabling VBR also turns the header field on, and high quality is preset 2.
         c.SetVBRQuality(0);
         c.SetQuality(HIGH_QUALITY);
     },
     {44100, 1, 96, 256, 2, 0, LameTrue, 0, 0, LameTrue, LameTrue, 0}},
    {"dual channel 32000 Hz, voice, booleans stored as given",
     [](TLameCoder& c) {
         c.SetSampleRate(32000);
         c.SetMode(DUALCHANNEL);
         c.SetQuality(VOICE_QUALITY);
         // Values other than 0 and LameTrue pass unchanged, and SetVBRQuality(-1) becomes
         // 0xFFFFFFFF in the 32-bit field.
         c.SetPrivate(1);
         c.SetCopyright(2);
         c.SetOriginal(0x80000000u);
         c.SetWriteVBRHeader(7);
         c.SetVBRQuality(-1);
     },
     {32000, 2, 128, 320, 3, 1, LameTrue, 2, 0x80000000u, 7, 0, 0xFFFFFFFFu}},
};

class RecordBytes : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordBytes, PrepareStreamFillsTheRecordFromTheSettings) {
    RecordingLame lame;
    TLameCoder coder(lame);
    // Each case starts from a fresh coder with default settings.
    GetParam().set(coder);

    ASSERT_EQ(coder.PrepareStream(), 0u);
    // One PrepareStream gives exactly one record.
    ASSERT_EQ(lame.configs.size(), 1u);
    const TEncoderConfig& r = lame.configs[0];
    const RecordFields& e = GetParam().expected;

    EXPECT_EQ(r.get(O::Kind), 256u);
    EXPECT_EQ(r.get(O::StructVersion), 1u);
    EXPECT_EQ(r.get(O::StructSize), 331u);
    EXPECT_EQ(r.get(O::ResampleRate), 0u);
    EXPECT_EQ(r.get(O::MpegVersion), 1u);
    EXPECT_EQ(r.get(O::PsyModel), 0u);
    EXPECT_EQ(r.get(O::Emphasis), 0u);
    EXPECT_EQ(r.get(O::InputRate), e.inputRate);
    EXPECT_EQ(r.get(O::ModeField), e.mode);
    EXPECT_EQ(r.get(O::BitrateField), e.bitrate);
    EXPECT_EQ(r.get(O::MaxBitrateField), e.maxBitrate);
    EXPECT_EQ(r.get(O::Preset), e.preset);
    EXPECT_EQ(r.get(O::PrivateBit), e.privateBit);
    EXPECT_EQ(r.get(O::CrcBit), e.crc);
    EXPECT_EQ(r.get(O::CopyrightBit), e.copyright);
    EXPECT_EQ(r.get(O::OriginalBit), e.original);
    EXPECT_EQ(r.get(O::VbrHeader), e.vbrHeader);
    EXPECT_EQ(r.get(O::VbrOn), e.vbrOn);
    EXPECT_EQ(r.get(O::VbrQualityField), e.vbrQuality);
    // Every byte from O::Reserved to the record's end must be zero.
    for (std::size_t i = O::Reserved; i < EncoderConfigSize; ++i)
        ASSERT_EQ(r.bytes[i], 0) << "reserved byte " << i;
}

// gtest names may hold only letters, digits and underscores, so any other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Settings, RecordBytes, testing::ValuesIn(recordCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(RecordBytes, FieldsAreLittleEndianAtTheirOffsets) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetSampleRate(0x0001AC44); // 109636: shows every byte of the field
    coder.PrepareStream();
    const auto& b = lame.configs[0].bytes;
    // Kind 256 as 00 01, version 1, size 331 = 0x014B as 4B 01, then the rate 0x0001AC44 as 44 AC
    // 01 00, low byte first.
    EXPECT_THAT(std::vector<int>(b.begin(), b.begin() + 16),
                ElementsAre(0x00, 0x01, 0, 0, 1, 0, 0, 0, 0x4B, 0x01, 0, 0, 0x44, 0xAC, 0x01, 0));
}

// Every settable field with a value of its own, read back at the library's own offsets, so that
// two fields swapped or shifted in the record show.
TEST(RecordBytes, EachSettingLandsAtItsOwnOffset) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetSampleRate(32000);
    coder.SetMode(DUALCHANNEL);
    coder.SetBitrate(112);
    coder.SetMaxBitrate(224);
    coder.SetQuality(VOICE_QUALITY);
    coder.SetPrivate(0x11);
    coder.SetCRC(0x22);
    coder.SetCopyright(0x33);
    coder.SetOriginal(0x44);
    coder.SetEnableVBR(0x55);
    coder.SetWriteVBRHeader(0x66);
    // SetWriteVBRHeader comes after SetEnableVBR, which also sets the header flag, so the header
    // keeps 0x66 instead of 0x55.
    coder.SetVBRQuality(7);
    coder.PrepareStream();
    const auto& b = lame.configs[0].bytes;
    std::vector<std::uint32_t> words;
    // 19 words of four bytes cover offsets 0 to 75, each put together low byte first.
    for (std::size_t at = 0; at < 76; at += 4)
        words.push_back(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                        std::uint32_t(b[at + 3]) << 24);
    //                             kind ver size  rate   resample mode rate max preset mpeg psy emph
    EXPECT_THAT(words, ElementsAre(256, 1, 331, 32000, 0, 2, 112, 224, 3, 1, 0, 0,
                                   // private crc copyright original header vbr quality
                                   0x11, 0x22, 0x33, 0x44, 0x66, 0x55, 7));
}

TEST(RecordBytes, EveryStreamGetsAFreshRecordWithTheSettingsOfThatMoment) {
    RecordingLame lame;
    // With scribble set, the second record must still carry the current settings and zeroed
    // reserved bytes.
    lame.scribble = true;
    TLameCoder coder(lame);
    coder.PrepareStream();
    coder.SetBitrate(192);
    coder.SetEnableVBR(LameTrue);
    coder.PrepareStream();

    ASSERT_EQ(lame.configs.size(), 2u);
    const TEncoderConfig& second = lame.configs[1];
    EXPECT_EQ(second.get(O::StructSize), 331u);
    EXPECT_EQ(second.get(O::MpegVersion), 1u);
    // 192 and VBR on were set between the two streams and must appear in the second record.
    EXPECT_EQ(second.get(O::BitrateField), 192u);
    EXPECT_EQ(second.get(O::VbrOn), LameTrue);
    EXPECT_EQ(second.get(O::ResampleRate), 0u);
    for (std::size_t i = O::Reserved; i < EncoderConfigSize; ++i)
        ASSERT_EQ(second.bytes[i], 0) << "reserved byte " << i;
}

TEST(Settings, EnableVbrSetsTheHeaderFlagToTheSameValue) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetEnableVBR(LameTrue);
    EXPECT_EQ(coder.EnableVBR(), LameTrue);
    EXPECT_EQ(coder.WriteVBRHeader(), LameTrue);
    coder.SetEnableVBR(0);
    EXPECT_EQ(coder.EnableVBR(), 0u);
    // Turning VBR off clears the header flag too.
    EXPECT_EQ(coder.WriteVBRHeader(), 0u);
    coder.SetEnableVBR(5);
    // Any value is copied into the header flag, not only LameTrue.
    EXPECT_EQ(coder.WriteVBRHeader(), 5u);

    // The header flag alone does not switch VBR.
    coder.SetEnableVBR(0);
    coder.SetWriteVBRHeader(LameTrue);
    EXPECT_EQ(coder.EnableVBR(), 0u);
    EXPECT_EQ(coder.WriteVBRHeader(), LameTrue);
}

TEST(Settings, ModeOutsideZeroToThreeLeavesTheModeAlone) {
    RecordingLame lame;
    TLameCoder coder(lame);
    for (TLameMode m : {MONO, DUALCHANNEL, JSTEREO, STEREO}) {
        coder.SetMode(m);
        EXPECT_EQ(coder.GetMode(), m);
    }
    coder.SetMode(JSTEREO);
    // 4 and above are ignored; 256 shows that the value is not cut to a byte first.
    for (std::uint32_t bad : {4u, 5u, 255u, 256u, 0xFFFFFFFFu}) {
        coder.SetMode(TLameMode(bad));
        EXPECT_EQ(coder.GetMode(), JSTEREO) << bad;
    }
    coder.PrepareStream();
    // JSTEREO is stored as mode 1.
    EXPECT_EQ(lame.configs[0].get(O::ModeField), 1u);
}

TEST(Settings, AssignCopiesTheEncoderSettingsOnly) {
    RecordingLame lame;
    TLameCoder source(lame), target(lame);
    source.SetSampleRate(32000);
    source.SetMode(MONO);
    source.SetBitrate(64);
    source.SetMaxBitrate(160);
    source.SetQuality(VOICE_QUALITY);
    source.SetPrivate(LameTrue);
    source.SetCRC(0);
    source.SetCopyright(LameTrue);
    source.SetOriginal(LameTrue);
    source.SetEnableVBR(LameTrue);
    source.SetWriteVBRHeader(0);
    source.SetVBRQuality(9);
    source.SetDefaultExt(".wav");
    source.SetInputFiles({"x.raw"});
    source.SetMp3FileName("x.mp3");

    target.Assign(source);
    source.PrepareStream();
    target.PrepareStream();
    // The two records match byte for byte, so every encoder setting was copied.
    EXPECT_EQ(lame.configs[0].bytes, lame.configs[1].bytes);
    EXPECT_EQ(target.WriteVBRHeader(), 0u); // copied as it is, not re-coupled to EnableVBR
    // The default extension, the file lists and the MP3 file name are not copied; the target keeps
    // its own defaults.
    EXPECT_EQ(target.DefaultExt(), ".mp3");
    EXPECT_TRUE(target.InputFiles().empty());
    EXPECT_TRUE(target.OutputFiles().empty());
    EXPECT_EQ(target.Mp3FileName(), "");
}

TEST(FileLists, InputFilesGiveOutputFilesWithTheDefaultExtension) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetInputFiles({"a.wav", "b"});
    EXPECT_THAT(coder.InputFiles(), ElementsAre("a.wav", "b"));
    EXPECT_THAT(coder.OutputFiles(), ElementsAre("a.mp3", "b.mp3"));

    // Only the last extension goes, and a dot in a folder name is not one.
    coder.SetInputFiles({"C:\\rips.old\\track", "d:x.y.wav", "c:\\cd\\01.wav"});
    EXPECT_THAT(coder.OutputFiles(), ElementsAre("C:\\rips.old\\track.mp3", "d:x.y.mp3", "c:\\cd\\01.mp3"));

    coder.SetDefaultExt(".MP2");
    coder.SetInputFiles({"song.cda"});
    // The extension is used as given, capitals included.
    EXPECT_THAT(coder.OutputFiles(), ElementsAre("song.MP2"));

    coder.SetOutputFiles({"one", "two"});
    // Setting the outputs replaces the derived names and leaves the inputs as they are.
    EXPECT_THAT(coder.OutputFiles(), ElementsAre("one", "two"));
    EXPECT_THAT(coder.InputFiles(), ElementsAre("song.cda"));

    coder.SetInputFiles({});
    // No inputs give no outputs.
    EXPECT_TRUE(coder.OutputFiles().empty());
}

TEST(Version, TheRecordIsReadOnceAtCreation) {
    RecordingLame lame;
    TLameCoder coder(lame);
    // Construction calls beVersion once and keeps the four version numbers it wrote.
    EXPECT_THAT(lame.calls, ElementsAre("beVersion"));
    EXPECT_EQ(coder.LameVersion().DLLMajorVersion(), 1);
    EXPECT_EQ(coder.LameVersion().DLLMinorVersion(), 32);
    EXPECT_EQ(coder.LameVersion().MajorVersion(), 3);
    EXPECT_EQ(coder.LameVersion().MinorVersion(), 100);

    // The coder's own record keeps 1, as the Assign below shows; only a version object made
    // afterwards reads 9.
    lame.versionBytes[0] = 9;
    TLameVersion other(lame);
    EXPECT_EQ(other.DLLMajorVersion(), 9);
    other.Assign(coder.LameVersion());
    EXPECT_EQ(other.DLLMajorVersion(), 1);
    EXPECT_EQ(other.MinorVersion(), 100);
}

TEST(Stream, CallsReachTheLibraryInOrderWithTheStreamValues) {
    RecordingLame lame;
    lame.samplesPerChunk = 1151; // whatever the library asks for
    lame.mp3BufferSize = 8640;
    TLameCoder coder(lame);
    lame.calls.clear();

    ASSERT_EQ(coder.PrepareStream(), 0u);
    // The sizes are those the library reported, not fixed by the coder.
    EXPECT_EQ(coder.SamplesPerChunk(), 1151u);
    EXPECT_EQ(coder.Mp3BufferSize(), 8640u);

    std::int16_t pcm[1151] = {};
    std::uint8_t out[8640];
    std::uint32_t count = 0;
    EXPECT_EQ(coder.EncodeChunk(pcm, out, count), 0u);
    // 417 is the byte count RecordingLame writes per chunk unless told otherwise.
    EXPECT_EQ(count, 417u);
    lame.bytesPerChunk = 0; // the encoder may hold a chunk back
    EXPECT_EQ(coder.EncodeChunk(pcm, out, count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(coder.FlushStream(out, count), 0u);
    // The flush reports the 96 bytes the recording library writes.
    EXPECT_EQ(count, 96u);
    coder.CloseStream();

    EXPECT_THAT(lame.calls, ElementsAre("beInitStream", "beEncodeChunk 1151", "beEncodeChunk 1151",
                                        "beDeinitStream", "beCloseStream"));
    // Every stream call gets the handle beInitStream returned, and the sample and output pointers
    // go through unchanged because the PCM needs no conversion here.
    EXPECT_THAT(lame.streams, testing::Each(lame.handle));
    EXPECT_THAT(lame.samplePointers, testing::Each(pcm));
    EXPECT_THAT(lame.outputPointers, testing::Each(out));
}

TEST(Stream, TheLibraryResultsComeBackUnexamined) {
    RecordingLame lame;
    lame.initResult = 2;
    lame.encodeResult = 5;
    lame.deinitResult = 4;
    TLameCoder coder(lame);
    lame.calls.clear();

    // Each result is the library's own number, passed back without being mapped to success or
    // failure.
    EXPECT_EQ(coder.PrepareStream(), 2u);
    std::int16_t pcm[2304] = {};
    std::uint8_t out[10080];
    std::uint32_t count = 0;
    EXPECT_EQ(coder.EncodeChunk(pcm, out, count), 5u);
    EXPECT_EQ(coder.FlushStream(out, count), 4u);
    coder.CloseStream();
    // A failed open does not stop the calls that follow: the caller decides.
    EXPECT_THAT(lame.calls,
                ElementsAre("beInitStream", "beEncodeChunk 2304", "beDeinitStream", "beCloseStream"));
}

// The ripper's PCM against the MP3 settings: the encoder resamples, the component mixes.
TEST(PcmFormat, ADifferentRateGoesToTheEncoderAsItsResampleRate) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetSampleRate(22050);
    // The PCM is 44100 Hz stereo while the stream is to be 22050 Hz.
    coder.SetPcmFormat(44100, 2);
    coder.PrepareStream();
    coder.SetSampleRate(44100);
    coder.PrepareStream();
    coder.SetPcmFormat(48000, 0); // channels 0: the PCM is what the settings say again
    coder.SetSampleRate(32000);
    coder.PrepareStream();

    ASSERT_EQ(lame.configs.size(), 3u);
    EXPECT_EQ(lame.configs[0].get(O::InputRate), 44100u);
    // The record gives the PCM's rate as the input rate and the settings' rate as the resample
    // rate; with both at 44100 the resample rate is 0.
    EXPECT_EQ(lame.configs[0].get(O::ResampleRate), 22050u);
    EXPECT_EQ(lame.configs[1].get(O::InputRate), 44100u);
    EXPECT_EQ(lame.configs[1].get(O::ResampleRate), 0u);
    EXPECT_EQ(lame.configs[2].get(O::InputRate), 32000u);
    // After channels 0 the input rate follows the settings again, 32000, with no resampling.
    EXPECT_EQ(lame.configs[2].get(O::ResampleRate), 0u);
    for (const TEncoderConfig& c : lame.configs) {
        EXPECT_EQ(c.get(O::StructSize), 331u);
        EXPECT_EQ(c.get(O::MpegVersion), 1u);
    }
}

TEST(PcmFormat, StereoPcmIsMixedDownForAMonoStream) {
    RecordingLame lame;
    lame.samplesPerChunk = 1152; // one channel
    TLameCoder coder(lame);
    coder.SetMode(MONO);
    coder.SetPcmFormat(44100, 2);
    coder.PrepareStream();
    EXPECT_EQ(lame.configs[0].get(O::ModeField), 3u);
    // The library asks for 1152 mono samples, and the coder reports twice that because the PCM it
    // takes is stereo.
    ASSERT_EQ(coder.SamplesPerChunk(), 2304u);

    std::vector<std::int16_t> pcm(2304);
    for (std::size_t i = 0; i < 1152; ++i) {
        pcm[2 * i] = std::int16_t(i % 2 ? 32767 : -32768);
        pcm[2 * i + 1] = std::int16_t(i % 2 ? 32765 : 100);
    }
    std::uint8_t out[10080];
    std::uint32_t count = 0;
    coder.EncodeChunk(pcm.data(), out, count);
    EXPECT_EQ(lame.calls.back(), "beEncodeChunk 1152");
    ASSERT_EQ(lame.lastChunk.size(), 1152u);
    // Each mono sample is its two channels averaged: (-32768 + 100) / 2 = -16334 and (32767 +
    // 32765) / 2 = 32766, without the sum overflowing.
    EXPECT_EQ(lame.lastChunk[0], -16334);
    EXPECT_EQ(lame.lastChunk[1], 32766);
    EXPECT_EQ(count, 417u);
}

TEST(PcmFormat, MonoPcmIsDoubledForATwoChannelStream) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetMode(JSTEREO);
    coder.SetPcmFormat(22050, 1);
    coder.PrepareStream();
    // The library asks for 2304 two-channel samples, so the coder asks the caller for half that in
    // mono.
    ASSERT_EQ(coder.SamplesPerChunk(), 1152u);

    std::vector<std::int16_t> pcm(1152);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = std::int16_t(i * 7);
    std::uint8_t out[10080];
    std::uint32_t count = 0;
    coder.EncodeChunk(pcm.data(), out, count);
    EXPECT_EQ(lame.calls.back(), "beEncodeChunk 2304");
    ASSERT_EQ(lame.lastChunk.size(), 2304u);
    EXPECT_EQ(lame.lastChunk[2 * 5], 35);
    // Sample 5 is 5 * 7 = 35 and lands in both channels of frame 5, positions 10 and 11.
    EXPECT_EQ(lame.lastChunk[2 * 5 + 1], 35);
    EXPECT_EQ(lame.lastChunk[2303], std::int16_t(1151 * 7));
}

TEST(PcmFormat, PcmAlreadyInTheStreamsFormatPassesUntouched) {
    RecordingLame lame;
    TLameCoder coder(lame);
    coder.SetPcmFormat(44100, 2);
    coder.SetSampleRate(32000);
    coder.PrepareStream();
    ASSERT_EQ(coder.SamplesPerChunk(), 2304u);
    std::vector<std::int16_t> pcm(2304, 9);
    std::uint8_t out[10080];
    std::uint32_t count = 0;
    coder.EncodeChunk(pcm.data(), out, count);
    // With the same channel count no copy is made: the library gets the caller's own buffer, and
    // the rate difference is left to the encoder's resampling.
    EXPECT_EQ(lame.samplePointers.back(), pcm.data());
}

TEST(VbrHeader, IsWrittenIntoTheClosedFileOnlyForAStreamThatAskedForIt) {
    RecordingLame lame;
    TLameCoder coder(lame);
    lame.calls.clear();

    coder.PrepareStream();
    coder.CloseStream();
    // Default settings ask for no header, so nothing is called and 0 comes back.
    EXPECT_EQ(coder.CompleteVBRHeader("plain.mp3"), 0u);

    coder.SetEnableVBR(LameTrue);
    coder.PrepareStream();
    coder.CloseStream();
    coder.SetEnableVBR(0); // a change after the stream opened does not matter
    lame.headerResult = 1;
    // The header is written because VBR was on when this stream opened.
    EXPECT_EQ(coder.CompleteVBRHeader("C:\\rip\\1.mp3"), 1u);
    EXPECT_EQ(coder.CompleteVBRHeader("C:\\rip\\1.mp3"), 0u); // once per stream

    coder.SetWriteVBRHeader(LameTrue);
    lame.initResult = 3; // no stream, so no header to fill
    coder.PrepareStream();
    coder.CloseStream();
    EXPECT_EQ(coder.CompleteVBRHeader("2.mp3"), 0u);

    // The log has one beWriteVBRHeader in all, for the VBR stream.
    EXPECT_THAT(lame.calls, ElementsAre("beInitStream", "beCloseStream", "beInitStream", "beCloseStream",
                                        "beWriteVBRHeader C:\\rip\\1.mp3", "beInitStream", "beCloseStream"));
}

} // namespace
