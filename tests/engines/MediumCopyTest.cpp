// The whole-medium copy: the start's refusals, the listing's order and rules, the tree it
// writes, the per-file move and the marker naming the listed drive.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "os/Seam.h"

#include <gtest/gtest.h>

using namespace jobs_test;

namespace {

// Test fixture for the whole-medium page, on top of the jobs fixture: `addMedium` builds the
// source drive, `openPage` fills the page, and `press` starts the job and runs it to its end.
class MediumCopy : public JobsFixture {
  protected:
    // Drive E: as a small damaged medium: files in the root and in folders, hidden and system
    // entries, mixed case.
    void addMedium() {
        // Drive E gets eight files: in the root, in nested folders, with hidden and system
        // attributes, and with mixed and non-ASCII case. C:\Rescue is the one target folder that
        // exists.
        files.addFile("E:\\Root.TXT", "root file")
            .addFile("E:\\Docs\\Report.DOC", patterned(1500, 2))
            .addFile("E:\\Docs\\notes.txt", "notes")
            .addFile("E:\\Docs\\Old\\ÄBC.txt", "kept case")
            .addFile("E:\\hidden.txt", "h", os::attr::Hidden | os::attr::Archive)
            .addFile("E:\\system.sys", "s", os::attr::System)
            .addFile("E:\\Secret\\inside.txt", "never listed")
            .addFile("E:\\Photos\\img.JPG", patterned(700, 3));
        // Each folder becomes hidden or system only after a file is placed inside it. Its contents
        // must then stay out of every listing, while hidden and system files in the root are
        // listed.
        files.setAttributes("E:\\Secret", os::attr::Directory | os::attr::Hidden);
        files.addFile("E:\\Sys\\boot.txt", "never listed");
        files.setAttributes("E:\\Sys", os::attr::Directory | os::attr::System);
        files.addFolder("C:\\Rescue");
    }
    // SpeedButton3 opens the whole-medium page. The filter offers two masks, the drive box chooses
    // E, and Edit2 takes the target folder as typed, with or without its trailing backslash.
    void openPage(const std::string& target) {
        open(form->SpeedButton3);
        form->FilterComboBox1->setFilter("All files|*.*|Texts|*.txt");
        form->DriveComboBox1->setDrive('E');
        form->Edit2->setText(target);
    }
    // Same as the fixture's `startAndFinish`: a refused click fails the test at once, and `finish`
    // waits for the worker and then runs what it posted.
    void press() {
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
    }
};

} // namespace

// Root files come first, then each folder in turn, depth first, and hidden or system folders are
// skipped. Names are lower-cased by ASCII letters only, so "ÄBC.txt" becomes "Äbc.txt".
TEST_F(MediumCopy, TheListingKeepsTheSearchOrderLowerCasesAToZAndSkipsHiddenAndSystemFolders) {
    addMedium();
    std::vector<std::string> lines;
    engines::ListFiles("E:\\", "*.*", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"e:\\root.txt", "e:\\hidden.txt", "e:\\system.sys",
                                               "e:\\docs\\report.doc", "e:\\docs\\notes.txt",
                                               "e:\\docs\\old\\Äbc.txt", "e:\\photos\\img.jpg"}));
    lines.clear();
    // A drive given without its backslash yields the same "e:\" prefix.
    engines::ListFiles("E:", "*.txt", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"e:\\root.txt", "e:\\hidden.txt", "e:\\docs\\notes.txt",
                                               "e:\\docs\\old\\Äbc.txt"}))
        << "the mask applies to files; every folder is still entered";
    lines.clear();
    engines::ListFiles("E:\\", "*.jpg;*.doc", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"e:\\docs\\report.doc", "e:\\photos\\img.jpg"}));
    lines.clear();
    // Within a folder, files are grouped by the first pattern they match. In docs, notes.txt
    // (*.txt) comes before report.doc (r*). root.txt matches all three patterns and still appears
    // once.
    engines::ListFiles("E:\\", "*.txt;r*;*.TXT", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"e:\\root.txt", "e:\\hidden.txt", "e:\\docs\\notes.txt",
                                               "e:\\docs\\report.doc", "e:\\docs\\old\\Äbc.txt"}))
        << "a file that matches several patterns is listed once";
    // `AddBackslash` appends only when the backslash is missing, and `IsDotDir` is true for
    // exactly "." and "..".
    EXPECT_EQ(engines::AddBackslash("E:"), "E:\\");
    EXPECT_EQ(engines::AddBackslash("E:\\"), "E:\\");
    EXPECT_TRUE(engines::IsDotDir(".") && engines::IsDotDir(".."));
    EXPECT_FALSE(engines::IsDotDir("...") || engines::IsDotDir(".a"));
}

