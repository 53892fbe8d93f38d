// Secure deletion: the three passes over the file, its size, the deletion, the refusals and
// failures, through the secure-delete page of the real main window.
#include "PagesFixture.h"
#include "lang/Index.h"

#include "engines/Shred.h"
#include "os/fake/Forwarding.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace pages_test;

namespace {

const std::string Target = "C:\\data\\secret.doc";

// Writes, flushes and, at each flush, the file's bytes as they stand on the medium.
class WatchedFiles : public os::fake::FakeFiles {
  public:
    struct Pass {
        std::vector<std::size_t> writes;
        std::string bytes;
    };
    std::vector<Pass> passes{1};
    int failWriteNumber = 0; // 1-based write that fails, 0 for none
    int failFlushNumber = 0; // 1-based flush that fails, as when the medium is pulled
    int writes = 0, flushes = 0;

    std::unique_ptr<os::File> openExclusive(const std::string& path) override {
        return std::make_unique<Watched>(*this, FakeFiles::openExclusive(path));
    }

  private:
    class Watched : public os::fake::ForwardingFile {
      public:
        Watched(WatchedFiles& owner, std::unique_ptr<os::File> inner)
            : ForwardingFile(std::move(inner)), owner_(owner) {}
        void write(std::span<const std::byte> b) override {
            if (++owner_.writes == owner_.failWriteNumber) throw os::InOutError(os::io::WriteError, path());
            owner_.passes.back().writes.push_back(b.size());
            ForwardingFile::write(b);
        }
        bool flush() override {
            if (++owner_.flushes == owner_.failFlushNumber) return false;
            owner_.passes.back().bytes = owner_.contents(path());
            owner_.passes.emplace_back();
            return ForwardingFile::flush();
        }

      private:
        WatchedFiles& owner_;
        std::unique_ptr<os::File> inner_;
    };
};

class ShredTest : public PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        open(form->SpeedButton10);
        backend.clearRecords();
        w_.emplace(watched); // the window was made from the program folder's files
    }
    // The page's button, with the name typed into Edit2.
    void destroy(const std::string& name) {
        form->Edit2->setText(name);
        ASSERT_TRUE(form->SpeedButton12->handleClick());
    }
    WatchedFiles watched;
    std::optional<os::Scoped<os::Files>> w_;
};

std::string original(std::size_t n) {
    std::string s(n, 'A');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('A' + i % 26);
    return s;
}

TEST_F(ShredTest, TenThousandBytesGetTwoBlocksAndTheRestInEachPassThenTheFileGoes) {
    watched.addFile(Target, original(10000));
    destroy(Target);
    ASSERT_EQ(watched.passes.size(), 4u) << "three flushed passes"; // and the empty one after the last
    std::set<std::string> seen{original(10000)};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto& pass = watched.passes[p];
        EXPECT_EQ(pass.writes, (std::vector<std::size_t>{4096, 4096, 1808}));
        ASSERT_EQ(pass.bytes.size(), 10000u) << "the size stays until the file is deleted";
        // Within a pass the same block is repeated; every pass has a fresh one.
        EXPECT_EQ(pass.bytes.substr(0, 4096), pass.bytes.substr(4096, 4096));
        EXPECT_EQ(pass.bytes.substr(8192), pass.bytes.substr(0, 1808));
        EXPECT_TRUE(seen.insert(pass.bytes).second) << "a pass repeats earlier bytes";
    }
    EXPECT_EQ(random.calls(), 3);
    EXPECT_FALSE(watched.has(Target));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::FileDestroyed)});
    EXPECT_EQ(form->Edit2->text(), "");
}

TEST_F(ShredTest, AnEmptyFileIsOpenedWrittenNothingAndDeleted) {
    watched.addFile(Target, "");
    destroy(Target);
    ASSERT_EQ(watched.passes.size(), 4u);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(watched.passes[p].writes.empty());
    EXPECT_FALSE(watched.has(Target));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::FileDestroyed)});
}

// Names that are no file to destroy: nothing opened, the name kept.
TEST_F(ShredTest, NoNameAFolderAndAMissingFileAreRefused) {
    watched.addFolder("C:\\data\\folder");
    struct Case {
        std::string name;
        int text;
    };
    for (const Case& k : {Case{"", lang::NoFileNamed}, Case{"C:\\data\\folder", lang::NoSuchFile},
                          Case{"C:\\data\\none.doc", lang::NoSuchFile}}) {
        SCOPED_TRACE(k.name);
        backend.clearRecords();
        destroy(k.name);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(k.text)});
        EXPECT_EQ(form->Edit2->text(), k.name);
    }
    EXPECT_EQ(watched.writes, 0);
    EXPECT_TRUE(watched.attributes("C:\\data\\folder").has_value());
}

