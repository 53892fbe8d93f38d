// CDRip.dll's logic over a simulated drive: drives, parameters, the table of contents, chunked
// reading and the correction of reads that land off.
#include "cdrip/Library.h"
#include "cdrip/Toc.h"
#include "tests/cdrip/SimulatedDrive.h"

#include <gtest/gtest.h>

namespace cdrip {
namespace {

using testing::SimulatedDrive;
using testing::SimulatedDrives;
using testing::signalBytes;

// statuses keeps the return code of every ripChunk call in order, so tests can check where
// failures and jitter errors fell.
struct RipResult {
    std::vector<uint8_t> data;
    std::vector<int32_t> statuses;
    int32_t jitterErrors = 0;
};

// Rips first..last to the end, at most `maxCalls` chunks (a guard against a rip that never ends).
RipResult ripAll(Library& lib, int32_t first, int32_t last, int maxCalls = 1000) {
    RipResult r;
    int32_t bufferBytes = 0;
    // openRipper reports the bytes of one chunk in bufferBytes, and the buffer is sized from that.
    EXPECT_EQ(lib.openRipper(bufferBytes, first, last), kOk);
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferBytes));
    for (int call = 0; call < maxCalls; ++call) {
        // Starts at -1 so the EXPECT_GE shows that ripChunk wrote a count, even on a failing call.
        int32_t n = -1;
        int32_t rc = lib.ripChunk(buffer.data(), n);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, bufferBytes);
        r.statuses.push_back(rc);
        // Only the first n bytes are kept; a call that delivered 0 adds nothing, which is what
        // FailedReadsDeliverNothingAndAreRetried relies on.
        r.data.insert(r.data.end(), buffer.begin(), buffer.begin() + n);
        // kFailure and kJitterError do not stop the loop; only kLastChunk does, so retries after
        // them appear in statuses.
        if (rc == kLastChunk) break;
    }
    // The jitter count is read before closeRipper.
    r.jitterErrors = lib.numberOfJitterErrors();
    lib.closeRipper();
    return r;
}

// Drive E has tracks at 0, 100 and 250 (the last flagged 0x14) and its lead-out at 400. init and
// readToc run before each test, so every test starts with three tracks read.
class LibraryTest : public ::testing::Test {
  protected:
    LibraryTest() {
        drives.add('E').track(0).track(100).track(250, 0x14).leadOut(400);
        EXPECT_EQ(lib.init(), kOk);
        EXPECT_EQ(lib.readToc(), kOk);
    }
    // Tests use it to change the behaviour of the fixture's drive E after the library has read it.
    SimulatedDrive& drive() { return drives.add('E'); }
    SimulatedDrives drives;
    // Declared after drives, so drives is built first; members are initialised in declaration
    // order.
    Library lib{drives};
};

// Each 8-byte entry is reserved, flags, track number, reserved, then 0, minute, second, frame. The
// length 26 counts everything after the length field: 2 bytes of track numbers plus 3 entries.
TEST(TocTest, ParsesTheDeviceReplyWithMsfAddresses) {
    // Two tracks and the lead-out: 00:02:00 is sector 0, 01:00:05 is 4355, 02:10:74 is 9674.
    const uint8_t reply[] = {0x00, 0x1A, 1, 2,                            // length 26, tracks 1..2
                             0, 0x10, 1, 0, 0, 0, 2, 0,    0, 0x14, 2, 0, // track 1 audio, track 2 data
                             0, 1,    0, 5, 0, 0x10, 0xAA, 0, 0, 2, 10, 74};
    std::vector<TocEntry> entries;
    ASSERT_TRUE(parseToc(reply, sizeof reply, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].StartSector, 0u);
    EXPECT_EQ(entries[0].Flags, 0x10);
    // 01:00:05 is (60 + 0) * 75 + 5 = 4505 frames, minus the 150 frames of 00:02:00, which gives
    // 4355.
    EXPECT_EQ(entries[1].StartSector, 4355u);
    EXPECT_EQ(entries[1].Flags, 0x14);
    EXPECT_EQ(entries[1].TrackNumber, 2);
    EXPECT_EQ(entries[2].StartSector, 9674u);
    EXPECT_EQ(entries[2].TrackNumber, 0xAA);
}

