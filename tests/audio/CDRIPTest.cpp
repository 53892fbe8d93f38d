// The ripper component over a scripted CDRip.dll and a recording encoder: creation, the table
// of contents, drive switching, parameters, and the rip with its chunks, files and logs.
#include "audio/CDRIP.h"
#include "os/Seam.h"
#include "os/fake/FakeSystem.h"
#include "tests/cdrip/InProcessCDRip.h"
#include "tests/cdrip/SimulatedDrive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace audio {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One scripted answer to a chunk read: the status returned and the bytes copied into the caller's
// buffer. In these tests, status 4 is the last read of a rip. A status-3 chunk is followed by a
// jitter log line.
struct Chunk {
    std::int32_t status;
    std::vector<std::uint8_t> bytes;
};

// The library's calls answered from a script; every call is logged by name.
class ScriptedCDRip : public CDRipLibrary {
  public:
    // Every call in order, so tests can compare exact call sequences after a mark.
    std::vector<std::string> calls;
    // These fakes treat 1 as the refusal: a failed parameter read leaves the buffer untouched, and
    // a refused switch keeps the active drive.
    std::int32_t initResult = 0, getParamsResult = 0, setParamsResult = 0, setActiveResult = 0;
    std::int32_t readTocResult = 0, openResult = 0;
    std::int32_t active = 0;
    bool throwOnInit = false, throwOnSetParams = false;
    // The parameter record the ripper reads at creation and after each drive switch. Tests edit it
    // before those reads.
    std::array<std::uint8_t, cdrip::params::kSize> record{};
    // A copy of the last record the ripper handed to SetParams.
    std::array<std::uint8_t, cdrip::params::kSize> lastSetRecord{};
    std::vector<TTocEntry> toc; // tracks, then the lead-out
    // The buffer size OpenRipper reports back to the ripper.
    std::int32_t bufferBytes = 100;
    // Chunks are answered front first, so the size of the queue shows how far a rip read.
    std::deque<Chunk> chunks;
    std::uint32_t jitterA = 0, jitterB = 0;
    // Percent advances by 10 on every chunk read, which makes the progress values predictable: 10,
    // 20, 30.
    std::int32_t percent = 0, jitterCount = 0;

    // Appends a TOC entry numbered by its one-based position.
    ScriptedCDRip& track(std::uint32_t start, std::uint8_t flags) {
        toc.push_back({start, flags, std::uint8_t(toc.size() + 1)});
        return *this;
    }
    // Fills the chunk with first, first+1, …, wrapping at 256. bytesText builds the same run, so
    // file contents can be compared.
    ScriptedCDRip& chunk(std::int32_t status, std::size_t bytes, std::uint8_t first = 0) {
        Chunk c{status, {}};
        for (std::size_t i = 0; i < bytes; ++i) c.bytes.push_back(std::uint8_t(first + i));
        chunks.push_back(c);
        return *this;
    }

    // The comma operator logs first, then returns 111.
    std::int32_t CR_GetCDRipVersion() override { return log("Version"), 111; }
    std::int32_t CR_Init() override {
        log("Init");
        if (throwOnInit) throw std::runtime_error("library fault");
        return initResult;
    }
    std::int32_t CR_GetCDROMParameters(std::uint8_t* p) override {
        log("GetParams");
        // On a refused read the caller's buffer is left as it was, so the ripper keeps its own
        // defaults.
        if (getParamsResult != 1) std::memcpy(p, record.data(), record.size());
        return getParamsResult;
    }
    std::int32_t CR_SetCDROMParameters(std::uint8_t* p) override {
        log("SetParams");
        if (throwOnSetParams) throw std::runtime_error("library fault");
        std::memcpy(lastSetRecord.data(), p, lastSetRecord.size());
        return setParamsResult;
    }
    std::int32_t CR_GetActiveCDROM() override { return log("GetActive"), active; }
    std::int32_t CR_SetActiveCDROM(std::int32_t i) override {
        log("SetActive " + std::to_string(i));
        if (setActiveResult != 1) active = i;
        return setActiveResult;
    }
    std::int32_t CR_ReadToc() override { return log("ReadToc"), readTocResult; }
    // The lead-out entry is not a track, so 5 entries give 4.
    std::int32_t CR_GetNumTocEntries() override { return log("NumToc"), std::int32_t(toc.size()) - 1; }
    // at() throws on an index outside the table instead of reading past it.
    TTocEntry CR_GetTocEntry(std::int32_t i) override { return toc.at(std::size_t(i)); }
    // The sector range goes into the log, so tests can check which sectors a track opens.
    std::int32_t CR_OpenRipper(std::int32_t* bytes, std::int32_t start, std::int32_t end) override {
        log("Open " + std::to_string(start) + " " + std::to_string(end));
        *bytes = bufferBytes;
        return openResult;
    }
    std::int32_t CR_RipChunk(std::uint8_t* buffer, std::int32_t* bytes) override {
        log("RipChunk");
        // An exhausted script answers with an empty status-4 chunk, so a rip never reads past the
        // queue.
        if (chunks.empty()) chunk(4, 0);
        Chunk c = chunks.front();
        chunks.pop_front();
        if (!c.bytes.empty()) std::memcpy(buffer, c.bytes.data(), c.bytes.size());
        *bytes = std::int32_t(c.bytes.size());
        percent += 10;
        return c.status;
    }
    // Not logged, so call sequences do not depend on whether the ripper asks for the jitter
    // position.
    void CR_GetLastJitterErrorPosition(std::uint32_t* a, std::uint32_t* b) override {
        *a = jitterA;
        *b = jitterB;
    }
    std::int32_t CR_GetPercentCompleted() override { return percent; }
    std::int32_t CR_GetNumberOfJitterErrors() override { return log("JitterCount"), jitterCount; }
    void CR_CloseRipper() override { log("Close"); }

