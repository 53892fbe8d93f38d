// The single-file start's checks, in their order, with their messages; and the mends of the
// start: sources of 2 GiB or more, targets without a drive letter.
#include "JobsFixture.h"
#include "lang/Index.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace jobs_test;

namespace {

// A source that claims a size the in-memory files cannot hold.
class HugeFile : public os::File {
  public:
    explicit HugeFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const override { return path_; }
    // Reports 2^31 = 2147483648 bytes, exactly 2 GiB, the smallest size the start must refuse.
    // Reads yield zero bytes and writes are dropped, so the test never needs that much memory.
    uint64_t size() override { return std::uint64_t{1} << 31; }
    uint64_t position() override { return 0; }
    void seek(uint64_t) override {}
    std::optional<size_t> tryRead(std::span<std::byte>) override { return 0; }
    void write(std::span<const std::byte>) override {}
    void truncate() override {}
    bool flush() override { return true; }
    bool close() override { return true; }

  private:
    std::string path_;
};

class StartChecks : public JobsFixture {
  protected:
    // An ASSERT inside this void helper only returns from press, so a test calling it goes on
    // after a click that was not handled.
    void press() {
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
    }
};

} // namespace

TEST_F(StartChecks, SourceAndTargetEqualInAnyCaseAreRefusedFirst) {
    // Two empty names are equal too, and they get only the same-name message, so this check comes
    // before any check that the source exists.
    for (auto [source, target] : {std::pair{"E:\\a.txt", "e:\\A.TXT"}, std::pair{"", ""}}) {
        backend.clearRecords();
        fillCopyPage(source, target);
        press();
        EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::SameSourceAndTarget)}) << source;
        // at(0) throws rather than reading past the end when no message was shown.
        EXPECT_EQ(backend.messages().at(0).type, vcl::mtInformation);
    }
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

// Names that the system takes for one file: its case folding beyond A to Z, its full paths,
// short names, and another letter of the same folder (where only the file's identity tells).
// A Yes to "the target exists" would empty the source before it is read.
TEST_F(StartChecks, EveryPairThatNamesOneFileIsRefusedAndTheSourceKeepsItsBytes) {
    const std::string data = patterned(3000);
    files.addFile("E:\\Čaj.txt", data).addFile("E:\\a.txt", data).addFile("E:\\Docs\\Longfilename.txt", data);
    files.setShortName("E:\\Docs\\Longfilename.txt", "LONGFI~1.TXT");
    // F: reaches the same folder as E:, so F:\a.txt and E:\a.txt differ in text but are one file.
    files.mapLetter('F', "E:\\");
    // The relative target longfi~1.txt resolves against this folder to the short name of
    // E:\Docs\Longfilename.txt.
    files.setCurrentDirectory("E:\\Docs");
    struct Case {
        const char* source;
        const char* target;
    } cases[] = {
        {"E:\\Čaj.txt", "e:\\čaj.txt"},
        {"E:\\a.txt", "E:\\.\\a.txt"},
        {"E:\\a.txt", "E:/a.txt"},
        {"E:\\a.txt", "E:\\Docs\\..\\A.TXT"},
        {"E:\\Docs\\Longfilename.txt", "E:\\DOCS\\LONGFI~1.TXT"},
        {"E:\\Docs\\Longfilename.txt", "longfi~1.txt"},
        {"E:\\a.txt", "F:\\a.txt"},
    };
    for (const auto& c : cases) {
        backend.clearRecords();
        // Yes is queued ahead, so a pair that slipped past the refusal would go on to overwrite
        // the target, and the check on the source's bytes below would fail.
        backend.answerMessages({vcl::mrYes});
        fillCopyPage(c.source, c.target);
        press();
        EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::SameSourceAndTarget)})
            << c.source << " / " << c.target;
        EXPECT_EQ(files.contents(c.source), data) << c.target;
        EXPECT_FALSE(form->Timer2->enabled()) << c.target;
    }
    // Two files that only look alike are still copied.
    backend.clearRecords();
    // The folder must exist for the copy to start. The same name on C: is another file, so it is
    // copied and no message is shown.
    files.addFolder("C:\\Docs");
    fillCopyPage("E:\\Docs\\Longfilename.txt", "C:\\Docs\\Longfilename.txt");
    press();
    EXPECT_TRUE(texts().empty()) << texts().front();
    EXPECT_EQ(files.contents("C:\\Docs\\Longfilename.txt"), data);
}

