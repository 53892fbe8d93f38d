// The sector page of the real main window: the grid by file system, write back with its
// refusals, saving a sector, and the drive information.
#include "PagesFixture.h"
#include "lang/Index.h"

#include "engines/Form2.h"
#include "engines/Sectors.h"
#include "shell/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pages_test;

namespace {

class SectorPageTest : public PagesFixture {
  protected:
    void SetUp() override {
        drivesFirst();
        PagesFixture::SetUp();
        open(form->SpeedButton7);
    }
    // Drives the window lists when it is built: C a FAT volume, E another of the same sector
    // size, G one of 2048-byte sectors, H a volume of a file system the page does not read.
    void drivesFirst() {
        volumes.addDrive('C').setIdentity(0x80000001u, "SYSTEM", "FAT").setGeometry(512, 4, 1000, 250);
        std::vector<std::byte> boot(512);
        for (std::size_t i = 0; i < boot.size(); ++i)
            boot[i] = static_cast<std::byte>(i * 7 + 3);
        boot[510] = std::byte{0x55}, boot[511] = std::byte{0xAA};
        volumes.drive('C').setBytes(0, boot);
        volumes.addDrive('E').setIdentity(0xE, "DATA", "FAT32").setGeometry(512, 8, 1000, 0);
        volumes.addDrive('G').setIdentity(0x6, "BIG", "NTFS").setGeometry(2048, 1, 1000, 0);
        volumes.addDrive('H').setIdentity(0x8, "OTHER", "UDF").setGeometry(512, 1, 1000, 0);
        extraTypes = {{'G', os::DriveType::Fixed}, {'H', os::DriveType::Fixed}};
    }
    void listExtraDrives() {
        for (auto [letter, type] : extraTypes)
            drives.types[letter] = type;
    }
    std::vector<std::byte> sector(char letter, std::uint64_t number, std::size_t size = 512) {
        return volumes.drive(letter).bytesAt(number * size, size);
    }
    // The grid's bytes, row by row, as far as the rows in use reach.
    std::vector<std::byte> grid(int rows) {
        std::vector<std::byte> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 16; ++c) {
                const std::string cell = form->StringGrid1->cell(c, r);
                EXPECT_EQ(cell.size(), 1u) << c << "," << r;
                out.push_back(cell.empty() ? std::byte{0} : static_cast<std::byte>(cell[0]));
            }
        return out;
    }
    // The number put into the field in one change, as a paste gives it.
    void show(int number) { ASSERT_TRUE(form->SpinEdit1->handleTextChanged(std::to_string(number))); }
    int writes() const {
        const auto log = volumes.log();
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [](const std::string& l) { return l.rfind("write", 0) == 0; }));
    }
    void writeBack() {
        backend.answerMessages({vcl::mrYes});
        ASSERT_TRUE(form->SpeedButton31->handleClick());
    }
    // The disk test of drive E from the damaged-media page; it fills the shared buffer with its
    // clusters. The sector page is left for it, as the user must.
    void testDriveE() {
        if (!dialog) dialog = app->CreateForm<shell::TForm2>(shell::form2Link(*form));
        open(form->SpeedButton5);
        backend.onModal("Form2", [this](vcl::TForm&) {
            dialog->DriveComboBox1->setDrive('E');
            ASSERT_TRUE(dialog->SpeedButton1->handleClick());
            ASSERT_TRUE(vcl::waitForWorkers());
            backend.pump();
            dialog->Close();
        });
        ASSERT_TRUE(form->SpeedButton26->handleClick());
        ASSERT_EQ(engines::SectorBuffer.size(), 8 * 512u) << "one cluster of E";
    }
    std::map<char, os::DriveType> extraTypes;
    engines::TForm2* dialog = nullptr;
};

