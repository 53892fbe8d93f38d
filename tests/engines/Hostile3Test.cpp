// The medium offered as damaged at a job's end, when the user changes the medium under the
// source's letter while the job still waits on a box before its end steps.

#include "JobsFixture.h"

#include "app/Program.h"
#include "lang/Index.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

using namespace pages_test;
using jobs_test::patterned;

namespace {

class Hostile3 : public JobImageFixture {
  protected:
    void TearDown() override {
        backend.onMessageBox = nullptr;
        JobImageFixture::TearDown();
    }
};

// A move whose source had unreadable blocks keeps its source and says so in a box that the
// worker waits on before its end steps. A user who, at that box, takes the damaged medium out
// and puts another one in under E: is then offered the medium the job read, not the new one:
// the new one never gave an unreadable block.
TEST_F(Hostile3, AMediumChangedAtTheKeptSourcesBoxIsNotTheOneOffered) {
    for (const bool wholeMedium : {false, true}) {
        SCOPED_TRACE(wholeMedium ? "the whole-medium page" : "the copy-files page");
        volumes.drive('E').setIdentity(0x5678, "DATA", "FAT32");
        files.addFile("E:\\src.bin", patterned(4096, 12));
        files.markUnreadable("E:\\src.bin", 1024, 10);
        files.addFile(DrivePath, "");
        bool swapped = false;
        backend.onMessageBox = [&](const std::string& text) {
            // The first box is the kept-sources one, while the worker waits on it.
            if (swapped) return;
            swapped = true;
            volumes.drive('E').setIdentity(0x7777, "OTHER", "FAT32");
        };
        if (wholeMedium)
            wholeMediumPage("C:\\out\\", true);
        else
            copyPage("E:\\src.bin", "C:\\out\\dst.bin", true);
        backend.answerMessages({vcl::mrOk}); // the sources kept
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
        ASSERT_TRUE(swapped) << "the worker waited on a box";
        ASSERT_TRUE(files.fileExists("E:\\src.bin")) << "the source is kept";
        backend.onMessageBox = nullptr;
        backend.answerMessages({vcl::mrYes}); // add the medium to the list
        backend.tick(*form->Timer2);
        const auto media = jobs_test::recordsIn<engines::TDriveRecord>(files.contents(DrivePath));
        ASSERT_EQ(media.size(), 1u) << ::testing::PrintToString(messageTexts());
        EXPECT_EQ(media[0].Serial, std::to_string(0x5678)) << "the medium the job read";
        EXPECT_EQ(media[0].VolumeLabel, "DATA");
        files.deleteFile("E:\\src.bin");
        files.deleteFile("C:\\out\\src.bin");
        files.deleteFile("C:\\out\\dst.bin");
    }
}

} // namespace
