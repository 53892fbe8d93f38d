// Drive, filter and directory controls over the fake drives, volumes and files.
#include "Shown.h"
#include "os/Seam.h"
#include "os/fake/FakeSystem.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vcl;
using os::DriveType;
using vcl::headless::Session;
namespace hl = vcl::headless;

namespace {

// Members are built before the constructor body runs, so the session and the shown form exist
// before the drives, volumes and folders are filled in; each test's controls are made afterwards
// and see the filled fake.
class FileCtrlsTest : public ::testing::Test {
  protected:
    FileCtrlsTest() {
        types.setType('A', DriveType::Removable)
            .setType('C', DriveType::Fixed)
            .setType('D', DriveType::CdRom)
            .setType('E', DriveType::CdRom)
            .setType('N', DriveType::Remote);
        volumes.addDrive('C').setIdentity(42, "SYSTEM", "NTFS");
        volumes.addDrive('D').setIdentity(7, "Audio CD", "CDFS");
        // E is a CD drive with no medium: its entry has no brackets, as in "e: ".
        volumes.addDrive('E').removeMedium();
        // An empty label still gets brackets: "n: []".
        volumes.addDrive('N').setIdentity(9, "", "NTFS");
        files.addFolder("C:\\prog").addFolder("C:\\data\\sub");
        // The current directory is on C, the drive a new drive box chooses.
        files.setCurrentDirectory("C:\\prog");
        types.addFolder("C:\\prog").addFolder("C:\\data\\sub").addFolder("C:\\data\\two");
    }