  private:
    void log(const std::string& call) { calls.push_back(call); }
};

// An encoder that "encodes" a chunk into its own bytes and flushes the text "END".
class RecordingLame : public LameLibrary {
  public:
    // With mono PCM at 2 bytes a sample, 5 samples make a 10-byte chunk.
    std::uint32_t samplesPerChunk = 5;
    std::uint32_t initResult = 0, encodeResult = 0, flushResult = 0;
    int encodedChunks = 0, flushes = 0, closes = 0;
    std::vector<std::string> headersWritten;

    void beVersion(std::uint8_t* version) override { version[0] = 1; }
    TEncoderConfig config;
    std::vector<std::int16_t> lastChunk;

    // Keeps the configuration record so tests can read the flags and rates the ripper sent.
    std::uint32_t beInitStream(std::uint8_t* record, std::uint32_t* samples, std::uint32_t* bufferSize,
                               HBE_STREAM* stream) override {
        std::memcpy(config.bytes.data(), record, config.bytes.size());
        *samples = samplesPerChunk;
        *bufferSize = 2 * samplesPerChunk + 16;
        *stream = this;
        return initResult;
    }
    std::uint32_t beEncodeChunk(HBE_STREAM, std::uint32_t samples, const std::int16_t* pcm, std::uint8_t* out,
                                std::uint32_t* count) override {
        // The ripper must hand over exactly one whole chunk each time; partial chunks are a
        // failure.
        EXPECT_EQ(samples, samplesPerChunk);
        ++encodedChunks;
        lastChunk.assign(pcm, pcm + samples);
        // The output is the input PCM unchanged, so the file holds the ripped bytes followed by
        // the flush text.
        std::memcpy(out, pcm, 2 * samples);
        *count = 2 * samples;
        return encodeResult;
    }
    std::uint32_t beDeinitStream(HBE_STREAM, std::uint8_t* out, std::uint32_t* count) override {
        ++flushes;
        std::memcpy(out, "END", 3);
        *count = 3;
        return flushResult;
    }
    std::uint32_t beCloseStream(HBE_STREAM) override { return ++closes, 0; }
    // Records the file name each header was written to.
    std::uint32_t beWriteVBRHeader(const char* name) override { return headersWritten.push_back(name), 0; }
};

// Builds the same wrapping byte run that chunk() scripts, as a string for comparing file contents.
std::string bytesText(std::size_t count, std::uint8_t first = 0) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += char(std::uint8_t(first + i));
    return s;
}

class CDRIPTest : public ::testing::Test {
  protected:
    CDRIPTest() {
        files.addFolder("C:\\out");
        // Mono PCM, so that the encoder's chunk of 5 samples is 10 bytes.
        lib.record[cdrip::params::kOutputFormat] = MONO44100;
        cdrip::putLe32(lib.record.data() + cdrip::params::kSpeed, 24);
        // The fixture disc's tracks start at 0, 1000, 2500 and 4000, with the lead-out below at
        // 6000. Each track ends one sector before the next start, for example 999 for the first.
        lib.track(0, 0x10).track(1000, 0x10).track(2500, 0x14).track(4000, 0x11);
        lib.toc.push_back({6000, 0x10, 0xAA});
    }
    // The component as the main window sets it up: encoding through the coder.
    std::unique_ptr<TCDRIP> makeRipper(bool encode = true) {
        // The lambda reads the fixture's word each time it is called, so the track lines use its
        // current value.
        auto r = std::make_unique<TCDRIP>(lib, [this] { return word; });
        r->SetCoder(&coder);
        r->Encode = encode;
        return r;
    }
    // Returns the calls made since mark, so each test checks only what its own step called.
    std::vector<std::string> callsAfter(std::size_t mark) const {
        return {lib.calls.begin() + std::ptrdiff_t(mark), lib.calls.end()};
    }

