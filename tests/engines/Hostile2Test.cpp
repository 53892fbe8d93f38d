// The edges of a Move's end and of a source that goes away: a stop pressed after the compare, the
// kept sources on the power-off road and after a failure, a network source whose share goes
// away. Each case drives the real main window over the fakes.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/FileNames.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace pages_test;
using jobs_test::GatedFile;
using os::fake::ForwardingFile;
using jobs_test::HookedFiles;
using jobs_test::patterned;
using jobs_test::ReadGate;

namespace {

class Hostile2 : public JobImageFixture {
  protected:
    void SetUp() override {
        JobImageFixture::SetUp();
        if (HasFatalFailure()) return;
        app::LangTexts[lang::MoveKeptSources] = "294 %1 %2";
        app::LangTexts[lang::SourceMediumGone] = "293 %1";
    }
    bool saidKept(const std::string& text) {
        for (const auto& shown : messageTexts())
            if (shown == text) return true;
        return false;
    }
};

// Only the compare's reads of one file wait at the gate: the copy's own reads pass.
struct GatedCompare : HookedFiles {
    ReadGate gate;
    GatedCompare(os::fake::FakeFiles& f, const std::string& path, std::uint64_t from) : HookedFiles(f), gate(from) {
        hookedPath = path;
    }
    std::unique_ptr<os::File> open(const std::string& p, os::Access a) override { return inner.open(p, a); }
    std::unique_ptr<os::File> openExclusive(const std::string& p) override {
        auto file = inner.openExclusive(p);
        return p == hookedPath ? std::make_unique<GatedFile>(std::move(file), gate) : std::move(file);
    }
};

// Waits, running nothing on the main thread, until the worker has posted a call.
bool workerPosted() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (vcl::postedCalls() == 0)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::yield();
    return true;
}

} // namespace

// A stop pressed once the compare of a Move has found its source equal to the copy, but before
// the window has left the running state (the worker waits for the main thread to read the
// power-off box): the job list and the files must agree. A job stored for a resume still has its
// source; a source that Move deleted leaves no job behind that names it.
TEST_F(Hostile2, AStopAfterTheCompareOfAMoveNeverStoresAJobWhoseSourceIsDeleted) {
    const std::size_t block = app::ReadBuffer.size();
    const std::string data = patterned(4 * block, 41);
    files.addFile("C:\\data\\src.bin", data);
    GatedCompare gated(files, "C:\\data\\src.bin", 3 * block);
    {
        os::Scoped<os::Files> scoped(gated);
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(true);
        form->Edit1->setText("C:\\data\\src.bin");
        form->Edit2->setText("C:\\out\\dst.bin");
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(gated.gate.reached()); // the worker compares the last block
        gated.gate.release();
        ASSERT_TRUE(workerPosted()); // the compare is done; the worker waits for the main thread
        ASSERT_TRUE(form->SpeedButton14->enabled()) << "the window still runs the job";
        ASSERT_TRUE(form->SpeedButton15->handleClick()); // stop
        finish();
    }
    EXPECT_TRUE(files.contents("C:\\out\\dst.bin") == data) << "the copy is whole";
    const bool stored = !storedJobs().empty();
    EXPECT_EQ(stored, files.has("C:\\data\\src.bin")) << (stored ? "a job stored for a source that was moved"
                                                                 : "the source kept but its job lost");
}

// With the power-off box ticked, a Move that kept a source does not wait for its box; but when
// the computer then stays on (the system refuses the power-off), the user is never told that a
// source was kept and why.
TEST_F(Hostile2, KeptSourcesAreToldWhenTheComputerStaysOnAfterAll) {
    const std::size_t block = app::ReadBuffer.size();
    files.addFile("C:\\data\\bad.bin", patterned(3 * block, 42)).markUnreadable("C:\\data\\bad.bin", block + 7, 1);
    power.privilegeRefused = true;
    open(form->SpeedButton1);
    form->CheckBox1->setChecked(true);
    form->checkbox6->setChecked(true);
    form->Edit1->setText("C:\\data\\bad.bin");
    form->Edit2->setText("C:\\out\\bad.bin");
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    backend.tick(*form->Timer2);
    backend.pump();
    ASSERT_EQ(power.powerOffs(), 0) << "the computer stays on";
    ASSERT_TRUE(files.has("C:\\data\\bad.bin")) << "the copy holds filler: its source is kept";
    EXPECT_TRUE(saidKept("294 1 0")) << "the kept source is never told";
}