// Both questions are still asked, but a start that then refuses leaves the existing target as it
// was: it is emptied only once every check has passed.
TEST_F(StartChecks, AMissingSourceStillAsksForTheTargetAndYesLeavesItAsItWas) {
    files.addFile("C:\\out.bin", "old contents");
    fillCopyPage("E:\\gone.bin", "C:\\out.bin");
    // OK answers the missing-source error and Yes answers the target question, in that order.
    backend.answerMessages({vcl::mrOk, vcl::mrYes});
    press();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{langText(lang::SourceMissing), langText(lang::TargetExists)}));
    EXPECT_EQ(backend.messages().at(0).type, vcl::mtError);
    EXPECT_EQ(files.contents("C:\\out.bin"), "old contents") << "the refused start changed nothing";
    EXPECT_FALSE(form->SpeedButton14->enabled()) << "nothing started";
}

TEST_F(StartChecks, NoToAnExistingTargetLeavesItAndStartsNothing) {
    files.addFile("E:\\src.bin", "source").addFile("C:\\out.bin", "keep me");
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    backend.answerMessages({vcl::mrNo});
    press();
    EXPECT_EQ(files.contents("C:\\out.bin"), "keep me");
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_FALSE(form->Timer2->enabled());
}

TEST_F(StartChecks, FreeSpaceEqualToTheSizeIsEnoughAndOneByteLessIsNot) {
    const std::string data = patterned(5000);
    files.addFile("E:\\src.bin", data);
    // The source has 5000 bytes, so 4999 free bytes is one byte short and 5000 is just enough.
    for (auto [free, starts] :
         {std::pair{std::uint64_t{4999}, false}, std::pair{std::uint64_t{5000}, true}}) {
        backend.clearRecords();
        // C: gets 1 MiB in all and the case's free bytes, and is set anew before each press.
        volumes.drive('C').setSpaceInBytes(1 << 20, free);
        fillCopyPage("E:\\src.bin", "c:\\out.bin");
        press();
        if (starts) {
            EXPECT_TRUE(texts().empty());
            EXPECT_EQ(files.contents("c:\\out.bin"), data);
        } else {
            EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::NotEnoughSpace)});
            EXPECT_FALSE(files.has("c:\\out.bin"));
        }
    }
}

TEST_F(StartChecks, ADriveWithoutSpaceFiguresCountsAsFull) {
    files.addFile("E:\\src.bin", "x");
    // Q: is not among the volumes, so it has no space figures, and the start treats it as having
    // no room.
    fillCopyPage("E:\\src.bin", "Q:\\out.bin");
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::NotEnoughSpace)});
}

// A network target is measured on its share, a relative one on the current folder's volume.
TEST_F(StartChecks, ATargetWithoutADriveLetterIsMeasuredOnItsVolumesRoot) {
    // A share root always ends with a backslash, even when the path stops at the share name.
    EXPECT_EQ(engines::VolumeRootOf("\\\\server\\share\\dir\\f.bin"), "\\\\server\\share\\");
    EXPECT_EQ(engines::VolumeRootOf("\\\\server\\share"), "\\\\server\\share\\");
    // The drive letter comes back in upper case.
    EXPECT_EQ(engines::VolumeRootOf("d:\\x"), "D:\\");
    files.setCurrentDirectory("E:\\");
    EXPECT_EQ(engines::VolumeRootOf("out.bin"), "E:\\");
    // Relative and empty paths both take the root of the current folder.
    EXPECT_EQ(engines::VolumeRootOf(""), "E:\\");

    files.addFile("C:\\src.bin", "abc");
    // The source "abc" has 3 bytes and E: has 2 free, so the relative target out.bin is refused on
    // E:.
    volumes.drive('E').setSpaceInBytes(1 << 20, 2);
    fillCopyPage("C:\\src.bin", "out.bin");
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::NotEnoughSpace)}) << "E: has 2 bytes free";
}