    os::fake::FakeSystem system;
    os::fake::FakeFiles& files = system.files;
    ScriptedCDRip lib;
    RecordingLame lame;
    TLameCoder coder{lame};
    std::string word = "Track";
};

TEST(FormatTrackNumberTest, PadsToTwoDigits) {
    EXPECT_EQ(FormatTrackNumber(1), "01");
    EXPECT_EQ(FormatTrackNumber(12), "12");
    // Two digits is a minimum, not a limit: 100 stays three digits.
    EXPECT_EQ(FormatTrackNumber(100), "100");
    EXPECT_EQ(FormatTrackNumber(0), "00");
}

TEST_F(CDRIPTest, CreationReadsParametersAndTheTableOfContents) {
    lib.active = 2;
    const std::uint32_t table[] = {14, 5, 1, 1, 1, 0x1234, 0xFFFFFFFF};
    // Seven little-endian words are written to the drive table area, and the component reads them
    // back as the drive table's seven fields in order.
    for (int i = 0; i < 7; ++i) cdrip::putLe32(lib.record.data() + cdrip::params::kDriveTable + 4 * i, table[i]);
    lib.record[cdrip::params::kOutputFormat] = MONO22050;
    lib.record[cdrip::params::kOutputFormat + 1] = 0x77; // only the low byte is the format
    auto r = makeRipper();
    EXPECT_EQ(r->Version, "111");
    EXPECT_EQ(r->CDRomNum(), 2);
    EXPECT_EQ(r->Speed, 24);
    EXPECT_EQ(r->OutputFormat(), MONO22050);
    EXPECT_TRUE(r->JitterCorrect());
    // The fixture record's jitter field is zero, yet after creation the component reports
    // correction on, stored as all ones.
    EXPECT_EQ(cdrip::getLe32(r->CDRomParams.data() + cdrip::params::kJitterCorrect), 0xFFFFFFFFu);
    EXPECT_EQ(r->DriveTable().DriveType(), PLEXTOR);
    EXPECT_EQ(r->DriveTable().ReadMethod(), READMMC3);
    EXPECT_EQ(r->DriveTable().SetSpeed(), SPEEDMMC);
    EXPECT_EQ(r->DriveTable().Endian(), LITTLEENDIAN);
    EXPECT_EQ(r->DriveTable().EnableMode(), ENABLESTD);
    EXPECT_EQ(r->DriveTable().Density(), 0x1234);
    EXPECT_EQ(r->DriveTable().Atapi(), 0xFFFFFFFFu);
    EXPECT_EQ(r->JitterErrorCount, 0);
    // TocEntryCount excludes the lead-out, so it is 4, not 5.
    EXPECT_EQ(r->TocEntryCount, 4);
}

TEST_F(CDRIPTest, TocLinesCarryTheWordAndTheTrackTypes) {
    auto r = makeRipper();
    ASSERT_EQ(r->Tracks.Count(), 4u);
    struct Expected {
        const char* line;
        std::int32_t start, end;
        const char* type;
    } expected[] = {{"Track 01", 0, 999, "Audio"},
                    {"Track 02", 1000, 2499, "Audio"},
                    {"Track 03", 2500, 3999, "Data"}, // 14h: a data track
                    {"Track 04", 4000, 5999, "Data"}}; // 11h: only exactly 10h is audio
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->Tracks.Strings(i), expected[i].line);
        const TTrack& t = r->Tracks.Objects(i);
        EXPECT_EQ(t.TrackNumber, std::int32_t(i + 1));
        EXPECT_EQ(t.StartSector, expected[i].start);
        EXPECT_EQ(t.EndSector, expected[i].end);
        EXPECT_EQ(t.TrackType, expected[i].type);
    }
}

TEST_F(CDRIPTest, WithoutTheWordTheLinesBeginWithABlank) {
    // Without a word provider, the line is just a blank and the number.
    auto r = std::make_unique<TCDRIP>(lib);
    EXPECT_EQ(r->Tracks.Strings(0), " 01");
}

TEST_F(CDRIPTest, FailedInitLeavesNoParametersAndNoTracks) {
    lib.initResult = 1;
    auto r = makeRipper();
    // After a failed init, no parameter, drive or TOC call follows.
    EXPECT_EQ(lib.calls, (std::vector<std::string>{"Version", "Init"}));
    EXPECT_EQ(r->Tracks.Count(), 0u);
    EXPECT_EQ(r->DriveTable().DriveType(), GENERIC);
    EXPECT_EQ(r->DriveTable().Density(), 0);
}

TEST_F(CDRIPTest, FailedParameterReadStillReadsTheToc) {
    lib.getParamsResult = 1;
    lib.record[cdrip::params::kOutputFormat] = MONO11025;
    auto r = makeRipper();
    // The record holds MONO11025, but the refused read left it uncopied, so the default
    // STEREO44100 remains.
    EXPECT_EQ(r->OutputFormat(), STEREO44100);
    EXPECT_EQ(r->Tracks.Count(), 4u);
}

