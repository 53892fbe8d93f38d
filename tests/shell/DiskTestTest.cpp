// The disk-test and folder dialog over the real main window: the test reads clusters 1 to n on
// its worker (past 2 TiB too), stops, asks about listed media, offers to list the medium its last
// test found damaged and closes also when the list fails; the "explore" start; the folder chooser.
#include "PagesFixture.h"
#include "lang/Index.h"

#include "engines/Form2.h"
#include "engines/Sectors.h"
#include "shell/Dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

using namespace pages_test;

namespace {

// Records the byte offsets read from each volume; at one offset it runs a call on the main
// thread first, as a user's click in the middle of a read.
class WatchedVolumes : public os::RawVolumes {
  public:
    explicit WatchedVolumes(os::fake::FakeDriveSet& inner) : inner_(inner) {}
    std::vector<std::uint64_t> reads; // offsets, in order
    std::uint64_t pauseAt = ~0ull;
    std::function<void()> duringRead;

    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        auto volume = inner_.open(letter, access);
        if (!volume) return nullptr;
        return std::make_unique<Volume>(*this, std::move(volume));
    }
    std::optional<std::uint64_t> volumeLength(char letter) override { return inner_.volumeLength(letter); }

  private:
    class Volume : public os::RawVolume {
      public:
        Volume(WatchedVolumes& owner, std::unique_ptr<os::RawVolume> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        bool seek(std::uint64_t offset) override {
            offset_ = offset;
            return inner_->seek(offset);
        }
        bool read(void* buffer, std::uint32_t length, std::uint32_t& done) override {
            owner_.reads.push_back(offset_);
            if (offset_ == owner_.pauseAt && owner_.duringRead) vcl::Synchronize(owner_.duringRead);
            return inner_->read(buffer, length, done);
        }
        bool write(const void* buffer, std::uint32_t length, std::uint32_t& done) override {
            return inner_->write(buffer, length, done);
        }
        bool allowExtendedAccess() override { return inner_->allowExtendedAccess(); }

      private:
        WatchedVolumes& owner_;
        std::unique_ptr<os::RawVolume> inner_;
        std::uint64_t offset_ = 0;
    };
    os::fake::FakeDriveSet& inner_;
};

constexpr std::uint32_t ClusterBytes = 4 * 512;

class DiskTestTest : public PagesFixture {
  protected:
    void SetUp() override {
        // E: 45 clusters of 4 sectors; the volume reaches one cluster further, so that cluster 45
        // (the test's last) can be read.
        volumes.addDrive('E').setIdentity(0xF0000001u, "DAMAGED", "FAT").setGeometry(512, 4, 45, 3);
        volumes.drive('E').setSize(46 * ClusterBytes);
        volumes.addDrive('C').setIdentity(0x1234, "SYSTEM", "NTFS").setGeometry(512, 4, 45, 3);
        volumes.drive('C').setSize(46 * ClusterBytes);
        PagesFixture::SetUp();
        dialog = app->CreateForm<shell::TForm2>(shell::form2Link(*form));
        open(form->SpeedButton5);
        backend.clearRecords();
    }
    // Opens the test from the damaged-media page's button; `script` runs while it is open.
    void runTest(std::function<void(engines::TForm2&)> script) {
        backend.onModal("Form2", [&, script](vcl::TForm&) {
            shown = true;
            script(*dialog);
        });
        ASSERT_TRUE(form->SpeedButton26->handleClick());
    }
    // The start button, then the worker's end with everything it posted run.
    void testDrive(char letter) {
        dialog->DriveComboBox1->setDrive(letter);
        ASSERT_TRUE(dialog->SpeedButton1->handleClick());
        ASSERT_TRUE(vcl::waitForWorkers());
        backend.pump();
    }
    std::vector<engines::TDriveRecord> listed() {
        std::vector<engines::TDriveRecord> out;
        const std::string bytes = files.contents(DrivePath);
        for (std::size_t at = 0; at + engines::DriveRecordSize <= bytes.size();
             at += engines::DriveRecordSize) {
            engines::DriveRecordBytes b;
            std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, b.size(), b.begin());
            out.push_back(engines::unpackDriveRecord(b));
        }
        return out;
    }
    engines::TForm2* dialog = nullptr;
    bool shown = false;
};