TEST_F(StartChecks, ASourceOf2GiBOrMoreIsRefusedBeforeAnythingStarts) {
    // The empty file makes the path exist. The hook then swaps what opens there for a HugeFile.
    files.addFile("E:\\huge.bin", "");
    // The one path opens as a file of 2 GiB.
    HookedFiles wrapping(files);
    wrapping.hookedPath = "E:\\huge.bin";
    wrapping.openHook = [](std::unique_ptr<os::File>) -> std::unique_ptr<os::File> {
        return std::make_unique<HugeFile>("E:\\huge.bin");
    };
    os::Scoped<os::Files> scoped(wrapping);
    // With 1 TiB free, space cannot be the reason for the refusal, so only the size check is left.
    volumes.drive('C').setSpaceInBytes(std::uint64_t{1} << 40, std::uint64_t{1} << 40);
    fillCopyPage("E:\\huge.bin", "C:\\out.bin");
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::SourceTooLarge)});
    EXPECT_EQ(backend.messages().at(0).type, vcl::mtError);
    EXPECT_FALSE(files.has("C:\\out.bin"));
    EXPECT_TRUE(form->SpeedButton13->enabled());
}

TEST_F(StartChecks, AListedTargetMediumWarnsOnceAndNoEndsTheStart) {
    files.addFile("E:\\src.bin", "data");
    // C: has the serial 0x1234; two records list it.
    files.addFile(DrivePath, pages_test::recordsFile(std::vector<engines::TDriveRecord>{
                                 {"4660", "SYSTEM", ""}, {"4660", "SYSTEM", "again"}}));
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    backend.answerMessages({vcl::mrNo});
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TargetMediumListed)});
    EXPECT_EQ(backend.messages().at(0).type, vcl::mtWarning);
    EXPECT_FALSE(files.has("C:\\out.bin"));

    // The page is still filled from the first press, so the second press retries the same copy.
    backend.clearRecords();
    backend.answerMessages({vcl::mrYes});
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TargetMediumListed)})
        << "Yes reads no further";
    EXPECT_EQ(files.contents("C:\\out.bin"), "data");
}

TEST_F(StartChecks, AVolumeWithoutSerialMatchesOnlyTheRecordZero) {
    files.addFile("E:\\src.bin", "data");
    files.addFile(DrivePath, pages_test::recordsFile(std::vector<engines::TDriveRecord>{{"0", "", ""}}));
    fillCopyPage("E:\\src.bin", "Q:\\out.bin");
    // Q: has space figures but no volume information, so it has no serial and matches only the
    // record "0".
    volumes.addDrive('Q').setSpaceInBytes(1 << 20, 1 << 20); // space, but no volume information
    backend.answerMessages({vcl::mrNo});
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TargetMediumListed)});
}

TEST_F(StartChecks, TheStartShowsTheSizeAndStampsANewJob) {
    // 3 * 1048576 / 2 = 1572864 bytes, which is 1.5 MiB, shown as "1,50 Mb".
    files.addFile("E:\\src.bin", patterned(3 * 1048576 / 2));
    fillCopyPage("E:\\src.bin", "C:\\out.bin");
    // The whole part 46100 is the date and the fraction 0.75 is the time of day. The job stores
    // them apart as StartDate and StartTime.
    clock.time = 46100.75;
    press();
    EXPECT_EQ(form->Label4->caption(), langText(lang::SourceSize) + "1,50 Mb") << "the user's decimal comma";
    EXPECT_EQ(engines::CopyJob.StartDate, 46100.0);
    EXPECT_EQ(engines::CopyJob.StartTime, 0.75);
    EXPECT_TRUE(form->Timer2->enabled());
}

TEST(Megabytes, TwoSignificantDigitsTwoDecimalsScientificFromAHundred) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // The value is rounded to two significant digits and then shown with two decimals. For
    // example, 3.333 MiB gives "3.30" and 12.333 MiB gives "12.00". From 100 MiB up it is written
    // in scientific form without trailing zeros, so 150 gives "1.5E02", 100 gives "1E02", and 2047
    // rounds to "2E03".
    const Case cases[] = {
        {0, "0.00"},
        {1048576, "1.00"},
        {1572864, "1.50"},
        {3 * 1048576 + 1048576 / 3, "3.30"},
        {12 * 1048576 + 1048576 / 3, "12.00"},
        {524288, "0.50"},
        {150 * 1048576ull, "1.5E02"},
        {100 * 1048576ull, "1E02"},
        {2047 * 1048576ull, "2E03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engines::FormatMegabytes(c.bytes, '.'), c.text) << c.bytes;
        // The same cases, with the decimal separator taken from the argument.
        std::string comma = c.text;
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(engines::FormatMegabytes(c.bytes, ','), comma) << c.bytes;
    }
}