TEST_F(CDRIPTest, FailedTocReadKeepsTracksAndCount) {
    auto r = makeRipper();
    // The refusal is set after creation, so the earlier tracks are what must survive.
    lib.readTocResult = 1;
    r->ReadToc();
    EXPECT_EQ(r->Tracks.Count(), 4u);
    EXPECT_EQ(r->TocEntryCount, 4);
}

TEST_F(CDRIPTest, AnErrorDuringCreationIsAnInitializationFailure) {
    lib.throwOnInit = true;
    try {
        makeRipper();
        FAIL() << "no error";
    } catch (const ECDRIPError& e) {
        EXPECT_STREQ(e.what(), "Initialization failure");
    }
}

TEST_F(CDRIPTest, SetCDRomNumWithTheCurrentValueCallsNothing) {
    auto r = makeRipper();
    const std::size_t mark = lib.calls.size();
    // Drive 0 is already active, so no library call and no reread follow.
    r->SetCDRomNum(0);
    EXPECT_TRUE(callsAfter(mark).empty());
    EXPECT_EQ(r->Tracks.Count(), 4u);
}

TEST_F(CDRIPTest, SetCDRomNumSwitchesAndAppendsTheNewTracks) {
    auto r = makeRipper();
    r->SetJitterCorrect(false);
    lib.record[cdrip::params::kOutputFormat] = STEREO22050;
    cdrip::putLe32(lib.record.data() + cdrip::params::kSpeed, 8);
    const std::size_t mark = lib.calls.size();
    r->SetCDRomNum(1);
    // A switch makes these four calls in this order: set the drive, reread the parameters, read
    // the TOC, count its entries.
    EXPECT_THAT(callsAfter(mark), ElementsAre("SetActive 1", "GetParams", "ReadToc", "NumToc"));
    EXPECT_EQ(r->CDRomNum(), 1);
    EXPECT_EQ(r->OutputFormat(), STEREO22050);
    EXPECT_EQ(r->Speed, 8);
    // The format and speed come from the reread record, while the jitter setting made before the
    // switch stays off.
    EXPECT_FALSE(r->JitterCorrect());
    // The new drive's four tracks are appended after the old four, so index 4 is the new "Track
    // 01".
    EXPECT_EQ(r->Tracks.Count(), 8u);
    EXPECT_EQ(r->Tracks.Strings(4), "Track 01");
}

TEST_F(CDRIPTest, ARefusedSwitchKeepsTheDriveButReadsTheToc) {
    auto r = makeRipper();
    lib.setActiveResult = 1;
    r->SetCDRomNum(3);
    EXPECT_EQ(r->CDRomNum(), 0);
    // The drive stays 0, but the TOC is still read and appended, making 8 tracks.
    EXPECT_EQ(r->Tracks.Count(), 8u);
}

TEST_F(CDRIPTest, OutputFormatWritesTheRecordOnlyOnChangeAndAlwaysUpdatesTheCoder) {
    auto r = makeRipper();
    // A marker byte next to the format shows whether the record's format word is rewritten.
    r->CDRomParams[cdrip::params::kOutputFormat + 1] = 0x55;
    coder.SetSampleRate(32000);
    coder.SetMode(JSTEREO);
    // MONO44100 is already the record's format, so the word is not written and the marker
    // survives. The coder is still set to 44100 Hz mono.
    r->SetOutputFormat(MONO44100);
    EXPECT_EQ(r->CDRomParams[cdrip::params::kOutputFormat + 1], 0x55);
    EXPECT_EQ(coder.SampleRate(), 44100u);
    EXPECT_EQ(coder.GetMode(), MONO);

    r->SetOutputFormat(STEREO11025);
    // A real change writes the whole 32-bit word, so it reads 4 and the marker byte is gone.
    EXPECT_EQ(cdrip::getLe32(r->CDRomParams.data() + cdrip::params::kOutputFormat), 4u);
    EXPECT_EQ(coder.SampleRate(), 11025u);
    EXPECT_EQ(coder.GetMode(), STEREO);
}

TEST_F(CDRIPTest, JitterCorrectSetsTheRecordField) {
    auto r = makeRipper();
    r->SetJitterCorrect(false);
    EXPECT_EQ(cdrip::getLe32(r->CDRomParams.data() + cdrip::params::kJitterCorrect), 0u);
    r->SetJitterCorrect(true);
    EXPECT_EQ(cdrip::getLe32(r->CDRomParams.data() + cdrip::params::kJitterCorrect), 0xFFFFFFFFu);
}