// The stale 5000-byte report.doc is longer than its 1500-byte source. The equality check shows the
// target is cut to the source's length rather than written over in place, which would leave a
// 3500-byte tail.
TEST_F(MediumCopy, TheTreeIsCopiedBelowTheTargetFolderWithItsNamesLowerCased) {
    addMedium();
    files.addFile("C:\\Rescue\\docs\\report.doc", std::string(5000, 'z')); // longer: replaced whole
    openPage("C:\\Rescue\\");
    press();
    EXPECT_TRUE(texts().empty()) << texts().front();
    EXPECT_EQ(files.contents("C:\\Rescue\\root.txt"), "root file");
    EXPECT_EQ(files.contents("C:\\Rescue\\docs\\report.doc"), files.contents("E:\\Docs\\Report.DOC"));
    EXPECT_EQ(files.contents("C:\\Rescue\\docs\\old\\Äbc.txt"), "kept case");
    EXPECT_EQ(files.contents("C:\\Rescue\\hidden.txt"), "h");
    EXPECT_EQ(files.contents("C:\\Rescue\\system.sys"), "s");
    EXPECT_FALSE(files.has("C:\\Rescue\\secret\\inside.txt"));
    EXPECT_FALSE(files.has("C:\\Rescue\\sys\\boot.txt"));
    // Seven lines appear, matching the "*.*" listing. Afterwards the page still holds the last
    // file's lower-cased source, and its target keeps the typed "C:\Rescue" followed by the
    // lower-cased rest.
    EXPECT_EQ(form->CheckListBox1->count(), 7);
    EXPECT_EQ(form->Edit1->text(), "e:\\photos\\img.jpg") << "the last file in hand";
    EXPECT_EQ(form->Edit2->text(), "");
    EXPECT_EQ(engines::CopyJob.Target, "C:\\Rescue\\photos\\img.jpg");
    EXPECT_EQ(engines::CopyJob.Size, 700u);
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_TRUE(form->SpeedButton1->enabled());
    // The start writes a probe file "a" into the target folder and removes it before any copying.
    EXPECT_FALSE(files.has("C:\\Rescue\\a")) << "the probe is gone";
}

// A source whose copy holds filler is kept: its medium is the only one on which those blocks
// might still be read again.
TEST_F(MediumCopy, MoveDeletesEachWholeCopyOnlyAndTheMarkerNamesTheFirstListedFile) {
    // two.bin loses one byte at offset 10. Its copy's first 512 bytes come out zero-filled, and
    // with Move ticked the source must then be kept.
    files.addFile("E:\\one.bin", patterned(600))
        .addFile("E:\\d\\two.bin", patterned(900, 5))
        .addFile("E:\\z.txt", "");
    files.markUnreadable("E:\\d\\two.bin", 10, 1);
    files.addFolder("C:\\Rescue");
    openPage("C:\\Rescue\\");
    form->CheckBox1->setChecked(true);
    press();
    EXPECT_FALSE(files.has("E:\\one.bin"));
    EXPECT_TRUE(files.has("E:\\d\\two.bin")) << "its copy holds filler";
    EXPECT_FALSE(files.has("E:\\z.txt")) << "an empty file is copied to its end too";
    EXPECT_EQ(files.contents("C:\\Rescue\\z.txt"), "");
    EXPECT_EQ(files.contents("C:\\Rescue\\d\\two.bin").substr(0, 512), std::string(512, '\0'));
    // A copy holding filler sets the drive record's note to the error marker. `CopyJob.Source`
    // shows the first listed file, e:\one.bin.
    EXPECT_EQ(engines::DriveRec.Note, engines::ErrorMarker);
    EXPECT_EQ(engines::CopyJob.Source, "e:\\one.bin");
}

