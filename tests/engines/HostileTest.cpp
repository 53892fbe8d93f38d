// The job paths where the world moves under a running job at its least guarded moments: while an
// image step is read again sector by sector or written again sector by sector, while Move compares
// a source with its copy, when a letter is given another meaning between the copy and the
// compare, when a resumed source shrinks. Each case drives the real main window over the fakes
// and checks what lands on the media, the files and the job list.
#include "JobsFixture.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "os/RawVolumes.h"
#include "tests/shell/ImageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace pages_test;
using jobs_test::HookedFiles;
using jobs_test::patterned;
using jobs_test::ReadGate;

namespace {

class Hostile : public JobImageFixture {
  protected:
    void SetUp() override {
        JobImageFixture::SetUp();
        if (HasFatalFailure()) return;
        app::LangTexts[lang::SourceMediumGone] = "293 %1";
    }
    // A medium of 100 sectors, every byte `fill`, in drive E.
    void mediumInE(std::byte fill) {
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(SectorBytes, 4, 25, 0);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setBytes(0, std::vector<std::byte>(100 * SectorBytes, fill));
    }
    // Another medium put in under E: another serial and label, twice the sectors, every byte 0x33.
    static void otherMedium(os::fake::FakeDrive& e) {
        e.setIdentity(0x9999, "OTHER", "FAT32").setGeometry(SectorBytes, 4, 50, 0);
        e.setBytes(0, std::vector<std::byte>(200 * SectorBytes, std::byte{0x33}));
    }

};

// The fake files, but the opens of one path read through a file whose `pass`-th read at
// `offset` waits at a gate: the first pass is the copy's, the second the compare's of a Move.
struct NthReadGatedFiles : HookedFiles {
    ReadGate gate;
    std::uint64_t offset;
    int pass;
    std::atomic<int> passes{0};
    NthReadGatedFiles(os::fake::FakeFiles& f, const std::string& path, std::uint64_t at, int n)
        : HookedFiles(f), gate(at), offset(at), pass(n) {
        hookedPath = path;
        openHook = [this](std::unique_ptr<os::File> file) { return std::make_unique<Gated>(std::move(file), *this); };
    }
    class Gated : public jobs_test::ForwardingFile {
      public:
        Gated(std::unique_ptr<os::File> inner, NthReadGatedFiles& owner) : ForwardingFile(std::move(inner)), owner_(owner) {}
        std::optional<size_t> tryRead(std::span<std::byte> b) override {
            if (inner().position() == owner_.offset && ++owner_.passes == owner_.pass) owner_.gate.passing(owner_.offset);
            return ForwardingFile::tryRead(b);
        }