TEST_F(CDRIPTest, RefusedParametersStopTheRipBeforeTheLibraryOpensIt) {
    auto r = makeRipper();
    lib.setParamsResult = 1;
    const std::size_t mark = lib.calls.size();
    try {
        r->RipSectors(0, 99, "C:\\out\\1.mp3");
        FAIL() << "no error";
    } catch (const ECDRIPError& e) {
        EXPECT_STREQ(e.what(), "Invalid CD-ROM parameters");
    }
    // Only SetParams is called: the refusal ends the rip before the ripper is opened.
    EXPECT_THAT(callsAfter(mark), ElementsAre("SetParams"));
    EXPECT_FALSE(files.has("C:\\out\\1.mp3"));
}

TEST_F(CDRIPTest, AnErrorSettingParametersIsReportedAsSuch) {
    auto r = makeRipper();
    lib.throwOnSetParams = true;
    try {
        r->ApplyParameters();
        FAIL() << "no error";
    } catch (const ECDRIPError& e) {
        EXPECT_STREQ(e.what(), "Error setting parameters");
    }
}

TEST_F(CDRIPTest, ApplyParametersHandsOverTheRecord) {
    auto r = makeRipper();
    r->SetOutputFormat(STEREO22050);
    EXPECT_TRUE(r->ApplyParameters());
    EXPECT_EQ(lib.lastSetRecord[cdrip::params::kOutputFormat], STEREO22050);
}

TEST_F(CDRIPTest, WholeChunksAreEncodedAndTheLeftoverWaits) {
    // Chunks of 10 bytes: 25 bytes encode 2 and keep 5; 25 more encode 3 and keep none.
    auto r = makeRipper();
    lib.chunk(0, 25, 0).chunk(4, 25, 25);
    std::vector<int> encodedAfterEachChunk;
    r->OnProgress = [&](TCDRIP&, std::uint16_t) { encodedAfterEachChunk.push_back(lame.encodedChunks); };
    r->RipSectors(0, 99, "C:\\out\\1.mp3");
    // OnProgress fires after each chunk read, so it sees 2 encoded chunks, then 5.
    EXPECT_THAT(encodedAfterEachChunk, ElementsAre(2, 5));
    EXPECT_EQ(files.contents("C:\\out\\1.mp3"), bytesText(50) + "END");
}

TEST_F(CDRIPTest, TheEncoderIsToldThePcmFormatAndHonoursTheMp3Settings) {
    // The main window sets the MP3 settings after the ripper has set the coder: the stream takes
    // the ripped stereo 44100 Hz PCM, resamples it to 22050 and mixes it to one channel.
    auto r = makeRipper();
    r->SetOutputFormat(STEREO44100);
    coder.SetSampleRate(22050);
    coder.SetMode(MONO);
    lame.samplesPerChunk = 2; // mono samples the encoder takes: two stereo frames of PCM
    // Two little-endian stereo frames: (10, 30) and (100, 200).
    const std::uint8_t frames[] = {10, 0, 30, 0, 100, 0, 200, 0};
    lib.chunks.push_back({4, {frames, frames + 8}});
    r->RipSectors(0, 99, "C:\\out\\1.mp3");
    // The stream is told the ripped rate, with the coder's rate as its resample target.
    EXPECT_EQ(lame.config.get(TEncoderConfig::InputRate), 44100u);
    EXPECT_EQ(lame.config.get(TEncoderConfig::ResampleRate), 22050u);
    EXPECT_EQ(lame.config.get(TEncoderConfig::ModeField), std::uint32_t(MONO));
    // The encoder gets the channel averages, 20 and 150, so the ripper mixes stereo to mono itself
    // before encoding.
    EXPECT_THAT(lame.lastChunk, ElementsAre(20, 150));
}

TEST_F(CDRIPTest, BytesShortOfAChunkAtTheEndAreNotEncoded) {
    auto r = makeRipper();
    // 25 + 0 + 20 = 45 bytes give 4 whole 10-byte chunks, and the last 5 bytes are dropped. The
    // empty status-1 chunk does not end the rip.
    lib.chunk(0, 25, 0).chunk(1, 0).chunk(4, 20, 25);
    r->RipSectors(0, 99, "C:\\out\\1.mp3");
    EXPECT_EQ(lame.encodedChunks, 4);
    EXPECT_EQ(files.contents("C:\\out\\1.mp3"), bytesText(40) + "END");
    EXPECT_EQ(lame.flushes, 1);
    EXPECT_EQ(lame.closes, 1);
    // The ripper is closed last, after the encoder stream is flushed and closed.
    EXPECT_EQ(lib.calls.back(), "Close");
    EXPECT_TRUE(lame.headersWritten.empty());
}

TEST_F(CDRIPTest, AVbrStreamGetsItsHeaderOnceTheFileIsClosed) {
    auto r = makeRipper();
    coder.SetEnableVBR(LameTrue);
    lib.chunk(4, 10);
    r->RipSectors(0, 99, "C:\\out\\1.mp3");
    // The header is written once, naming the finished file.
    EXPECT_THAT(lame.headersWritten, ElementsAre("C:\\out\\1.mp3"));
}