// Each target trips the earliest check it fails: empty, then no trailing backslash, then not
// writable. Every refusal leaves the list empty and the end-of-job watcher off. `clearRecords`
// before each case makes `texts()` hold only that case's messages.
TEST_F(MediumCopy, TheStartRefusesInItsOrder) {
    addMedium();
    struct Case {
        std::string target;
        int message;
    };
    const Case cases[] = {{"", lang::EnterTargetFolder},
                          {"C:\\Rescue", lang::FolderNeedsBackslash},
                          {"C:\\Nowhere\\", lang::FolderNotWritable}};
    for (const auto& c : cases) {
        backend.clearRecords();
        openPage(c.target);
        press();
        EXPECT_EQ(texts(), std::vector<std::string>{langText(c.message)}) << c.target;
        EXPECT_EQ(form->CheckListBox1->count(), 0);
        EXPECT_FALSE(form->Timer2->enabled());
    }
    backend.clearRecords();
    openPage("C:\\Rescue\\");
    // Only after a valid target is the drive's listing checked. An empty listing gives a single
    // NoFilesFound.
    form->DriveComboBox1->setDrive('A'); // a drive without files
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::NoFilesFound)});
}

// A file already named like the probe keeps its bytes, and the copy still runs. Once that file is
// read-only, the start refuses with FolderNotWritable and the file is still untouched.
TEST_F(MediumCopy, AnExistingFileNamedLikeTheProbeIsNeverLost) {
    addMedium();
    files.addFile("C:\\Rescue\\a", "precious");
    openPage("C:\\Rescue\\");
    press();
    EXPECT_EQ(files.contents("C:\\Rescue\\a"), "precious");
    EXPECT_TRUE(files.has("C:\\Rescue\\root.txt")) << "and the copy ran";

    backend.clearRecords();
    files.setReadOnly("C:\\Rescue\\a");
    openPage("C:\\Rescue\\");
    press();
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::FolderNotWritable)});
    EXPECT_EQ(files.contents("C:\\Rescue\\a"), "precious");
}

// The drive list holds the same record twice. Each copy brings one TargetMediumListed warning; the
// first is answered Yes and the second No. A No ends the start before any file is copied.
TEST_F(MediumCopy, EachListingOfTheTargetMediumWarnsAndNoAtEitherEndsTheStart) {
    addMedium();
    files.addFile(DrivePath, pages_test::recordsFile(std::vector<engines::TDriveRecord>{
                                 {"4660", "SYSTEM", ""}, {"99", "OTHER", ""}, {"4660", "SYSTEM", ""}}));
    openPage("C:\\Rescue\\");
    backend.answerMessages({vcl::mrYes, vcl::mrNo});
    press();
    EXPECT_EQ(texts(), std::vector<std::string>(2, langText(lang::TargetMediumListed)));
    EXPECT_FALSE(files.has("C:\\Rescue\\root.txt"));
}

// Pausing before the start and then pressing Stop ends the job early. The job list file stays
// empty, no source is deleted although Move is ticked, and the copy-files button works again.
TEST_F(MediumCopy, StopEndsTheListStoresNothingAndDeletesNoSource) {
    addMedium();
    openPage("C:\\Rescue\\");
    form->CheckBox1->setChecked(true);
    form->SpeedButton14->setEnabled(true);
    form->SpeedButton14->handleClick(); // paused from its first step
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    EXPECT_EQ(files.contents(JobPath), "") << "a whole-medium job is never stored";
    EXPECT_TRUE(files.has("E:\\Root.TXT"));
    EXPECT_FALSE(files.has("C:\\Rescue\\docs\\report.doc"));
    EXPECT_TRUE(form->SpeedButton1->enabled());
}