// Length 10 covers one track entry and no 0xAA lead-out, so the parse fails and entries stays
// empty. A 2-byte reply fails too.
TEST(TocTest, RefusesAReplyWithoutLeadOut) {
    const uint8_t truncated[] = {0x00, 0x0A, 1, 1, 0, 0x10, 1, 0, 0, 0, 2, 0};
    std::vector<TocEntry> entries;
    EXPECT_FALSE(parseToc(truncated, sizeof truncated, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(parseToc(truncated, 2, entries));
}

// With no drives, init still returns kOk. Every other call fails, the entry past the end reads as
// zeros, and ripChunk reports 0 bytes.
TEST(LibraryWithoutDrives, InitSucceedsAndEverythingElseFailsCleanly) {
    SimulatedDrives none;
    Library lib(none);
    EXPECT_EQ(lib.init(), kOk);
    uint8_t record[params::kSize] = {};
    EXPECT_EQ(lib.getParameters(record), kFailure);
    EXPECT_EQ(lib.setParameters(record), kFailure);
    EXPECT_EQ(lib.setActiveDrive(0), kFailure);
    EXPECT_EQ(lib.readToc(), kFailure);
    EXPECT_EQ(lib.numTocEntries(), 0);
    EXPECT_EQ(lib.tocEntry(0).StartSector, 0u);
    int32_t bytes = -1;
    EXPECT_EQ(lib.openRipper(bytes, 0, 10), kFailure);
    int32_t n = -1;
    uint8_t buffer[16];
    EXPECT_EQ(lib.ripChunk(buffer, n), kFailure);
    EXPECT_EQ(n, 0);
}

// Drives added after the fixture's init show up only after init runs again. Indices follow the
// letters D, E, G, not the order they were added. The counts exclude the lead-out: D has tracks at
// 0 and 30, so 2.
TEST_F(LibraryTest, DrivesAreListedInLetterOrderAndSwitched) {
    drives.add('G').track(0).leadOut(50);
    drives.add('D').track(0).track(30).leadOut(60);
    ASSERT_EQ(lib.init(), kOk);
    uint8_t record[params::kSize];
    const char* names[] = {"CD-ROM D:", "CD-ROM E:", "CD-ROM G:"};
    const int32_t tracks[] = {2, 3, 1};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lib.setActiveDrive(i), kOk);
        EXPECT_EQ(lib.activeDrive(), i);
        ASSERT_EQ(lib.getParameters(record), kOk);
        EXPECT_STREQ(reinterpret_cast<const char*>(record), names[i]);
        ASSERT_EQ(lib.readToc(), kOk);
        EXPECT_EQ(lib.numTocEntries(), tracks[i]);
    }
    EXPECT_EQ(lib.setActiveDrive(3), kFailure);
    EXPECT_EQ(lib.setActiveDrive(-1), kFailure);
    // The refused indices leave the last good choice, 2, active.
    EXPECT_EQ(lib.activeDrive(), 2);
}

TEST_F(LibraryTest, TableOfContentsEndsWithTheLeadOut) {
    ASSERT_EQ(lib.numTocEntries(), 3);
    EXPECT_EQ(lib.tocEntry(1).StartSector, 100u);
    EXPECT_EQ(lib.tocEntry(2).Flags, 0x14);
    // Entry 3, one past the last track, is the lead-out; entry 4 comes back zeroed.
    EXPECT_EQ(lib.tocEntry(3).StartSector, 400u);
    EXPECT_EQ(lib.tocEntry(4).StartSector, 0u);
}

// A failed read leaves the earlier three-entry table in place, but a drive that cannot be opened
// still refuses a rip.
TEST_F(LibraryTest, AFailedTocReadKeepsTheLastTable) {
    drive().noDisc();
    EXPECT_EQ(lib.readToc(), kFailure);
    EXPECT_EQ(lib.numTocEntries(), 3);
    drives.refuseOpen('E');
    EXPECT_EQ(lib.readToc(), kFailure);
    int32_t bytes = 0;
    EXPECT_EQ(lib.openRipper(bytes, 0, 10), kFailure);
}