TEST_F(CDRIPTest, TheFileNameTakesTheMp3Extension) {
    auto r = makeRipper();
    lib.chunk(4, 10);
    // Whatever extension is passed, an encoded rip is written with .mp3.
    r->RipSectors(0, 99, "C:\\out\\7.wav");
    EXPECT_TRUE(files.has("C:\\out\\7.mp3"));
    EXPECT_FALSE(files.has("C:\\out\\7.wav"));
}

TEST_F(CDRIPTest, EncodeWithoutACoderNamesTheFileMp3ButWritesThePcm) {
    TCDRIP r(lib);
    r.Encode = true;
    lib.chunk(4, 6);
    r.RipSectors(0, 99, "C:\\out\\5.wav");
    // Only the raw bytes are written, with no "END" flush, since no encoder was called.
    EXPECT_EQ(files.contents("C:\\out\\5.mp3"), bytesText(6));
}

TEST_F(CDRIPTest, WithoutEncodingTheFileIsAWavHeaderAndThePcm) {
    auto r = makeRipper(false);
    r->WriteWAV = true;
    r->SetOutputFormat(MONO22050);
    lib.chunk(0, 7).chunk(4, 3, 7);
    // The header is computed from the sector range, not from the 10 bytes the script delivers.
    r->RipSectors(150, 299, "C:\\out\\2.wav");
    // 22050 Hz mono: 44100 bytes a second; sectors 150 to 299 are 150 sectors, 2 s, 88200 bytes.
    const std::uint8_t header[44] = {'R', 'I', 'F', 'F', 0xAC, 0x58, 0x01, 0x00, 'W', 'A', 'V', 'E',
                                     'f', 'm', 't', ' ', 16,   0,    0,    0,    1,   0,   1,   0,
                                     0x22, 0x56, 0, 0, 0x44, 0xAC, 0,    0,    2,   0,   16,  0,
                                     'd', 'a', 't', 'a', 0x88, 0x58, 0x01, 0x00};
    EXPECT_EQ(files.contents("C:\\out\\2.wav"), std::string(reinterpret_cast<const char*>(header), 44) + bytesText(10));
    EXPECT_EQ(lame.encodedChunks, 0);
}

TEST_F(CDRIPTest, WithoutEncodingOrHeaderTheFileIsThePcmAlone) {
    auto r = makeRipper(false);
    // A status-3 chunk still has its bytes written.
    lib.chunk(3, 4).chunk(4, 4, 4);
    r->RipSectors(0, 9, "C:\\out\\2.raw");
    EXPECT_EQ(files.contents("C:\\out\\2.raw"), bytesText(8));
}

TEST_F(CDRIPTest, ARefusedOpenWritesNoFileAndFiresNoProgress) {
    auto r = makeRipper();
    lib.openResult = 1;
    std::vector<std::string> events;
    r->OnBeginTrack = [&](TCDRIP&, std::uint16_t n) { events.push_back("begin " + std::to_string(n)); };
    r->OnEndTrack = [&](TCDRIP&, std::uint16_t n) { events.push_back("end " + std::to_string(n)); };
    r->OnProgress = [&](TCDRIP&, std::uint16_t) { events.push_back("progress"); };
    r->RipTrack(2, "C:\\out\\2.mp3");
    // A refused open still fires the begin and end events, but no progress and no file.
    EXPECT_THAT(events, ElementsAre("begin 2", "end 2"));
    EXPECT_FALSE(files.has("C:\\out\\2.mp3"));
    // Track 2's sectors come from its list entry: 1000 to 2499.
    EXPECT_EQ(lib.calls.back(), "Open 1000 2499");
}

TEST_F(CDRIPTest, RipTrackRipsItsLinesSectorsWithProgressAndMessages) {
    auto r = makeRipper();
    int pumped = 0;
    r->ProcessMessages = [&] { ++pumped; };
    std::vector<int> progress;
    r->OnProgress = [&](TCDRIP&, std::uint16_t p) { progress.push_back(p); };
    lib.chunk(0, 10).chunk(1, 0).chunk(4, 10);
    r->RipTrack(3, "C:\\out\\3.mp3");
    EXPECT_NE(std::find(lib.calls.begin(), lib.calls.end(), "Open 2500 3999"), lib.calls.end());
    // Each progress value is the library's percent after a read, so it rises by 10 per chunk, the
    // empty one included.
    EXPECT_THAT(progress, ElementsAre(10, 20, 30));
    // Messages are pumped once per chunk read.
    EXPECT_EQ(pumped, 3);
}