    os::fake::FakeSystem system;
    os::fake::FakeDrives& types = system.drives;
    os::fake::FakeDriveSet& volumes = system.driveSet;
    os::fake::FakeFiles& files = system.files;
    Session s;
    TForm* form = shown(Application->CreateForm<TForm>("Form1"));
};

TEST_F(FileCtrlsTest, DriveBoxEntries) {
    struct Case {
        TTextCase textCase;
        std::vector<std::string> entries;
    } cases[] = {
        {tcLowerCase, {"a:", "c: [SYSTEM]", "d: [Audio CD]", "e: ", "n: []"}},
        {tcUpperCase, {"A:", "C: [SYSTEM]", "D: [AUDIO CD]", "E: ", "N: []"}},
    };
    for (const auto& c : cases) {
        auto* box = new TDriveComboBox(form, "DriveComboBox1");
        box->setTextCase(c.textCase);
        // The case applies to the whole entry, label included, so "Audio CD" becomes "AUDIO CD" in
        // upper case; the floppy lists without brackets, and a failure prints the fakes' state.
        EXPECT_EQ(box->items(), c.entries) << types.toString() << volumes.toString();
        EXPECT_EQ(box->drive(), c.textCase == tcUpperCase ? 'C' : 'c'); // the current directory's drive
        // C is the second entry listed, so the text is entry 1.
        EXPECT_EQ(box->text(), c.entries[1]);
        delete box;
    }
    // The floppy is never asked for its label.
    for (const auto& line : volumes.log())
        EXPECT_EQ(line.find("A:"), std::string::npos) << line;
}

// Each type query costs the system a trip to its mount manager: the listing asks the type of the
// drives that are there, not of all 26 letters.
TEST_F(FileCtrlsTest, DriveBoxAsksTheTypeOfThePresentDrivesOnly) {
    // Records each root asked for, then answers from the fake as usual.
    struct Counting : os::fake::FakeDrives {
        std::vector<std::string> asked;
        DriveType driveType(const std::string& root) override {
            asked.push_back(root);
            return FakeDrives::driveType(root);
        }
    } counting;
    counting.setType('C', DriveType::Fixed).setType('D', DriveType::CdRom).setType('Z', DriveType::Fixed);
    // While installed is in scope, the box reads drive types from counting instead of the
    // fixture's fake, as the three listed drives show.
    os::Scoped<os::Drives> installed(counting);
    auto* box = new TDriveComboBox(form, "DriveComboBox1");
    // Z has no volume in the fixture's set, so it lists like a drive without a medium: "z: ".
    EXPECT_EQ(box->items(), (std::vector<std::string>{"c: [SYSTEM]", "d: [Audio CD]", "z: "}));
    // Each present drive is asked once, in letter order, by its root such as C:\.
    EXPECT_EQ(counting.asked, (std::vector<std::string>{"C:\\", "D:\\", "Z:\\"}));
    delete box;
}

// The list is made when it is first needed, not with the control: a drive box on a page or a
// form not yet shown costs the start-up no drive query. It then shows the drives and labels of
// that moment, and chooses the drive that was current when the box was created.
TEST_F(FileCtrlsTest, DriveBoxListsWhenFirstNeeded) {
    struct Counting : os::fake::FakeDrives {
        int asked = 0;
        DriveType driveType(const std::string& root) override {
            ++asked;
            return FakeDrives::driveType(root);
        }
    } counting;
    counting.setType('C', DriveType::Fixed).setType('D', DriveType::CdRom);
    os::Scoped<os::Drives> installed(counting);
    // Each row reads the box in a different way, and each of these reads must be the first need
    // that builds the list.
    struct Case {
        const char* what;
        std::function<std::string(TDriveComboBox&)> read;
        std::string expected;
    } cases[] = {
        {"drive", [](TDriveComboBox& b) { return std::string(1, b.drive()); }, "c"},
        {"text", [](TDriveComboBox& b) { return b.text(); }, "c: [SYSTEM]"},
        {"entries", [](TDriveComboBox& b) { return b.items().at(1); }, "d: [DATA]"},
        {"index", [](TDriveComboBox& b) { return std::to_string(b.itemIndex()); }, "0"},
        {"window made", [&](TDriveComboBox& b) { s.backend.pump(); return b.peer() ? b.items().at(1) : ""; },
         "d: [DATA]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on each row, since the row itself moves the current directory and relabels D.
        files.setCurrentDirectory("C:\\prog");
        volumes.drive('D').setIdentity(7, "Audio CD", "CDFS");
        counting.asked = 0;
        auto* box = new TDriveComboBox(form, "DriveComboBox1");
        // Creating the box asks nothing.
        EXPECT_EQ(counting.asked, 0);
        ASSERT_TRUE(files.setCurrentDirectory("D:\\"));
        // Both changes come after creation: the list shows the new label DATA, while the chosen
        // drive stays c, the drive that was current at creation.
        volumes.drive('D').setIdentity(8, "DATA", "CDFS");
        EXPECT_EQ(c.read(*box), c.expected);
        // Two queries, one for each present drive, C and D.
        EXPECT_EQ(counting.asked, 2);
        EXPECT_EQ(box->drive(), 'c');
        delete box;
    }
}

TEST_F(FileCtrlsTest, DriveBoxSetDriveChoosesAndReports) {
    auto* box = new TDriveComboBox(form, "DriveComboBox1");
    box->setTextCase(tcUpperCase);
    int changes = 0;
    box->OnChange = [&](TObject*) { ++changes; };
    // A lower-case letter finds D, and "D: [AUDIO CD]" from position 4 for 8 characters is "AUDIO
    // CD".
    box->setDrive('d');
    EXPECT_EQ(box->drive(), 'D');
    EXPECT_EQ(box->text().substr(4, 8), "AUDIO CD");
    box->setDrive('Q'); // not listed
    EXPECT_EQ(box->drive(), 'D');
    // Only the choice of D counted; the refused Q fired no OnChange.
    EXPECT_EQ(changes, 1);
    // A choice made in the list, as a user would make it, also fires OnChange; entry 0 is A.
    hl::choose(*box, 0);
    EXPECT_EQ(box->drive(), 'A');
    EXPECT_EQ(changes, 2);
    // The list follows a medium that changed in the meantime.
    volumes.drive('D').setIdentity(8, "DATA", "CDFS");
    // Setting D again reads the new label into the list.
    box->setDrive('D');
    EXPECT_EQ(box->text(), "D: [DATA]");
}

TEST_F(FileCtrlsTest, DriveBoxMovesItsDirectoryList) {
    auto* box = new TDriveComboBox(form, "DriveComboBox1");
    auto* dirs = new TDirectoryListBox(form, "DirectoryListBox1");
    // Linking makes a drive change move the directory list to that drive's root.
    box->setDirList(dirs);
    box->setDrive('A');
    EXPECT_EQ(dirs->directory(), "A:\\");
}

// Entries alternate text and mask; a trailing text without a mask gets an empty mask, and an empty
// filter gives no entries, with mask() falling back to "*.*".
TEST_F(FileCtrlsTest, FilterIsParsedIntoEntries) {
    struct Case {
        const char* filter;
        std::vector<std::string> texts, masks;
    } cases[] = {
        {"All files (*.*)|*.*", {"All files (*.*)"}, {"*.*"}},
        {"Images (*.ima)|*.ima|CD images (*.iso)|*.iso", {"Images (*.ima)", "CD images (*.iso)"}, {"*.ima", "*.iso"}},
        {"Text|*.txt;*.doc|Odd", {"Text", "Odd"}, {"*.txt;*.doc", ""}},
        {"", {}, {}},
    };
    auto* box = new TFilterComboBox(form, "FilterComboBox1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        box->setFilter(c.filter);
        EXPECT_EQ(box->items(), c.texts);
        EXPECT_EQ(box->masks(), c.masks);
        EXPECT_EQ(box->mask(), c.masks.empty() ? "*.*" : c.masks[0]);
    }
    box->setFilter("Images (*.ima)|*.ima|CD images (*.iso)|*.iso");
    int changes = 0;
    // Attached after the last setFilter, so only the choice below is counted.
    box->OnChange = [&](TObject*) { ++changes; };
    hl::choose(*box, 1);
    EXPECT_EQ(box->mask(), "*.iso");
    EXPECT_EQ(changes, 1);
}

TEST_F(FileCtrlsTest, DirectoryOutlineMakesItsDirectoryCurrent) {
    auto* outline = new TDirectoryOutline(form, "DirectoryOutline1");
    // Setting the outline's directory also makes it the fake's current directory.
    outline->setDirectory("C:\\");
    EXPECT_EQ(files.currentDirectory(), "C:\\");
    EXPECT_EQ(outline->directory(), "C:\\");
    outline->setDirectory("C:\\data\\");
    // A trailing backslash is dropped, except on a drive root such as C:\.
    EXPECT_EQ(files.currentDirectory(), "C:\\data");
    // A missing folder throws and leaves both the current directory and the outline where they
    // were.
    EXPECT_THROW(outline->setDirectory("C:\\missing"), os::InOutError);
    EXPECT_EQ(files.currentDirectory(), "C:\\data");
    EXPECT_EQ(outline->directory(), "C:\\data");
}

TEST_F(FileCtrlsTest, DirectoryListShowsThePathAndSubfoldersAndLeavesTheCurrentDirectory) {
    auto* list = new TDirectoryListBox(form, "DirectoryListBox1");
    // A new list starts at the current directory.
    EXPECT_EQ(list->directory(), "C:\\prog");
    list->setDirectory("C:\\data");
    EXPECT_EQ(list->items(), (std::vector<std::string>{"C:\\", "data", "sub", "two"}));
    EXPECT_EQ(list->pathLines(), 2);
    // Moving the list does not change the current directory.
    EXPECT_EQ(files.currentDirectory(), "C:\\prog");
    hl::choose(*list, 3); // open "two"
    EXPECT_EQ(list->directory(), "C:\\data\\two");
    hl::choose(*list, 0); // back to the root
    EXPECT_EQ(list->directory(), "C:\\");
    EXPECT_EQ(list->directoryOfLine(1), "C:\\prog"); // the root's first subfolder
}

} // namespace