      private:
        NthReadGatedFiles& owner_;
    };
};

// The bytes `bytes` written over the start of the file under `path`, in place: the file keeps its
// identity, as when another program writes into it.
void writeInPlace(os::fake::FakeFiles& files, const std::string& path, const std::string& bytes) {
    auto file = files.open(path, os::Access::ReadWrite);
    file->write(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

} // namespace

// A step that cannot be read whole is read again sector by sector, the slow road of a damaged
// medium. A medium pulled or changed while those sectors are read again gives the image filler or
// another medium's sectors: none of them may stand in the image below the position the job is
// stored with, since a resume goes on after them.
TEST_F(Hostile, AnImageStepReadAgainSectorBySectorTakesNothingOfAnotherOrAPulledMedium) {
    struct Case {
        const char* name;
        std::function<void(os::fake::FakeDrive&)> change;
    } cases[] = {
        {"another medium put in", otherMedium},
        {"the medium pulled", [](os::fake::FakeDrive& e) { e.removeMedium(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mediumInE(std::byte{0x11});
        driveE().markUnreadable(20 * SectorBytes, 1); // step 0 is read again sector by sector
        files.addFile(JobPath, "");
        files.deleteFile(ImagePath);
        ReadGate gate(5 * SectorBytes); // step 0 is read whole at 0; its sector 5 read alone waits
        GatedVolumes gated(volumes, gate);
        os::Scoped<os::RawVolumes> slot(gated);
        imagePage();
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(gate.reached());
        c.change(driveE());
        gate.release();
        finish();
        ASSERT_TRUE(form->SpeedButton14->enabled()) << "the job waits for its stop";
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
        const auto jobs = storedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        const std::string image = files.contents(ImagePath);
        // Sector 20 is the medium's own unreadable sector; every other sector below the position
        // is the medium's.
        std::vector<std::uint32_t> wrong;
        for (std::uint32_t s = 0; s < jobs[0].Position && (s + 1) * SectorBytes <= image.size(); ++s)
            if (s != 20 && image.substr(std::size_t{s} * SectorBytes, SectorBytes) != std::string(SectorBytes, '\x11'))
                wrong.push_back(s);
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " sectors below the stored position " << jobs[0].Position
                                   << " are not the medium's, the first " << (wrong.empty() ? 0 : wrong[0]);
    }
}

// A step the drive refuses is written again sector by sector. When the refusal came because the
// medium was pulled and another one is in the drive by the time the sectors are written again,
// those sectors go onto the other medium, which the user never agreed to overwrite.
TEST_F(Hostile, AWriteBackNeverWritesAnotherMediumSectorBySector) {
    mediumInE(std::byte{0x11});
    files.addFile(ImagePath, patterned(100 * SectorBytes, 9));
    // The raw volumes, but the first write of step 1 finds the medium pulled and another one put
    // in: that write is refused, as the pulled medium refuses it.
    struct SwappedAtWrite : RawVolumesWrapper {
        using RawVolumesWrapper::RawVolumesWrapper;
        std::string after; // the other medium as it was put in
        bool swapped = false;
        std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
            struct Handle : os::RawVolume {
                SwappedAtWrite& owner;
                std::unique_ptr<os::RawVolume> inner;
                std::uint64_t at = 0;
                Handle(SwappedAtWrite& o, std::unique_ptr<os::RawVolume> v) : owner(o), inner(std::move(v)) {}
                bool seek(std::uint64_t offset) override {
                    at = offset;
                    return inner->seek(offset);
                }
                bool read(void* b, std::uint32_t n, std::uint32_t& done) override { return inner->read(b, n, done); }
                bool write(const void* b, std::uint32_t n, std::uint32_t& done) override {
                    if (!owner.swapped && at == 32 * SectorBytes) {
                        owner.swapped = true;
                        otherMedium(owner.drives_.drive('E'));
                        owner.after = driveBytes(owner.drives_.drive('E'), 0, 200 * SectorBytes);
                        done = 0;
                        return false;
                    }
                    return inner->write(b, n, done);
                }
                bool allowExtendedAccess() override { return inner->allowExtendedAccess(); }
            };
            auto inner = drives_.open(letter, access);
            if (!inner) return nullptr;
            return std::make_unique<Handle>(*this, std::move(inner));
        }
    } swapping(volumes);
    os::Scoped<os::RawVolumes> slot(swapping);
    imageToDrivePage('E', ImagePath);
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    finish();
    ASSERT_TRUE(swapping.swapped);
    const std::string now = driveBytes(driveE(), 0, 200 * SectorBytes);
    const auto differ = std::mismatch(now.begin(), now.end(), swapping.after.begin());
    EXPECT_TRUE(differ.first == now.end()) << "the other medium was written from sector "
                                           << (differ.first - now.begin()) / SectorBytes;
}

// Move deletes the source only when, read again, it holds what its copy holds. Another program
// that writes into the source (in place: the same file) while the compare reads it would have the
// compare find the later blocks equal, and the source deleted with bytes that its copy never got:
// the compare holds the source shared with no one, so such a writer is refused, or the source
// stays.
TEST_F(Hostile, AMoveKeepsASourceWrittenIntoWhileItIsCompared) {
    struct Case {
        const char* name;
        bool wholeMedium;
    } cases[] = {{"a single file", false}, {"a whole medium", true}};
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = c.wholeMedium ? "e:\\src.bin" : "C:\\data\\src.bin";
        const std::string target = c.wholeMedium ? "C:\\out\\src.bin" : "C:\\out\\dst.bin";
        const std::string data = patterned(8 * 512, ++seed), written = patterned(512, ++seed);
        files.addFile(source, data);
        bool refused = false;
        {
            // The copy reads block 6 once, the compare a second time.
            NthReadGatedFiles hooked(files, source, 6 * 512, 2);
            os::Scoped<os::Files> scoped(hooked);
            if (c.wholeMedium)
                wholeMediumPage("C:\\out\\", true);
            else
                copyPage(source, target, true);
            ASSERT_TRUE(form->SpeedButton13->handleClick());
            ASSERT_TRUE(hooked.gate.reached());
            try {
                writeInPlace(files, source, written); // block 0, compared already
            } catch (const os::InOutError& error) {
                refused = error.code() == os::io::SharingViolation;
            }
            hooked.gate.release();
            finish();
        }
        form->CheckBox1->setChecked(false);
        ASSERT_TRUE(files.has(target));
        EXPECT_TRUE(files.contents(target) == data) << "the copy holds the source as it was copied";
        if (!refused) {
            EXPECT_TRUE(files.has(source)) << "the source was deleted with bytes its copy does not hold";
        } else {
            EXPECT_FALSE(files.has(source)) << "a source that nothing could write into was copied whole";
        }
        if (files.has(source)) files.deleteFile(source);
        files.deleteFile(target);
    }
}

// A source named through a SUBST letter whose letter is made to stand for the target's folder
// before the copy ends: read again under its name, the "source" is the copy itself, equal to
// itself, and Move deletes the copy. The job ends as done; the user has the source, no copy.
TEST_F(Hostile, AMoveNeverDeletesTheCopyItComparedWithItself) {
    const std::string data = patterned(8 * 512, 120);
    files.addFile("C:\\data\\a.bin", data);
    files.mapLetter('S', "C:\\data");
    {
        jobs_test::GatedFiles hooked(files, "S:\\a.bin", 7 * 512); // the last block
        os::Scoped<os::Files> scoped(hooked);
        copyPage("S:\\a.bin", "C:\\out\\a.bin", true);
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        ASSERT_TRUE(hooked.gate.reached());
        files.mapLetter('S', "C:\\out");
        hooked.gate.release();
        finish();
    }
    form->CheckBox1->setChecked(false);
    const bool copyKept = files.has("C:\\out\\a.bin") && files.contents("C:\\out\\a.bin") == data;
    EXPECT_TRUE(copyKept) << "the copy was deleted as the moved source";
    EXPECT_TRUE(files.has("C:\\data\\a.bin"));
}

// A resumed copy into a target longer than its source whose source shrinks while it is copied
// ends Shortened: the target then holds the source's bytes followed by the old target's tail,
// bytes of no version of the source, at the length of the old target.
TEST_F(Hostile, AResumeWhoseSourceShrinksLeavesNoStaleTailInItsTarget) {
    const std::string data = patterned(6 * 512, 130);
    files.addFile("C:\\data\\src.bin", data);
    files.addFile("C:\\data\\dst.bin", data.substr(0, 1024) + patterned(9000, 131));
    files.addFile(JobPath, recordsFile(std::vector{fileJob("C:\\data\\src.bin", "C:\\data\\dst.bin", 1024,
                                                           static_cast<std::uint32_t>(data.size()))}));
    constexpr std::size_t shrunk = 4 * 512 + 100;
    {
        jobs_test::GatedFiles hooked(files, "C:\\data\\src.bin", 4 * 512);
        os::Scoped<os::Files> scoped(hooked);
        open(form->SpeedButton4);
        backend.answerMessages({vcl::mrYes, vcl::mrYes}); // the target does not match; the target exists
        ASSERT_TRUE(form->SpeedButton20->handleClick());
        ASSERT_TRUE(hooked.gate.reached());
        {
            auto source = files.open("C:\\data\\src.bin", os::Access::ReadWrite);
            source->seek(shrunk);
            source->truncate();
        }
        hooked.gate.release();
        finish();
    }
    const std::string held = files.contents("C:\\data\\dst.bin");
    EXPECT_EQ(held.size(), shrunk) << "the target keeps a tail past where its source ended";
    EXPECT_TRUE(held.substr(0, shrunk) == data.substr(0, shrunk));
}

// An image is taken from the medium it began with: a clone of that medium (the same serial and
// label, as a sector copy made earlier has them) of another size, put in under the letter, is
// another medium all the same, and the drive tells its other length.
TEST_F(Hostile, AnImageTakesNoSectorOfACloneOfAnotherSize) {
    mediumInE(std::byte{0x11});
    ReadGate gate(64 * SectorBytes);
    GatedVolumes gated(volumes, gate);
    os::Scoped<os::RawVolumes> slot(gated);
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(gate.reached());
    driveE().setGeometry(SectorBytes, 4, 50, 0); // serial 0x5678 and label DATA, as before
    driveE().setBytes(0, std::vector<std::byte>(200 * SectorBytes, std::byte{0x33}));
    gate.release();
    finish();
    if (form->SpeedButton14->enabled()) {
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
    }
    const std::string image = files.contents(ImagePath);
    EXPECT_TRUE(image.find('\x33') == std::string::npos) << "the image holds sectors of the clone";
}

// A stored write-back goes on from its position in the image file under its name. An image
// replaced since by one shorter than that position has nothing left to write: the job copies
// nothing, ends as done and leaves the list, while the drive holds the first sectors of the old
// image alone. A single-file job in that state is refused and stays listed.
TEST_F(Hostile, AWriteBackResumedPastTheEndOfItsImageIsNotDone) {
    mediumInE(std::byte{0x11});
    files.addFile(ImagePath, patterned(40 * SectorBytes, 140));
    files.addFile(JobPath, recordsFile(std::vector{fileJob(ImagePath, "EE", 64, 100)}));
    open(form->SpeedButton4);
    backend.answerMessages({vcl::mrYes, vcl::mrYes}); // write onto the medium in E:
    ASSERT_TRUE(form->SpeedButton20->handleClick());
    finish();
    if (form->SpeedButton14->enabled()) {
        ASSERT_TRUE(form->SpeedButton15->handleClick());
        finish();
    }
    const auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u) << "the job left the list as done";
    EXPECT_EQ(jobs[0].Position, 64u);
}
