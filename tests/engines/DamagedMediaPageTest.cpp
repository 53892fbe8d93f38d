// The damaged-media page's handlers: show the selected record, save its note, delete it.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "engines/DamagedMedia.h"

#include <gtest/gtest.h>

using namespace jobs_test;

namespace {

// Each test fills the media file first and then opens the page, so the list and the captions come
// from the records stored at DrivePath.
class DamagedMediaPage : public JobsFixture {
  protected:
    // The order matters: the records file must exist before SpeedButton5 opens the page, because
    // the page builds CheckListBox1 from that file when it opens.
    void listMedia(const std::vector<engines::TDriveRecord>& records) {
        files.addFile(DrivePath, pages_test::recordsFile(records));
        open(form->SpeedButton5);
    }
    // Setting the item index alone does not refresh the labels, so the list is also passed to
    // form->posk. After this, the tests read Label4, Label5 and Edit1 for the chosen line.
    void select(int line) {
        form->CheckListBox1->setItemIndex(line);
        form->posk(form->CheckListBox1);
    }
};

// Record i gets serial "i", label "LABELi" and note "note i", for i from 1 to n. Two calls with
// the same n therefore build equal vectors, which the delete test relies on when it compares
// against numbered(3).
std::vector<engines::TDriveRecord> numbered(int n) {
    std::vector<engines::TDriveRecord> records;
    for (int i = 1; i <= n; ++i)
        records.push_back({std::to_string(i), "LABEL" + std::to_string(i), "note " + std::to_string(i)});
    return records;
}

} // namespace

TEST_F(DamagedMediaPage, AClickShowsTheLinesRecordAfterThePrefixes) {
    // 4294967295 is the largest 32-bit unsigned value, so the first serial has its top bit set; it
    // must still be shown digit for digit.
    listMedia({{"4294967295", "BIG", "top bit set"}, {"42", "DATA", "second"}});
    // Each line is the label followed by the serial in parentheses, in file order.
    EXPECT_EQ(form->CheckListBox1->items(), (std::vector<std::string>{"BIG(4294967295)", "DATA(42)"}));
    EXPECT_EQ(form->Label4->caption(), langText(lang::VolumeLabelPrefix) + "BIG")
        << "the first line is shown at once";
    ASSERT_TRUE(
        form->CheckListBox1->handleMouseDown(vcl::mbLeft, {}, 5, form->CheckListBox1->itemHeight() + 2));
    EXPECT_EQ(form->CheckListBox1->itemIndex(), 1);
    EXPECT_EQ(form->Label4->caption(), langText(lang::VolumeLabelPrefix) + "DATA");
    EXPECT_EQ(form->Label5->caption(), langText(lang::SerialNumberPrefix) + "42");
    EXPECT_EQ(form->Edit1->text(), "second");
}

// The labels are read back from fixed offsets: entry 86 is 14 characters long, 87 is 22.
TEST_F(DamagedMediaPage, SavingANoteRewritesOnlyThatRecordFromTheLabels) {
    auto records = numbered(3);
    records[2].Serial = "2147483648";
    listMedia(records);
    // The prefixes are set after the page opened, so only the captions written from now on use
    // these exact lengths. The save has to strip exactly 14 and 22 characters to get LABEL3 and
    // the serial back.
    app::LangTexts[lang::VolumeLabelPrefix] = std::string(14, 'L');
    app::LangTexts[lang::SerialNumberPrefix] = std::string(22, 'S');
    select(2);
    ASSERT_EQ(form->Label5->caption(), std::string(22, 'S') + "2147483648");
    // A 300-character note is longer than a record holds; the saved note is cut to its first 255
    // characters.
    form->Edit1->setText(std::string(300, 'n'));
    ASSERT_TRUE(form->SpeedButton24->handleClick());
    auto after = listedMedia();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], records[0]);
    EXPECT_EQ(after[1], records[1]);
    EXPECT_EQ(after[2], (engines::TDriveRecord{"2147483648", "LABEL3", std::string(255, 'n')}));
}

TEST_F(DamagedMediaPage, DeleteKeepsTheOrderOfTheOthersAndListsTheFileAgain) {
    listMedia(numbered(3));
    select(1);
    ASSERT_TRUE(form->SpeedButton25->handleClick());
    auto after = listedMedia();
    // Deleting the middle record closes the gap without reordering: records 1 and 3 stay in that
    // order, in the file and in the list.
    EXPECT_EQ(after, (std::vector<engines::TDriveRecord>{numbered(3)[0], numbered(3)[2]}));
    EXPECT_EQ(form->CheckListBox1->items(), (std::vector<std::string>{"LABEL1(1)", "LABEL3(3)"}));

    select(0);
    ASSERT_TRUE(form->SpeedButton25->handleClick());
    select(0);
    ASSERT_TRUE(form->SpeedButton25->handleClick());
    // The file is kept, not removed, once its last record is deleted.
    EXPECT_EQ(files.contents(DrivePath), "") << "the last one leaves an empty file";
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    // None of the three deletes raised a message box or call that the test did not expect.
    EXPECT_TRUE(backend.unexpected().empty());
}

TEST_F(DamagedMediaPage, DeletingFromMoreThanFiftyRecordsIsRefusedAndChangesNothing) {
    listMedia(numbered(50));
    select(49);
    ASSERT_TRUE(form->SpeedButton25->handleClick());
    // Fifty records is still within the limit, so a delete goes through and leaves 49.
    EXPECT_EQ(listedMedia().size(), 49u) << "fifty can still be deleted from";

    // The file is rewritten with 51 records and the page is reopened, so the list matches the file
    // that the delete will check.
    files.addFile(DrivePath, pages_test::recordsFile(numbered(51)));
    open(form->SpeedButton5);
    select(3);
    const std::string before = files.contents(DrivePath);
    // Clearing the backend's records leaves only the refusal in texts().
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton25->handleClick());
    // With 51 records the delete is refused, and the only message is the too-many-records text.
    EXPECT_EQ(texts(), std::vector<std::string>{langText(lang::TooManyRecordsToDelete)});
    EXPECT_EQ(files.contents(DrivePath), before);
}

// An empty list still gets the page's own click, never the one the finish-copying page left.
TEST_F(DamagedMediaPage, AnEmptyListShowsNothingAndKeepsThePagesOwnClick) {
    open(form->SpeedButton4); // the job list binds its own click to the list
    listMedia({});
    EXPECT_EQ(form->CheckListBox1->count(), 0);
    EXPECT_EQ(form->CheckListBox1->itemIndex(), -1);
    // A record arrives while the page is open (the disk test adds one, say).
    files.addFile(DrivePath, pages_test::recordsFile(std::vector<engines::TDriveRecord>{{"7", "NEW", "n"}}));
    // The line is added to the list directly and the page is not reopened, so the click below must
    // use the damaged-media page's own handler. That handler reads the record from the file.
    form->CheckListBox1->addItem("NEW(7)");
    // y = 2 lies inside the first line, index 0.
    ASSERT_TRUE(form->CheckListBox1->handleMouseDown(vcl::mbLeft, {}, 5, 2));
    EXPECT_EQ(form->Label4->caption(), langText(lang::VolumeLabelPrefix) + "NEW");
    EXPECT_EQ(form->Label5->caption(), langText(lang::SerialNumberPrefix) + "7");
    EXPECT_EQ(form->Edit1->text(), "n");
}