TEST_F(CDRIPTest, AStoppedRipFlushesTheFileAndStillSavesTheJitterLog) {
    auto r = makeRipper();
    lib.jitterA = 10;
    lib.jitterB = 29;
    // The stop is requested after the first chunk, so only its 20 bytes, two encoded chunks, reach
    // the file.
    lib.chunk(3, 20).chunk(0, 20, 20).chunk(4, 20, 40);
    r->OnProgress = [&](TCDRIP& sender, std::uint16_t) { sender.StopRipping(); };
    r->RipSectors(0, 99, "C:\\out\\3.mp3");
    EXPECT_EQ(files.contents("C:\\out\\3.mp3"), bytesText(20) + "END");
    // The log is named by replacing the extension with "jitt", with no dot. It keeps the position
    // pair of the status-3 chunk.
    EXPECT_EQ(files.contents("C:\\out\\3jitt"), "10 29\r\n");
    EXPECT_FALSE(files.has("C:\\out\\3.jitt"));
    // Two chunks are left unread, so no read follows the stop.
    EXPECT_EQ(lib.chunks.size(), 2u);
    EXPECT_TRUE(r->Aborted);
}

TEST_F(CDRIPTest, TheLogOfALaterTrackRepeatsTheEarlierLines) {
    auto r = makeRipper();
    lib.jitterCount = 1;
    lib.chunk(4, 10);
    r->RipTrack(1, "C:\\out\\1.mp3");
    // A jitter count alone makes no log file: only a status-3 chunk adds a line.
    EXPECT_FALSE(files.has("C:\\out\\1jitt"));

    lib.jitterA = 1100;
    lib.jitterB = 1119;
    lib.chunk(3, 10).chunk(4, 10);
    r->RipTrack(2, "C:\\out\\2.mp3");
    EXPECT_EQ(files.contents("C:\\out\\2jitt"), "1100 1119\r\n");
    // The error count comes from the library's count, not from the log lines.
    EXPECT_EQ(r->JitterErrorCount, 1);

    lib.chunk(4, 10);
    r->RipTrack(3, "C:\\out\\3.mp3");
    // Track 3 had no status-3 chunk, yet its log repeats the earlier line: the component keeps its
    // lines across tracks.
    EXPECT_EQ(files.contents("C:\\out\\3jitt"), "1100 1119\r\n");

    lib.jitterA = 2600;
    lib.jitterB = 2619;
    lib.chunk(3, 10).chunk(4, 10);
    r->RipTrack(4, "C:\\out\\4.mp3");
    EXPECT_EQ(files.contents("C:\\out\\4jitt"), "1100 1119\r\n2600 2619\r\n");
}

TEST_F(CDRIPTest, AShortWriteIsAWriteErrorAfterTheEndSteps) {
    auto r = makeRipper();
    // With only 15 bytes free, the first chunk's 30 encoded bytes cannot all be written.
    files.setFreeSpace(15);
    lib.chunk(0, 30).chunk(4, 30);
    try {
        r->RipSectors(0, 99, "C:\\out\\1.mp3");
        FAIL() << "no error";
    } catch (const ECDRIPError& e) {
        EXPECT_STREQ(e.what(), "Write error");
    }
    EXPECT_EQ(lame.flushes, 1);
    EXPECT_EQ(lame.closes, 1);
    EXPECT_EQ(lib.calls.back(), "Close");
    EXPECT_EQ(files.openCount(), 0);
    // One chunk is left unread, so the rip ended at the failed write. The flush and the closes
    // still ran before the error came out.
    EXPECT_EQ(lib.chunks.size(), 1u) << "the rip went on after the failed write";
}

TEST_F(CDRIPTest, AnErrorEndsTheRipWithoutSavingTheLog) {
    auto r = makeRipper();
    files.setFreeSpace(5);
    // The first 5 bytes fill no 10-byte chunk, so the failing write comes from the second chunk.
    // The status-3 line is already in the log by then.
    lib.chunk(3, 5).chunk(0, 30);
    EXPECT_THROW(r->RipSectors(0, 99, "C:\\out\\1.mp3"), ECDRIPError);
    EXPECT_EQ(r->JitterLog.size(), 1u);
    // The line stays in memory, but no log file is written when the rip ends in an error.
    EXPECT_FALSE(files.has("C:\\out\\1jitt"));
}

TEST_F(CDRIPTest, AFileThatCannotBeCreatedClosesTheRipperAndPassesOn) {
    auto r = makeRipper();
    // The file error passes on with its own type instead of being wrapped.
    EXPECT_THROW(r->RipSectors(0, 99, "C:\\missing\\1.mp3"), os::InOutError);
    EXPECT_EQ(lib.calls.back(), "Close");
    // No encoder stream is closed, since none was used before the file failed.
    EXPECT_EQ(lame.closes, 0);
}