TEST_F(DiskTestTest, ReadsClustersOneToNAndCountsEveryTwenty) {
    WatchedVolumes watched(volumes);
    os::Scoped<os::RawVolumes> w(watched);
    std::vector<std::string> counter;
    std::vector<int> gauge;
    runTest([&](engines::TForm2& d) {
        EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
        EXPECT_EQ(d.Label1->caption(), langText(lang::CounterPrefix));
        d.Label1->watch([&](vcl::Property) { counter.push_back(d.Label1->caption()); });
        d.ProgressBar1->watch([&](vcl::Property) { gauge.push_back(d.ProgressBar1->position()); });
        testDrive('E');
        EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
        EXPECT_TRUE(d.SpeedButton2->enabled());
        d.Close();
    });
    ASSERT_TRUE(shown);
    std::vector<std::uint64_t> wanted;
    for (std::uint64_t c = 1; c <= 45; ++c)
        wanted.push_back(c * ClusterBytes);
    EXPECT_EQ(watched.reads, wanted) << "clusters 1 to 45, never sectors 0 to 3";
    counter.erase(std::unique(counter.begin(), counter.end()), counter.end());
    EXPECT_EQ(counter, (std::vector<std::string>{langText(lang::CounterPrefix) + "20",
                                                 langText(lang::CounterPrefix) + "40",
                                                 langText(lang::CounterPrefix)}));
    ASSERT_GE(gauge.size(), 2u);
    EXPECT_EQ(gauge[gauge.size() - 2], 100);
    EXPECT_EQ(gauge.back(), 0);
    EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end() - 1));
    EXPECT_EQ(engines::SectorBuffer.size(), ClusterBytes);
    EXPECT_EQ(engines::TestErrorFound, 0);
    EXPECT_TRUE(messageTexts().empty()) << messageTexts().front();
}

// The stop is seen before the next cluster: the one in hand is finished, no other is read.
TEST_F(DiskTestTest, StopFinishesTheClusterInHand) {
    WatchedVolumes watched(volumes);
    os::Scoped<os::RawVolumes> w(watched);
    runTest([&](engines::TForm2& d) {
        watched.pauseAt = 3 * ClusterBytes;
        watched.duringRead = [&] {
            EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStop));
            EXPECT_FALSE(d.SpeedButton2->enabled());
            EXPECT_TRUE(d.SpeedButton1->handleClick()); // stop
            EXPECT_TRUE(d.SpeedButton1->handleClick()); // stopping: starts no second test
        };
        testDrive('E');
        EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
        EXPECT_EQ(d.ProgressBar1->position(), 0);
        EXPECT_EQ(d.Label1->caption(), langText(lang::CounterPrefix));
        EXPECT_TRUE(d.SpeedButton2->enabled());
        d.Close();
    });
    EXPECT_EQ(watched.reads, (std::vector<std::uint64_t>{ClusterBytes, 2 * ClusterBytes, 3 * ClusterBytes}));
}

// An unreadable cluster marks the test and is drawn on the dialog, also over a repaint; closing
// offers to list the medium of the drive that was tested, also when the drive box has been moved
// to another drive since.
TEST_F(DiskTestTest, AnUnreadableClusterIsShownAndTheTestedDriveIsOfferedForTheList) {
    volumes.drive('E').markUnreadable(7 * ClusterBytes + 100, 1);
    runTest([&](engines::TForm2& d) {
        testDrive('E');
        EXPECT_EQ(engines::TestErrorFound, 1);
        EXPECT_EQ(d.statusText(), langText(lang::UnreadableCluster));
        d.handlePaint();
        const auto& ops = d.canvas().ops();
        ASSERT_EQ(ops.size(), 2u);
        EXPECT_EQ(ops[0].kind, vcl::CanvasOp::Picture);
        EXPECT_EQ(ops[1].text, langText(lang::UnreadableCluster));
        EXPECT_EQ(ops[1].x, 8);
        EXPECT_EQ(ops[1].y, 100);
        EXPECT_EQ(ops[1].brush.style, vcl::bsSolid);
        EXPECT_EQ(ops[1].brush.color, vcl::RGBColor(0xDF, 0xF3, 0xFF));

        d.DriveComboBox1->setDrive('C'); // chosen, not tested
        backend.answerMessages({vcl::mrYes});
        EXPECT_TRUE(d.SpeedButton2->handleClick());
    });
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::OfferToList)});
    const auto records = listed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Serial.str(), "4026531841");
    EXPECT_EQ(records[0].VolumeLabel.str(), "DAMAGED");
    EXPECT_EQ(records[0].Note.str(), "");
    // The page was opened again and lists the new entry.
    ASSERT_EQ(form->CheckListBox1->count(), 1);
    EXPECT_EQ(form->CheckListBox1->items()[0], "DAMAGED(4026531841)");
    EXPECT_FALSE(dialog->visible());

    // The next opening starts clean: closing offers nothing.
    backend.clearRecords();
    runTest([&](engines::TForm2& d) { EXPECT_TRUE(d.SpeedButton2->handleClick()); });
    EXPECT_TRUE(messageTexts().empty());
}