// The page opens on drive C at sector 1; sector 0 is the boot sector, its signature in row 31.
TEST_F(SectorPageTest, FatSectorsShowIn32RowsAndTheBootSignatureEndsRow31) {
    EXPECT_EQ(form->StringGrid1->colCount(), 17);
    EXPECT_EQ(form->StringGrid1->rowCount(), 32);
    EXPECT_EQ(grid(32), sector('C', 1));
    show(0);
    EXPECT_EQ(grid(32), sector('C', 0));
    EXPECT_EQ(form->StringGrid1->cell(14, 31), "\x55");
    EXPECT_EQ(form->StringGrid1->cell(15, 31), "\xAA");
    EXPECT_EQ(form->StringGrid1->cell(16, 31), "") << "the 17th column stays empty";
    EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
}

TEST_F(SectorPageTest, RowsFollowTheFileSystem) {
    form->DriveComboBox1->setDrive('D'); // CDFS, 2048-byte sectors
    show(16);
    EXPECT_EQ(form->StringGrid1->rowCount(), 128);
    EXPECT_EQ(grid(128), sector('D', 16, 2048));
    EXPECT_EQ(engines::SectorLastRow, 127);

    form->DriveComboBox1->setDrive('E'); // FAT32
    show(3);
    EXPECT_EQ(form->StringGrid1->rowCount(), 32);
    EXPECT_EQ(grid(32), sector('E', 3));

    // Another file system: nothing is read; the grid shows the buffer as it was.
    listExtraDrives();
    form->DriveComboBox1->setDrive('H');
    const auto before = volumes.log().size();
    show(5);
    EXPECT_EQ(grid(32), sector('E', 3));
    const auto log = volumes.log();
    EXPECT_TRUE(
        std::none_of(log.begin() + before, log.end(), [](auto& l) { return l.rfind("read", 0) == 0; }));
}

// A sector is laid out and drawn once, not once a cell; cells that do not change tell nothing.
TEST_F(SectorPageTest, AShownSectorReachesTheGridsWindowAsOneChange) {
    const auto& grid = *form->StringGrid1;
    int before = backend.changes(grid, vcl::Property::Items);
    show(0);
    EXPECT_EQ(backend.changes(grid, vcl::Property::Items), before + 1);
    EXPECT_EQ(this->grid(32), sector('C', 0));
    volumes.drive('C').setBytes(3 * 512, sector('C', 0));
    before = backend.changes(grid, vcl::Property::Items);
    show(3);
    EXPECT_EQ(backend.changes(grid, vcl::Property::Items), before) << "sector 3 holds sector 0's bytes";
}

// A volume of 128 rows whose sectors are of 512 bytes: the buffer ends at row 31, the filling
// stops there with the run time's report, and the rows after it keep what they showed.
TEST_F(SectorPageTest, ABufferShorterThanTheRowsFillsWhatItHoldsAndReportsTheRest) {
    form->DriveComboBox1->setDrive('D'); // CDFS, 2048-byte sectors
    show(16);
    const auto before = sector('D', 16, 2048);
    volumes.addDrive('J').setIdentity(0x9, "DISC", "CDFS").setGeometry(512, 1, 1000, 0);
    drives.types['J'] = os::DriveType::Fixed;
    form->DriveComboBox1->setDrive('J');
    backend.clearRecords();
    const int changes = backend.changes(*form->StringGrid1, vcl::Property::Items);
    show(2);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Range check error"});
    EXPECT_EQ(backend.changes(*form->StringGrid1, vcl::Property::Items), changes + 1);
    auto expected = sector('J', 2);
    expected.insert(expected.end(), before.begin() + 512, before.end());
    EXPECT_EQ(grid(128), expected);
}

TEST_F(SectorPageTest, WriteBackUnchangedWritesTheSameBytes) {
    show(5);
    const auto read = sector('C', 5);
    volumes.drive('C').setBytes(5 * 512, std::vector<std::byte>(512, std::byte{0xEE}));
    writeBack();
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(sector('C', 5), read);
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_EQ(backend.messages()[0].text, langText(lang::WriteQuestion) + "\r\r" +
                                              langText(lang::WriteQuestionRisk) + "\r\r" +
                                              langText(lang::WriteQuestionConfirm));
    EXPECT_EQ(backend.messages()[0].type, vcl::mtConfirmation);
}