// A whole-medium Move that kept a source (its copy holds filler) and then cannot go on (the
// target's disk is full at a later file): the end of the job never says that a source was kept
// and why, neither with the failure nor at the stop.
TEST_F(Hostile2, AWholeMediumMoveThatCannotGoOnStillTellsTheSourcesItKept) {
    const std::size_t block = app::ReadBuffer.size();
    files.addFile("e:\\a.bin", patterned(2 * block, 43)).markUnreadable("e:\\a.bin", 5, 1);
    files.addFile("e:\\b.bin", patterned(4 * block, 44));
    files.setFreeSpace(3 * block); // b.bin does not fit
    open(form->SpeedButton3);
    form->FilterComboBox1->setFilter("All files|*.*");
    form->DriveComboBox1->setDrive('E');
    form->Edit2->setText("C:\\out\\");
    form->CheckBox1->setChecked(true);
    backend.clearRecords();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_TRUE(form->SpeedButton14->enabled()) << "the failed job waits for its stop";
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    finish();
    files.setFreeSpace(std::nullopt);
    ASSERT_TRUE(files.has("e:\\a.bin"));
    EXPECT_TRUE(saidKept("294 1 0")) << "the kept source is never told";
}

// Names that pass everything to the fake files, but the root of one network share tells an
// identity only while the share is connected.
struct ShareNames : os::FileNames {
    os::fake::FakeFiles& inner;
    std::string shareRoot;
    bool connected = true;
    ShareNames(os::fake::FakeFiles& f, std::string root) : inner(f), shareRoot(std::move(root)) {}
    std::string fullPath(const std::string& p) override { return inner.fullPath(p); }
    std::string longPath(const std::string& p) override { return inner.longPath(p); }
    bool sameName(const std::string& a, const std::string& b) override { return inner.sameName(a, b); }
    std::optional<os::FileIdentity> identity(const std::string& p) override {
        if (inner.sameName(p, shareRoot)) return connected ? std::optional(os::FileIdentity{0x4242, 1}) : std::nullopt;
        return inner.identity(p);
    }
};

// A file whose reads fail once its share is gone.
class GoneFile : public ForwardingFile {
  public:
    GoneFile(std::unique_ptr<os::File> inner, const bool& gone) : ForwardingFile(std::move(inner)), gone_(gone) {}
    std::optional<size_t> tryRead(std::span<std::byte> b) override {
        if (gone_) return std::nullopt;
        return ForwardingFile::tryRead(b);
    }

  private:
    const bool& gone_;
};

// A source on a network share that goes away during the copy (the server or the link down) is a
// medium pulled, no damage: the job stops storable, with no filler and no error marker, as it
// does for a drive letter.
TEST_F(Hostile2, ASourceShareThatGoesAwayIsNotTakenForDamage) {
    const std::size_t block = app::ReadBuffer.size();
    const std::string source = "\\\\srv\\share\\src.bin";
    files.addFile(source, patterned(4 * block, 45));
    files.addFile(JobPath, "");
    ShareNames names(files, "\\\\srv\\share\\");
    bool gone = false;
    HookedFiles hooked(files);
    hooked.hookedPath = source;
    hooked.openHook = [&](std::unique_ptr<os::File> f) { return std::make_unique<GoneFile>(std::move(f), gone); };
    {
        os::Scoped<os::FileNames> scopedNames(names);
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton1);
        form->Edit1->setText(source);
        form->Edit2->setText("C:\\out\\src.bin");
        form->SpeedButton14->setEnabled(true);
        ASSERT_TRUE(form->SpeedButton14->handleClick()); // the job begins paused
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        gone = true;
        names.connected = false;
        backend.clearRecords();
        form->SpeedButton14->handleClick(); // continue
        finish();
    }
    EXPECT_FALSE(engines::MarkerSet()) << "a share gone away is marked as a damaged medium";
    EXPECT_TRUE(!files.has("C:\\out\\src.bin") || files.contents("C:\\out\\src.bin").empty())
        << "filler was written for a share gone away";
    const auto shown = messageTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].rfind(langText(lang::JobCannotGoOn) + "\r\r293", 0), 0u) << shown[0];
}