// Two tests in one opening: the close acts on the last one alone, so an unreadable cluster of the
// first never has the second drive's medium offered for the list.
TEST_F(DiskTestTest, TheCloseOffersOnlyWhatTheLastTestFound) {
    volumes.drive('E').markUnreadable(7 * ClusterBytes + 100, 1);
    struct Case {
        char first, second;
        std::vector<std::string> serials; // listed by answering Yes at the close
    };
    for (const Case& k : {Case{'E', 'C', {}}, Case{'C', 'E', {"4026531841"}}, Case{'E', 'E', {"4026531841"}}}) {
        SCOPED_TRACE((std::string{k.first, ' ', k.second}));
        files.addFile(DrivePath, "");
        backend.clearRecords();
        runTest([&](engines::TForm2& d) {
            testDrive(k.first);
            testDrive(k.second);
            EXPECT_EQ(engines::TestErrorFound, k.second == 'E' ? 1 : 0);
            backend.answerMessages({vcl::mrYes});
            EXPECT_TRUE(d.SpeedButton2->handleClick());
        });
        std::vector<std::string> serials;
        for (const auto& r : listed())
            serials.push_back(r.Serial.str());
        EXPECT_EQ(serials, k.serials);
        EXPECT_EQ(messageTexts().size(), k.serials.size()) << "asked only about a medium found damaged";
        EXPECT_FALSE(dialog->visible());
    }
}

// A damaged-media list that is missing, or that cannot take the record, is reported once by the
// framework's error box, and the dialog closes all the same: a second press is never needed.
TEST_F(DiskTestTest, TheDialogClosesWhenTheDamagedMediaListFailsAfterAnUnreadableCluster) {
    volumes.drive('E').markUnreadable(2 * ClusterBytes, 1);
    struct Case {
        const char* what;
        std::vector<std::string> texts; // the offer, when it comes, then the error box
    };
    for (const Case& k : {Case{"missing", {"I/O error 2 (File not found): " + DrivePath}},
                          Case{"full disk",
                               {langText(lang::OfferToList),
                                "I/O error 101 (" + os::ioErrorName(101) + "): " + DrivePath}}}) {
        SCOPED_TRACE(k.what);
        files.addFile(DrivePath, "");
        backend.clearRecords();
        runTest([&](engines::TForm2& d) {
            testDrive('E');
            if (std::string(k.what) == "missing")
                ASSERT_TRUE(files.deleteFile(DrivePath));
            else
                files.setFreeSpace(0);
            backend.answerMessages({vcl::mrYes});
            EXPECT_TRUE(d.SpeedButton2->handleClick());
            EXPECT_FALSE(d.visible()) << "the first press closes";
        });
        files.setFreeSpace(std::nullopt);
        EXPECT_EQ(messageTexts(), k.texts);
        ASSERT_FALSE(backend.messages().empty());
        EXPECT_EQ(backend.messages().back().type, vcl::mtError);
        EXPECT_FALSE(dialog->visible());
        EXPECT_EQ(files.has(DrivePath) ? files.contents(DrivePath) : "", "") << "no record written";
        EXPECT_EQ(form->CheckListBox1->count(), 0);
    }
}