// Copied into a folder of its own medium, every file would be created anew, emptied, before it
// is read: the start refuses every such folder, by letter and by volume, before the probe writes.
TEST_F(MediumCopy, ATargetFolderOnTheMediumBeingCopiedIsRefusedAndNoByteOfItChanges) {
    // `medium` snapshots the whole fake tree plus the bytes of E's files, hidden folder included.
    // Comparing it before and after each refused start proves nothing on E changed.
    addMedium();
    files.addFolder("E:\\x");
    files.mapLetter('F', "E:\\");      // another letter of the whole volume
    files.mapLetter('G', "E:\\Docs");  // a letter for one of its folders
    const auto medium = [&] {
        std::string all = files.toString();
        for (const char* path : {"E:\\Root.TXT", "E:\\Docs\\Report.DOC", "E:\\Docs\\notes.txt",
                                 "E:\\Docs\\Old\\ÄBC.txt", "E:\\Photos\\img.JPG", "E:\\Secret\\inside.txt"})
            all += files.contents(path);
        return all;
    };
    const std::string before = medium();
    // The same medium is reached through different case, a forward slash, letter F (the whole
    // volume) and letter G (E:\Docs). Every one must be refused with TargetOnSourceMedium.
    for (const char* target : {"E:\\", "E:\\x\\", "e:\\docs\\", "E:/x\\", "F:\\", "F:\\x\\", "G:\\", "G:\\Old\\"}) {
        backend.clearRecords();
        openPage(target);
        press();
        EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TargetOnSourceMedium)}) << target;
        EXPECT_EQ(medium(), before) << target;
        EXPECT_EQ(form->CheckListBox1->count(), 0) << target;
        EXPECT_FALSE(form->Timer2->enabled()) << target;
    }
    // A folder of another volume is copied into.
    backend.clearRecords();
    openPage("C:\\Rescue\\");
    press();
    EXPECT_TRUE(texts().empty()) << texts().front();
    EXPECT_EQ(files.contents("C:\\Rescue\\root.txt"), "root file");
}

// A mask is a file pattern: with a folder part the files of one folder would be written below
// another.
TEST_F(MediumCopy, AMaskWithAFolderPartIsRefused) {
    addMedium();
    // A folder part is refused whether it uses a backslash or a slash, sits in a later pattern, or
    // is a drive prefix. In each case nothing is written under C:\Rescue, flat or nested.
    for (const char* mask : {"docs\\*.doc", "docs/*.doc", "*.txt;old\\*.txt", "E:*.txt"}) {
        backend.clearRecords();
        openPage("C:\\Rescue\\");
        form->FilterComboBox1->setFilter(std::string("Some files|") + mask);
        press();
        EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::MaskWithFolder)}) << mask;
        EXPECT_EQ(form->CheckListBox1->count(), 0) << mask;
        EXPECT_FALSE(files.has("C:\\Rescue\\report.doc")) << mask;
        EXPECT_FALSE(files.has("C:\\Rescue\\docs\\report.doc")) << mask;
    }
}

// The locked target file makes the write fail. The single error-type message is
// MediumCopyCannotGoOn, two carriage returns, then the I/O error text for that path.
TEST_F(MediumCopy, AFileThatCannotBeWrittenEndsTheJobWithItsMessageAndTheError) {
    addMedium();
    files.addFile("C:\\Rescue\\docs\\report.doc", "locked");
    files.setLocked("C:\\Rescue\\docs\\report.doc");
    openPage("C:\\Rescue\\");
    press();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0],
              langText(lang::MediumCopyCannotGoOn) + "\r\r" +
                  os::InOutError(os::io::SharingViolation, "C:\\Rescue\\docs\\report.doc").what());
    EXPECT_EQ(backend.messages().at(0).type, vcl::mtError);
    EXPECT_EQ(files.contents("C:\\Rescue\\root.txt"), "root file") << "the files before it stay";
    // Listing order decides the outcome: root.txt, listed before docs, is already copied, while
    // photos\img.jpg, listed after, is never reached.
    EXPECT_FALSE(files.has("C:\\Rescue\\photos\\img.jpg")) << "the files after it are not copied";
    EXPECT_FALSE(form->SpeedButton13->enabled()) << "the window stays running until Stop";
}

// A Move with patterns that overlap copies every file once and deletes each source once: the job
// ends by itself with every file below the target folder.
TEST_F(MediumCopy, AMoveWithOverlappingPatternsCopiesAndDeletesEveryFileOnce) {
    // Under "*.doc;r*", Report.DOC matches both patterns. No message and an enabled start button
    // show the job ended by itself: every source was copied once and deleted once.
    addMedium();
    const std::string report = files.contents("E:\\Docs\\Report.DOC");
    openPage("C:\\Rescue\\");
    form->FilterComboBox1->setFilter("Some|*.doc;r*");
    form->CheckBox1->setChecked(true);
    backend.clearRecords();
    press();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{}) << "the job stalled or failed";
    EXPECT_TRUE(form->SpeedButton13->enabled());
    EXPECT_EQ(files.contents("C:\\Rescue\\docs\\report.doc"), report);
    EXPECT_EQ(files.contents("C:\\Rescue\\root.txt"), "root file");
    EXPECT_FALSE(files.has("E:\\Docs\\Report.DOC") || files.has("E:\\Root.TXT"));
}