TEST_F(LibraryTest, ParameterRecordDefaultsAndRoundTrip) {
    uint8_t record[params::kSize];
    ASSERT_EQ(lib.getParameters(record), kOk);
    EXPECT_EQ(getLe32(record + params::kSpeed), 32u);
    EXPECT_EQ(getLe32(record + params::kJitterCorrect), 0xFFFFFFFFu);
    EXPECT_EQ(getLe32(record + params::kOutputFormat), uint32_t(STEREO44100));
    record[335] = 0x5A; // a byte of the library's own travels back unchanged
    putLe32(record + params::kOutputFormat, MONO22050);
    ASSERT_EQ(lib.setParameters(record), kOk);
    uint8_t again[params::kSize];
    ASSERT_EQ(lib.getParameters(again), kOk);
    EXPECT_EQ(again[335], 0x5A);
    // Only the low byte is compared; the format values fit in the first byte of the little-endian
    // field.
    EXPECT_EQ(again[params::kOutputFormat], MONO22050);

    // 6 is not a format the record accepts, so the whole set fails and the stored format stays
    // MONO22050.
    putLe32(record + params::kOutputFormat, 6);
    EXPECT_EQ(lib.setParameters(record), kFailure);
    ASSERT_EQ(lib.getParameters(again), kOk);
    EXPECT_EQ(again[params::kOutputFormat], MONO22050);
}

// Ranges are inclusive. Start must be 0 or more and not after end, and end must be below the
// lead-out at 400.
TEST_F(LibraryTest, OpenRefusesRangesOffTheDisc) {
    int32_t bytes = 0;
    EXPECT_EQ(lib.openRipper(bytes, 10, 9), kFailure);
    EXPECT_EQ(lib.openRipper(bytes, -1, 9), kFailure);
    EXPECT_EQ(lib.openRipper(bytes, 0, 400), kFailure);
    EXPECT_EQ(lib.openRipper(bytes, 0, 399), kOk);
    EXPECT_EQ(bytes, int32_t(Extraction::kChunkSectors * kSectorBytes));
}

// Sectors 100..249 are track 2. The first chunk is 20 of 150 sectors, 13.3%, reported as 13.
TEST_F(LibraryTest, ExactReadsGiveTheTrackInChunksWithProgress) {
    int32_t bytes = 0;
    ASSERT_EQ(lib.openRipper(bytes, 100, 249), kOk);
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes)), all;
    std::vector<int32_t> percents;
    int32_t rc = kOk, n = 0;
    while (rc != kLastChunk) {
        rc = lib.ripChunk(buffer.data(), n);
        ASSERT_NE(rc, kFailure);
        all.insert(all.end(), buffer.begin(), buffer.begin() + n);
        percents.push_back(lib.percentCompleted());
    }
    EXPECT_EQ(all, signalBytes(100, 249));
    // 150 sectors in chunks of 20: seven whole chunks, then ten sectors.
    EXPECT_EQ(percents.size(), 8u);
    EXPECT_EQ(percents.front(), 13);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(lib.numberOfJitterErrors(), 0);
    // A call after the last chunk again returns kLastChunk and delivers nothing.
    EXPECT_EQ(lib.ripChunk(buffer.data(), n), kLastChunk);
    EXPECT_EQ(n, 0);
}

// Landings are frame offsets of successive reads from where they were aimed; each one here is
// caught by the overlap, so the output is byte-exact.
TEST_F(LibraryTest, ReadsThatLandOffAreCorrectedToTheExactSignal) {
    drive().landings({0, 3, -5, 11, -1, 200, -300, 0, 7, -7, 1});
    RipResult r = ripAll(lib, 0, 249);
    EXPECT_EQ(r.data.size(), 250u * kSectorBytes) << drive().toString();
    EXPECT_TRUE(r.data == signalBytes(0, 249)) << drive().toString();
    EXPECT_EQ(r.jitterErrors, 0);
    EXPECT_EQ(r.statuses.back(), kLastChunk);
}

// A kJitterCorrect of 0 switches correction off; the length is still right but the bytes are not.
TEST_F(LibraryTest, WithoutCorrectionTheSameLandingsCorruptTheStream) {
    uint8_t record[params::kSize];
    ASSERT_EQ(lib.getParameters(record), kOk);
    putLe32(record + params::kJitterCorrect, 0);
    ASSERT_EQ(lib.setParameters(record), kOk);
    drive().landings({0, 3, -5, 11});
    RipResult r = ripAll(lib, 0, 99);
    EXPECT_EQ(r.data.size(), 100u * kSectorBytes);
    EXPECT_FALSE(r.data == signalBytes(0, 99));
}