TEST_F(DiskTestTest, ANoAtTheOfferOrAnEntryAlreadyListedAddsNothing) {
    volumes.drive('E').markUnreadable(2 * ClusterBytes, 1);
    runTest([&](engines::TForm2& d) {
        testDrive('E');
        backend.answerMessages({vcl::mrNo});
        EXPECT_TRUE(d.SpeedButton2->handleClick());
    });
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::OfferToList)});
    EXPECT_TRUE(listed().empty());

    engines::TDriveRecord known{"4026531841", "DAMAGED", "note"};
    files.addFile(DrivePath, recordsFile(std::vector{known}));
    backend.clearRecords();
    runTest([&](engines::TForm2& d) {
        backend.answerMessages({vcl::mrYes}); // test it anyway
        testDrive('E');
        EXPECT_TRUE(d.SpeedButton2->handleClick());
    });
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{langText(lang::ListedTestAnyway),
                                                        langText(lang::TestAlreadyListed)}));
    EXPECT_EQ(listed().size(), 1u);
}

// A medium listed twice is asked about twice; a No at either abandons the test.
TEST_F(DiskTestTest, AListedMediumIsAskedAboutOncePerRecord) {
    engines::TDriveRecord known{"4026531841", "DAMAGED", ""}, other{"99", "X", ""};
    files.addFile(DrivePath, recordsFile(std::vector{known, other, known}));
    WatchedVolumes watched(volumes);
    os::Scoped<os::RawVolumes> w(watched);
    for (bool noAtTheSecond : {false, true}) {
        const std::size_t questions = noAtTheSecond ? 2 : 1;
        backend.clearRecords();
        runTest([&](engines::TForm2& d) {
            if (noAtTheSecond)
                backend.answerMessages({vcl::mrYes, vcl::mrNo});
            else
                backend.answerMessages({vcl::mrNo});
            testDrive('E');
            EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
            EXPECT_TRUE(d.SpeedButton2->enabled());
            d.Close();
        });
        EXPECT_EQ(messageTexts(), std::vector<std::string>(questions, langText(lang::ListedTestAnyway)));
        EXPECT_TRUE(watched.reads.empty());
    }
}

// A medium changed under the test (a floppy swapped for one of larger clusters, a stick
// replugged under the same letter) no longer fits the buffer sized at the start: nothing is read
// into it past its end, and the test ends with a message instead of marking clusters unreadable.
TEST_F(DiskTestTest, AMediumWhoseClustersGrowDuringTheTestEndsItWithAMessage) {
    WatchedVolumes watched(volumes);
    os::Scoped<os::RawVolumes> w(watched);
    runTest([&](engines::TForm2& d) {
        watched.pauseAt = ClusterBytes; // cluster 1
        watched.duringRead = [&] { volumes.drive('E').setGeometry(512, 8, 45, 3); };
        testDrive('E');
        EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
        EXPECT_EQ(d.ProgressBar1->position(), 0);
        EXPECT_TRUE(d.SpeedButton2->enabled());
        d.Close();
    });
    EXPECT_EQ(watched.reads, std::vector<std::uint64_t>{ClusterBytes}) << "cluster 1, read before the change";
    EXPECT_EQ(engines::SectorBuffer.size(), ClusterBytes);
    EXPECT_EQ(engines::TestErrorFound, 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::MediumChangedInTest)});
}

// A volume past 2 TiB whose reads move no bytes (its 2 TiB would take hours to fill in memory):
// it records the byte offset of every read past 2 TiB, and refuses to be positioned at
// `refuseFrom` or beyond, as a system whose volume handles take no offset that large.
class HugeVolumes : public os::RawVolumes {
  public:
    std::uint64_t refuseFrom = ~0ull;
    std::uint64_t reads = 0;
    std::vector<std::uint64_t> pastTwoTiB;

    std::unique_ptr<os::RawVolume> open(char, os::VolumeAccess) override { return std::make_unique<Volume>(*this); }
    std::optional<std::uint64_t> volumeLength(char) override { return std::nullopt; }