// A file open elsewhere (or locked, or read-only) cannot be opened exclusively: untouched.
TEST_F(ShredTest, AFileOpenElsewhereStaysUntouched) {
    watched.addFile(Target, original(5000));
    watched.addFile("C:\\data\\locked.doc", original(100));
    watched.setLocked("C:\\data\\locked.doc");
    watched.addFile("C:\\data\\readonly.doc", original(100), os::attr::ReadOnly);
    {
        auto elsewhere = watched.open(Target, os::Access::Read);
        for (const std::string name :
             {Target, std::string("C:\\data\\locked.doc"), std::string("C:\\data\\readonly.doc")}) {
            SCOPED_TRACE(name);
            backend.clearRecords();
            destroy(name);
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredOpenFailed)});
            EXPECT_EQ(form->Edit2->text(), name);
        }
    }
    EXPECT_EQ(watched.writes, 0);
    EXPECT_EQ(watched.contents(Target), original(5000));
    EXPECT_EQ(watched.contents("C:\\data\\readonly.doc"), original(100));
}

// A compressed, sparse or encrypted file keeps its data where the file system chooses: a write
// over it may land in new clusters and leave the old content on the medium. Such a file is
// refused before anything is written and is neither deleted nor told as destroyed; hidden,
// system and archive files are overwritten as before.
TEST_F(ShredTest, AFileNotOverwrittenInPlaceIsRefusedAndKept) {
    struct Case {
        const char* what;
        std::uint32_t attributes;
        bool destroyed;
    };
    for (const Case& k : {Case{"compressed", os::attr::Archive | os::attr::Compressed, false},
                          Case{"sparse", os::attr::SparseFile, false},
                          Case{"encrypted", os::attr::Archive | os::attr::Encrypted, false},
                          Case{"hidden system archive", os::attr::Hidden | os::attr::System | os::attr::Archive,
                               true}}) {
        SCOPED_TRACE(k.what);
        WatchedFiles files;
        os::Scoped<os::Files> f(files);
        files.addFile(Target, original(10000), k.attributes);
        backend.clearRecords();
        destroy(Target);
        if (k.destroyed) {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::FileDestroyed)});
            EXPECT_FALSE(files.has(Target));
            continue;
        }
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredNotInPlace)});
        EXPECT_EQ(files.writes, 0);
        EXPECT_EQ(files.flushes, 0);
        EXPECT_EQ(files.contents(Target), original(10000));
        EXPECT_EQ(files.attributes(Target), k.attributes);
        EXPECT_EQ(form->Edit2->text(), Target);
    }
}

// A failed write or deletion is told as such, never as "destroyed"; the name stays.
TEST_F(ShredTest, AFailedWriteOrDeletionIsReportedAndTheNameStays) {
    watched.addFile(Target, original(10000));
    watched.failWriteNumber = 5; // in the second pass
    destroy(Target);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredWriteFailed)});
    EXPECT_TRUE(watched.has(Target));
    EXPECT_EQ(watched.contents(Target).size(), 10000u);
    EXPECT_EQ(form->Edit2->text(), Target);

    class Undeletable : public WatchedFiles {
        bool deleteFile(const std::string&) override { return false; }
    } undeletable;
    os::Scoped<os::Files> u(undeletable);
    undeletable.addFile(Target, original(300));
    backend.clearRecords();
    destroy(Target);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredDeleteFailed)});
    EXPECT_NE(undeletable.contents(Target), original(300)) << "overwritten all the same";
    EXPECT_EQ(form->Edit2->text(), Target);
}

// The writes of a pass may all be taken into the system's cache and still never reach the
// medium: a flush that fails is a failed overwrite, never "destroyed".
TEST_F(ShredTest, AFailedFlushIsReportedLikeAFailedWrite) {
    for (int failing : {1, 3}) {
        SCOPED_TRACE(failing);
        WatchedFiles files;
        os::Scoped<os::Files> f(files);
        files.addFile(Target, original(10000));
        files.failFlushNumber = failing;
        backend.clearRecords();
        destroy(Target);
        EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredWriteFailed)});
        EXPECT_TRUE(files.has(Target));
        EXPECT_EQ(files.flushes, failing) << "no pass after the failed flush";
        EXPECT_EQ(form->Edit2->text(), Target);
    }
}

TEST_F(ShredTest, NoSystemRandomWritesNothing) {
    class Broken : public os::fake::FakeRandom {
        bool fill(std::span<std::byte>) override { return false; }
    } broken;
    os::Scoped<os::SystemRandom> b(broken);
    watched.addFile(Target, original(100));
    destroy(Target);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{langText(lang::ShredNoRandom)});
    EXPECT_EQ(watched.contents(Target), original(100));
}

} // namespace