TEST_F(LibraryTest, ALandingBeyondTheOverlapIsAJitterErrorWithItsSectors) {
    // The third read lands 3000 frames late: more than two sectors of overlap can catch.
    drive().landings({0, 0, 3000});
    RipResult r = ripAll(lib, 100, 249);
    ASSERT_GE(r.statuses.size(), 3u);
    EXPECT_EQ(r.statuses[1], kOk);
    EXPECT_EQ(r.statuses[2], kJitterError);
    EXPECT_EQ(r.jitterErrors, 1);
    uint32_t from = 0, to = 0;
    lib.lastJitterErrorPosition(from, to);
    // The third chunk from 100 covers 100 + 2 * 20 = 140 up to 159, and those are the sectors
    // reported.
    EXPECT_EQ(from, 140u);
    EXPECT_EQ(to, 159u);
    // The chunk with the error is still delivered, so all 150 sectors arrive.
    EXPECT_EQ(r.data.size(), 150u * kSectorBytes);
    EXPECT_EQ(r.statuses.back(), kLastChunk);
}

TEST_F(LibraryTest, AJitterErrorOnTheLastChunkIsReportedBeforeTheEnd) {
    drive().landings({0, 5000});
    RipResult r = ripAll(lib, 0, 29);
    // Two chunks, 0..19 and 20..29, take three calls: the jitter error on the second is reported
    // first, then kLastChunk.
    EXPECT_EQ(r.statuses, (std::vector<int32_t>{kOk, kJitterError, kLastChunk}));
    EXPECT_EQ(r.data.size(), 30u * kSectorBytes);
}

TEST_F(LibraryTest, FailedReadsDeliverNothingAndAreRetried) {
    drive().failReadsOf(25, 2);
    RipResult r = ripAll(lib, 0, 49);
    // Sector 25 fails twice, so chunk 20..39 fails on two calls that deliver nothing. The third
    // call reads it, and 40..49 ends the rip.
    EXPECT_EQ(r.statuses, (std::vector<int32_t>{kOk, kFailure, kFailure, kOk, kLastChunk}));
    EXPECT_TRUE(r.data == signalBytes(0, 49));
}

TEST_F(LibraryTest, AnUnreadableSpotBecomesSilenceAndTheRipEnds) {
    drive().failReadsOf(25, 1000);
    RipResult r = ripAll(lib, 0, 59);
    EXPECT_EQ(r.statuses.back(), kLastChunk);
    ASSERT_EQ(r.data.size(), 60u * kSectorBytes);
    std::vector<uint8_t> expected = signalBytes(0, 59);
    // A chunk that never reads is delivered as 20 zeroed sectors, 20..39, and the rip goes on to
    // the end.
    std::fill(expected.begin() + 20 * kSectorBytes, expected.begin() + 40 * kSectorBytes, 0);
    EXPECT_TRUE(r.data == expected);
    EXPECT_GE(r.jitterErrors, 1);
}

TEST_F(LibraryTest, OutputFormatsAverageFramesDown) {
    uint8_t record[params::kSize];
    ASSERT_EQ(lib.getParameters(record), kOk);
    putLe32(record + params::kOutputFormat, MONO22050);
    ASSERT_EQ(lib.setParameters(record), kOk);
    RipResult r = ripAll(lib, 0, 49);
    ASSERT_EQ(r.data.size(), 50u * kSectorBytes / 4);
    // 50 sectors of 588 frames give 14700 output frames, so the last index is 14699. Each output
    // sample is the sum of two frames in both channels, divided by 4 in integer division.
    for (uint64_t f : {0ull, 1ull, 777ull, 50ull * 588 / 2 - 1}) {
        int32_t sum = 0;
        for (int k = 0; k < 2; ++k)
            sum += testing::signalSample(2 * f + k, 0) + testing::signalSample(2 * f + k, 1);
        // Output samples are 16-bit little-endian, low byte first.
        int16_t got = int16_t(uint16_t(r.data[2 * f] | r.data[2 * f + 1] << 8));
        EXPECT_EQ(got, sum / 4) << "frame " << f;
    }
}

} // namespace
} // namespace cdrip