  private:
    class Volume : public os::RawVolume {
      public:
        explicit Volume(HugeVolumes& owner) : owner_(owner) {}
        bool seek(std::uint64_t offset) override {
            if (offset >= owner_.refuseFrom) return false;
            offset_ = offset;
            return true;
        }
        bool read(void*, std::uint32_t length, std::uint32_t& done) override {
            ++owner_.reads;
            if (offset_ >= TwoTiB) owner_.pastTwoTiB.push_back(offset_);
            done = length;
            return true;
        }
        bool write(const void*, std::uint32_t, std::uint32_t& done) override {
            done = 0;
            return false;
        }
        bool allowExtendedAccess() override { return true; }

      private:
        HugeVolumes& owner_;
        std::uint64_t offset_ = 0;
    };
    static constexpr std::uint64_t TwoTiB = 1ull << 41;
};

// Clusters of 65536 sectors of 512 bytes: cluster 65536 begins at sector 100000000h, 2 TiB into
// the volume. Where the system takes such offsets, the clusters past it are read there; where it
// does not, the test stops at the first of them and says so. Never is a cluster that was not read
// counted as unreadable.
TEST_F(DiskTestTest, ClustersPastSector4294967295AreReadOrTheTestStopsThere) {
    constexpr std::uint64_t Sector = 512, PerCluster = 65536, Clusters = 65537;
    volumes.drive('E').setGeometry(Sector, PerCluster, Clusters, 0);
    app::LangTexts[lang::ClusterOutOfReach] = langText(lang::ClusterOutOfReach) + ": %1";
    struct Case {
        const char* what;
        std::uint64_t refuseFrom;
        std::vector<std::uint64_t> pastTwoTiB;
        std::uint64_t reads; // two pieces a cluster: 65535 sectors, then 1
        std::vector<std::string> texts;
    };
    const std::uint64_t at65536 = 65536 * PerCluster * Sector, at65537 = 65537 * PerCluster * Sector;
    for (const Case& k : {Case{"64-bit offsets",
                               ~0ull,
                               {at65536, at65536 + 65535 * Sector, at65537, at65537 + 65535 * Sector},
                               2 * Clusters,
                               {}},
                          Case{"offsets up to 2 TiB",
                               at65536,
                               {},
                               2 * 65535,
                               {langText(lang::ClusterOutOfReach) + ": 65536"}}}) {
        SCOPED_TRACE(k.what);
        HugeVolumes huge;
        huge.refuseFrom = k.refuseFrom;
        os::Scoped<os::RawVolumes> h(huge);
        backend.clearRecords();
        runTest([&](engines::TForm2& d) {
            testDrive('E');
            EXPECT_EQ(d.statusText(), langText(lang::TestStarted)) << "no cluster was drawn as unreadable";
            EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
            EXPECT_TRUE(d.SpeedButton2->enabled());
            EXPECT_TRUE(d.SpeedButton2->handleClick());
        });
        EXPECT_EQ(engines::TestErrorFound, 0);
        EXPECT_EQ(huge.pastTwoTiB, k.pastTwoTiB);
        EXPECT_EQ(huge.reads, k.reads);
        EXPECT_EQ(messageTexts(), k.texts) << "and no offer to list the medium";
        EXPECT_EQ(engines::SectorBuffer.size(), PerCluster * Sector);
    }
}

// Bytes per cluster that do not fit in 32 bits would wrap to a small or empty buffer: such a
// geometry is no readable medium, so no cluster is read and none is marked unreadable.
TEST_F(DiskTestTest, AGeometryWhoseClusterBytesOverflowIsNoMedium) {
    for (std::uint32_t sectorsPerCluster : {65536u, 65537u}) { // wraps to 0, to 65536
        SCOPED_TRACE(sectorsPerCluster);
        volumes.drive('E').setGeometry(65536, sectorsPerCluster, 45, 3);
        WatchedVolumes watched(volumes);
        os::Scoped<os::RawVolumes> w(watched);
        backend.clearRecords();
        runTest([&](engines::TForm2& d) {
            testDrive('E');
            EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
            EXPECT_TRUE(d.SpeedButton2->enabled());
            d.Close();
        });
        EXPECT_TRUE(watched.reads.empty());
        EXPECT_EQ(engines::TestErrorFound, 0);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::TestNoMedium)});
    }
}