TEST_F(CDRIPTest, AnEncoderThatDoesNotOpenIsAnErrorNotAnEmptyTrack) {
    auto r = makeRipper();
    lame.initResult = 2;
    lib.chunk(4, 10);
    try {
        r->RipSectors(0, 99, "C:\\out\\1.mp3");
        FAIL() << "no error";
    } catch (const ECDRIPError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Encoder"));
    }
    // No chunk was read: the encoder is opened before the first read, and its refusal stops
    // everything.
    EXPECT_EQ(lib.chunks.size(), 1u);
    EXPECT_EQ(lame.flushes, 0);
    EXPECT_EQ(lame.closes, 0);
    EXPECT_EQ(lib.calls.back(), "Close");
    EXPECT_EQ(files.openCount(), 0);
}

TEST_F(CDRIPTest, ARefusedChunkOrFlushIsAnErrorAndTheStreamIsStillClosed) {
    for (bool chunkFails : {true, false}) {
        SCOPED_TRACE(chunkFails ? "chunk" : "flush");
        auto r = makeRipper();
        lame.encodeResult = chunkFails ? 1 : 0;
        lame.flushResult = chunkFails ? 0 : 1;
        // The encoder and library fakes are shared across both passes, so their counts and queues
        // are reset each time.
        lame.closes = 0;
        lib.chunks.clear();
        lib.chunk(0, 20).chunk(4, 20);
        EXPECT_THROW(r->RipSectors(0, 99, "C:\\out\\1.mp3"), ECDRIPError);
        // Whether a chunk or the flush is refused, the stream is still closed once and the ripper
        // last.
        EXPECT_EQ(lame.closes, 1);
        EXPECT_EQ(lib.calls.back(), "Close");
    }
}

// The component over the library's own logic and a simulated drive whose reads land off.
TEST(CDRIPOverTheLibrary, RipsTheExactSignalOfASimulatedTrack) {
    os::fake::FakeFiles files;
    files.addFolder("C:\\out");
    // Installs these files as the system's files for the rest of this scope.
    os::Scoped<os::Files> installed(files);
    cdrip::testing::SimulatedDrives drives;
    // The track starts at 120 and the lead-out is at 300, so track 2 covers sectors 120 to 299.
    drives.add('E').track(0).track(120).leadOut(300).landings({0, 4, -9, 2, 0, -3, 6, 1, -1, 5});
    cdrip::testing::InProcessCDRip lib(drives);
    TCDRIP ripper(lib);
    ASSERT_EQ(ripper.Tracks.Count(), 2u);
    EXPECT_EQ(ripper.Tracks.Objects(1).EndSector, 299);
    ripper.RipTrack(2, "C:\\out\\2.raw");
    const std::string got = files.contents("C:\\out\\2.raw");
    const std::vector<std::uint8_t> want = cdrip::testing::signalBytes(120, 299);
    // The file must match the signal exactly, despite reads that land off their sectors.
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end(),
                           [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
    EXPECT_EQ(ripper.JitterErrorCount, 0);
    // An exact rip counts no jitter errors and writes no log.
    EXPECT_FALSE(files.has("C:\\out\\2jitt"));
}

// A WAV file whose header claims other than the PCM behind it plays short or reads past its
// end: the header counts every sector the rip delivers, the end sector included.
TEST(CDRIPOverTheLibrary, TheWavHeaderClaimsExactlyThePcmThatFollows) {
    for (TOutputFormat format : {STEREO44100, MONO22050, MONO11025}) {
        SCOPED_TRACE(int(format));
        os::fake::FakeFiles files;
        files.addFolder("C:\\out");
        os::Scoped<os::Files> installed(files);
        cdrip::testing::SimulatedDrives drives;
        // Track 2 covers sectors 45 to 119.
        drives.add('E').track(0).track(45).leadOut(120);
        cdrip::testing::InProcessCDRip lib(drives);
        TCDRIP ripper(lib);
        ripper.WriteWAV = true;
        ripper.SetOutputFormat(format);
        ripper.RipTrack(2, "C:\\out\\2.wav");
        const std::string wav = files.contents("C:\\out\\2.wav");
        ASSERT_GT(wav.size(), 44u);
        auto le32 = [&](std::size_t at) { return cdrip::getLe32(reinterpret_cast<const std::uint8_t*>(wav.data() + at)); };
        // Sectors 45 to 119: 75 sectors, one second of the format.
        const std::uint32_t second = cdrip::formatRate(format) * cdrip::formatChannels(format) * 2;
        EXPECT_EQ(wav.size() - 44, second);
        // The data size field sits at offset 40. The RIFF size at offset 4 counts the whole file
        // minus its first 8 bytes, the RIFF id and the size field itself.
        EXPECT_EQ(le32(40), wav.size() - 44) << "data size";
        EXPECT_EQ(le32(4), wav.size() - 8) << "RIFF size";
    }
}

} // namespace
} // namespace audio