TEST_F(SectorPageTest, AnEditedCellLandsAtItsOffsetAndNoMeansNothingIsWritten) {
    show(6);
    const auto read = sector('C', 6);
    ASSERT_TRUE(form->StringGrid1->handleSelectCell(3, 2));
    ASSERT_TRUE(form->StringGrid1->handleCellEdited(3, 2, "Zq"));
    form->StringGrid1->handleKeyDown('A', {}); // the key handler cuts the cell to one character
    EXPECT_EQ(form->StringGrid1->cell(3, 2), "Z");
    backend.answerMessages({vcl::mrNo});
    ASSERT_TRUE(form->SpeedButton31->handleClick());
    EXPECT_EQ(writes(), 0);
    writeBack();
    auto wanted = read;
    wanted[2 * 16 + 3] = std::byte{'Z'};
    EXPECT_EQ(sector('C', 6), wanted);
}

// The write goes to the drive chosen now, at the number shown.
TEST_F(SectorPageTest, AChangedDriveTakesTheWrite) {
    show(7);
    const auto shown = sector('C', 7);
    form->DriveComboBox1->setDrive('E');
    writeBack();
    EXPECT_EQ(sector('E', 7), shown);
    EXPECT_EQ(sector('C', 7), shown);
}

TEST_F(SectorPageTest, ADriveOfAnotherSectorSizeIsNeverWritten) {
    show(7);
    listExtraDrives();
    form->DriveComboBox1->setDrive('G');
    const auto before = sector('G', 7, 2048);
    writeBack();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(sector('G', 7, 2048), before);
    EXPECT_EQ(messageTexts().back(), langText(lang::SectorSizeDiffers));
}

// An unreadable sector is reported, and the bytes of the sector shown before cannot be written
// in its place; neither can bytes of a volume the page does not read.
TEST_F(SectorPageTest, ASectorThatWasNotReadCannotBeWrittenBack) {
    show(8);
    volumes.drive('C').markUnreadable(9 * 512, 1);
    backend.clearRecords();
    show(9);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::SectorUnreadable)});
    writeBack();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(messageTexts().back(), langText(lang::SectorNotRead));

    listExtraDrives();
    show(8);
    form->DriveComboBox1->setDrive('H');
    show(4);
    writeBack();
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(messageTexts().back(), langText(lang::SectorNotRead));
}

// The disk test leaves its last cluster in the shared buffer. Back on the page (at sector 1
// again, so no change of the number reads it) the sector shown is read again: saving and writing
// back give that sector, nothing of the test's. A sector that cannot be read again then cannot be
// written back.
TEST_F(SectorPageTest, AfterTheDiskTestTheSectorShownIsReadAgainBeforeItIsUsed) {
    const auto first = sector('C', 1);
    testDriveE();
    backend.clearRecords();
    open(form->SpeedButton7);
    EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
    EXPECT_EQ(grid(32), first);
    backend.answerDialog({Dir + "\\sector.bin", std::nullopt});
    ASSERT_TRUE(form->SpeedButton29->handleClick());
    EXPECT_EQ(files.contents(Dir + "\\sector.bin"),
              std::string(reinterpret_cast<const char*>(first.data()), first.size()));
    writeBack();
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(sector('C', 1), first);
    EXPECT_EQ(messageTexts().size(), 1u) << messageTexts().back();

    testDriveE();
    volumes.drive('C').markUnreadable(512, 1);
    backend.clearRecords();
    open(form->SpeedButton7);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::SectorUnreadable)});
    writeBack();
    EXPECT_EQ(writes(), 1) << "none since";
    EXPECT_EQ(messageTexts().back(), langText(lang::SectorNotRead));
}

// The user confirmed a three-part warning: a write that the drive refuses must not pass as done.
TEST_F(SectorPageTest, AFailedWriteBackIsReported) {
    show(5);
    volumes.drive('C').refuseWrites();
    backend.clearRecords();
    writeBack();
    EXPECT_EQ(writes(), 1);
    const std::string question = langText(lang::WriteQuestion) + "\r\r" + langText(lang::WriteQuestionRisk) +
                                 "\r\r" + langText(lang::WriteQuestionConfirm);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{question, langText(lang::SectorWriteFailed)}));
}