TEST_F(DiskTestTest, ADriveWithoutAMediumIsRefused) {
    volumes.drive('E').removeMedium();
    runTest([&](engines::TForm2& d) {
        testDrive('E');
        EXPECT_EQ(d.SpeedButton1->caption(), langText(lang::TestStart));
        EXPECT_TRUE(d.SpeedButton2->enabled());
        d.Close();
    });
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::TestNoMedium)});
}

TEST_F(DiskTestTest, TheDialogOpensCentredOverTheWindowAsTheTest) {
    form->setBounds(100, 50, 500, 330);
    runTest([&](engines::TForm2& d) {
        EXPECT_EQ(d.left(), 100 + 250 - 100);
        EXPECT_EQ(d.top(), 150);
        EXPECT_EQ(d.width(), 200);
        EXPECT_EQ(d.height(), 150);
        EXPECT_EQ(d.borderStyle(), vcl::bsNone);
        EXPECT_EQ(d.caption(), langText(lang::DialogTitle));
        EXPECT_EQ(d.SpeedButton2->caption(), langText(lang::DialogClose));
        EXPECT_FALSE(d.DirectoryListBox1->visible());
        EXPECT_TRUE(d.ProgressBar1->visible());
        d.Close();
    });
    ASSERT_TRUE(shown);
}

// Only the exact first argument "explore" opens the damaged-media page and the test, once.
TEST_F(DiskTestTest, ExploreOnlyExactly) {
    struct Case {
        std::vector<std::string> arguments;
        bool opens;
    };
    for (const Case& k : {Case{{"explore"}, true}, Case{{"Explore"}, false}, Case{{"explore "}, false},
                          Case{{"xexplore"}, false}, Case{{}, false}, Case{{"other", "explore"}, false}}) {
        SCOPED_TRACE(k.arguments.empty() ? "none" : k.arguments[0]);
        commandLine.arguments = k.arguments;
        open(form->SpeedButton1);
        shown = false;
        backend.onModal("Form2", [&](vcl::TForm& d) {
            shown = true;
            d.Close();
        });
        form->Timer3->setEnabled(true);
        backend.tick(*form->Timer3);
        EXPECT_FALSE(form->Timer3->enabled());
        EXPECT_EQ(shown, k.opens);
        EXPECT_EQ(form->SpeedButton24->visible(), k.opens) << "the damaged-media page";
    }
}

TEST_F(DiskTestTest, ExploreOnWindows98OpensThePageAndRefusesTheTest) {
    version.windows98();
    commandLine.arguments = {"explore"};
    backend.onModal("Form2", [&](vcl::TForm& d) {
        shown = true;
        d.Close();
    });
    backend.tick(*form->Timer3);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(form->SpeedButton24->visible());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::RefusedOn9x)});
}

// The folder chooser: Edit1 on the audio page, Edit2 with a backslash elsewhere (a root too).
TEST_F(DiskTestTest, FolderChooserWritesTheFolderToThePageOnShow) {
    struct Case {
        vcl::TSpeedButton* shell::TForm1::*page;
        vcl::TImage* shell::TForm1::*icon;
        std::string folder;
        vcl::TEdit* shell::TForm1::*edit;
        std::string wanted;
    };
    using F = shell::TForm1;
    for (const Case& k : {Case{&F::SpeedButton2, &F::Image3, "C:\\Music", &F::Edit1, "C:\\Music"},
                          Case{&F::SpeedButton3, &F::Image4, "C:\\Backup", &F::Edit2, "C:\\Backup\\"},
                          Case{&F::SpeedButton3, &F::Image4, "C:\\", &F::Edit2, "C:\\\\"}}) {
        SCOPED_TRACE(k.folder);
        open(form->*k.page);
        backend.onModal("Form2", [&](vcl::TForm&) {
            shown = true;
            EXPECT_TRUE(dialog->DirectoryListBox1->visible());
            EXPECT_FALSE(dialog->ProgressBar1->visible());
            EXPECT_EQ(dialog->SpeedButton1->caption(), langText(lang::ChooseFolder));
            dialog->DirectoryListBox1->setDirectory(k.folder);
            EXPECT_TRUE(dialog->SpeedButton1->handleClick());
        });
        shown = false;
        ASSERT_TRUE((form->*k.icon)->handleClick());
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dialog->visible());
        EXPECT_EQ((form->*k.edit)->text(), k.wanted);
    }
}

} // namespace
