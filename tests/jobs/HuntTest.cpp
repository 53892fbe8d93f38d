// Stops, closes and resumes at the edges of a job's steps: the last step, the close icon after a
// stop that is still waiting for its worker. Each case drives the real main window over the fakes
// and checks what lands in the job list and on the files.
#include "JobsFixture.h"

#include "app/Program.h"
#include "engines/Texts.h"
#include "os/RawVolumes.h"
#include "tests/pages/ImageFixture.h"

#include <gtest/gtest.h>

using namespace pages_test;
using jobs_test::ReadGate;

namespace {

// The fake drives, but raw reads from one byte offset on wait at a ReadGate.
class GatedVolumes : public RawVolumesWrapper {
  public:
    GatedVolumes(os::fake::FakeDrives& drives, ReadGate& gate) : RawVolumesWrapper(drives), gate_(gate) {}
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        struct Gated : os::RawVolume {
            ReadGate& gate;
            std::unique_ptr<os::RawVolume> inner;
            std::uint64_t at = 0;
            Gated(ReadGate& g, std::unique_ptr<os::RawVolume> v) : gate(g), inner(std::move(v)) {}
            bool seek(std::uint64_t offset) override {
                at = offset;
                return inner->seek(offset);
            }
            bool read(void* b, std::uint32_t n, std::uint32_t& done) override {
                gate.passing(at);
                return inner->read(b, n, done);
            }
            bool write(const void* b, std::uint32_t n, std::uint32_t& done) override {
                return inner->write(b, n, done);
            }
            bool allowExtendedAccess() override { return inner->allowExtendedAccess(); }
        };
        auto inner = drives_.open(letter, access);
        if (!inner) return nullptr;
        return std::make_unique<Gated>(gate_, std::move(inner));
    }

  private:
    ReadGate& gate_;
};

class Hunt : public ImageFixture {
  protected:
    void SetUp() override {
        ImageFixture::SetUp();
        if (HasFatalFailure()) return;
        volumes.drive('C').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        std::vector<std::byte> bytes(100 * SectorBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::byte>(1 + i % 251);
        volumes.drive('E').setBytes(0, bytes);
        files.addFolder("C:\\data").addFolder("C:\\out");
    }
};

} // namespace

// A stop that comes while the worker reads the image's last step stores the job as a drive job:
// its source is the drive ("EE"), also when unreadable sectors were met, never the one letter
// that the end's summary and offer name the drive by, which the job list would read as a file.
TEST_F(Hunt, AnImageStoppedInItsLastStepIsStoredAsADriveJob) {
    driveE().markUnreadable(10 * SectorBytes, 1);
    ReadGate gate(96 * SectorBytes); // the last step of 100 sectors begins at sector 96
    GatedVolumes gated(volumes, gate);
    os::Scoped<os::RawVolumes> slot(gated);
    imagePage();
    ASSERT_TRUE(form->SpeedButton13->handleClick());
    ASSERT_TRUE(gate.reached());
    ASSERT_TRUE(form->SpeedButton15->handleClick());
    gate.release();
    finish();
    const auto jobs = storedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Source, "EE");
    EXPECT_EQ(jobs[0].Target, ImagePath);
    EXPECT_LE(jobs[0].Position, jobs[0].Size);
}