// The arrows stop at the ends of the number's range instead of running over to the other end.
TEST_F(SectorPageTest, TheArrowsStayAtTheEndsOfTheRange) {
    struct Case {
        const char* text;
        int step;
        const char* wanted;
    };
    for (const Case& k : {Case{"2147483647", 1, "2147483647"}, Case{"-2147483648", -1, "-2147483648"},
                          Case{"2147483646", 1, "2147483647"}, Case{"-2147483647", -1, "-2147483648"}}) {
        SCOPED_TRACE(k.text);
        ASSERT_TRUE(form->SpinEdit1->handleTextChanged(k.text));
        ASSERT_TRUE(form->SpinEdit1->handleStep(k.step));
        EXPECT_EQ(form->SpinEdit1->text(), k.wanted);
    }
}

TEST_F(SectorPageTest, ACellWithNoOrMoreThanOneCharacterIsRefusedAtWriteBack) {
    for (const std::string text : {"", "ab"}) {
        SCOPED_TRACE(text);
        show(10);
        show(11);
        form->StringGrid1->setCell(5, 20, text);
        backend.clearRecords();
        writeBack();
        EXPECT_EQ(writes(), 0);
        EXPECT_EQ(messageTexts().back(), langText(lang::CellNotOneCharacter));
        EXPECT_EQ(form->StringGrid1->col(), 5);
        EXPECT_EQ(form->StringGrid1->row(), 20);
    }
}

TEST_F(SectorPageTest, ANegativeNumberIsAnErrorAndTheGridStays) {
    show(2);
    backend.clearRecords();
    show(-1);
    EXPECT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(grid(32), sector('C', 2));
}

TEST_F(SectorPageTest, SavingGivesExactlyOneSectorsBytes) {
    show(12);
    backend.answerDialog({Dir + "\\sector.bin", std::nullopt});
    ASSERT_TRUE(form->SpeedButton29->handleClick());
    ASSERT_EQ(backend.dialogs().size(), 1u);
    EXPECT_EQ(backend.dialogs()[0].title, langText(lang::SaveSectorTitle));
    EXPECT_EQ(form->SaveDialog1->title(), langText(lang::SaveDialogTitle));
    const auto bytes = sector('C', 12);
    EXPECT_EQ(files.contents(Dir + "\\sector.bin"),
              std::string(reinterpret_cast<const char*>(bytes.data()), 512));

    backend.answerDialog({"C:\\no such folder\\x.bin", std::nullopt});
    ASSERT_TRUE(form->SpeedButton29->handleClick());
    EXPECT_EQ(messageTexts().back(), langText(lang::CannotCreateFile));
}

TEST_F(SectorPageTest, DriveInformationOfTheDriveChosenNow) {
    form->DriveComboBox1->setDrive('E');
    ASSERT_TRUE(form->SpeedButton30->handleClick());
    const std::string wanted =
        langText(lang::InfoTitle) + "\r\r" + langText(lang::InfoTotalSize) + "0.00381 GB\r" +
        langText(lang::InfoFreeSpace) + "0 GB\r\r" + langText(lang::InfoSectors) + "8000\r" +
        langText(lang::InfoClusters) + "1000\r" + langText(lang::InfoBytesPerSector) + "512 b\r" +
        langText(lang::InfoBytesPerCluster) + "4096 b\r\r" + langText(lang::InfoVolumeLabel) + "DATA\r" +
        langText(lang::InfoSerialNumber) + "14\r" + langText(lang::InfoFileSystem) + "FAT32";
    EXPECT_EQ(messageTexts(), std::vector<std::string>{wanted});
}

TEST(GigabyteText, ThreeSignificantDigitsInTheGeneralFormat) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    for (const Case& k :
         {Case{0, "0"}, Case{1073741824, "1"}, Case{1457664, "0.00136"}, Case{536870912, "0.5"},
          Case{80026361856ull, "74.5"}, Case{1099511627776ull, "1.02E3"}, Case{5000, "4.66E-6"}}) {
        EXPECT_EQ(engines::GigabyteText(k.bytes), k.text) << k.bytes;
    }
}

} // namespace
