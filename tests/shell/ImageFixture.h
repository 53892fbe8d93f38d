// The main window over the pages' fixture with a small drive E to image (100 sectors of 512
// bytes, a size that is no multiple of the 32-sector step) and a folder C:\img for the image
// files; helpers that run a job to its end.
#pragma once

#include "PagesFixture.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/CurrentDriveInfo.h"
#include "engines/DriveRecord.h"
#include "os/fake/FakeDriveSet.h"
#include "tests/engines/ReadGate.h"
#include "vcl/Threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pages_test {

// A file job as the job-list file holds it, stamped with a fixed start.
inline engines::TCopyJob fileJob(const std::string& source, const std::string& target, std::uint32_t position,
                                 std::uint32_t size) {
    engines::TCopyJob job;
    job.Source = source;
    job.Target = target;
    job.Position = position;
    job.Size = size;
    job.StartDate = 45000;
    job.StartTime = 0.25;
    return job;
}

inline constexpr std::uint32_t SectorBytes = 512;
inline const std::string ImagePath = "C:\\img\\e.ima";

// The fake's bytes of a drive as one string.
inline std::string driveBytes(const os::fake::FakeDrive& drive, std::uint64_t offset, std::size_t length) {
    auto bytes = drive.bytesAt(offset, length);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Wraps the fake drives to change one answer of the raw volumes.
class RawVolumesWrapper : public os::RawVolumes {
  public:
    explicit RawVolumesWrapper(os::fake::FakeDriveSet& drives) : drives_(drives) {}
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        return drives_.open(letter, access);
    }
    std::optional<std::uint64_t> volumeLength(char letter) override { return drives_.volumeLength(letter); }

  protected:
    os::fake::FakeDriveSet& drives_;
};

// The fake drives, but raw reads from one byte offset on wait at a ReadGate.
class GatedVolumes : public RawVolumesWrapper {
  public:
    GatedVolumes(os::fake::FakeDriveSet& drives, jobs_test::ReadGate& gate)
        : RawVolumesWrapper(drives), gate_(gate) {}
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        struct Gated : os::RawVolume {
            jobs_test::ReadGate& gate;
            std::unique_ptr<os::RawVolume> inner;
            std::uint64_t at = 0;
            Gated(jobs_test::ReadGate& g, std::unique_ptr<os::RawVolume> v) : gate(g), inner(std::move(v)) {}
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
    jobs_test::ReadGate& gate_;
};

class ImageFixture : public PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        if (HasFatalFailure()) return;
        volumes.addDrive('E').setIdentity(0x5678, "DATA", "FAT32").setGeometry(SectorBytes, 4, 25, 0);
        files.addFolder("C:\\img");
    }
    // The jobs' shared state is program-wide; the next test begins without it.
    void TearDown() override {
        finish();
        engines::DriveInfo = {};
        engines::CopyJob = {};
        engines::EndedJob = {};
        engines::DriveRec = {};
    }

    os::fake::FakeDrive& driveE() { return volumes.drive('E'); }

    // The disk-image page in the direction drive to image file, drive and file chosen.
    void imagePage(char drive = 'E', const std::string& file = ImagePath) {
        open(form->SpeedButton8);
        form->DriveComboBox1->setDrive(drive);
        form->Edit2->setText(file);
    }
    // The copy-files page with its two fields and the move box.
    void copyPage(const std::string& source, const std::string& target, bool move) {
        open(form->SpeedButton1);
        form->CheckBox1->setChecked(move);
        form->Edit1->setText(source);
        form->Edit2->setText(target);
    }
    // The whole-medium page for every file of drive E: into `folder`.
    void wholeMediumPage(const std::string& folder, bool move) {
        open(form->SpeedButton3);
        form->FilterComboBox1->setFilter("All files|*.*");
        form->DriveComboBox1->setDrive('E');
        form->CheckBox1->setChecked(move);
        form->Edit2->setText(folder);
    }
    void imageToDrivePage(char drive, const std::string& file) {
        imagePage(drive, file);
        ASSERT_TRUE(form->SpeedButton33->handleClick());
    }

    // Waits for the worker and runs what it posted.
    void finish() {
        ASSERT_TRUE(vcl::waitForWorkers());
        vcl::runPostedCalls();
    }
    // The start button, then the job's end.
    void startAndFinish() {
        ASSERT_TRUE(form->SpeedButton13->handleClick());
        finish();
    }
    bool jobRunsOrRan() const { return !form->SpeedButton13->enabled() || vcl::runningWorkers() > 0; }

    std::vector<engines::TCopyJob> storedJobs() {
        std::vector<engines::TCopyJob> jobs;
        const std::string bytes = files.contents(JobPath);
        for (std::size_t at = 0; at + engines::CopyJobRecordSize <= bytes.size();
             at += engines::CopyJobRecordSize) {
            engines::CopyJobBytes b;
            std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), b.size(), b.begin());
            jobs.push_back(engines::unpackCopyJob(b));
        }
        return jobs;
    }
};

// The image fixture as the job tests use it: room on C: and E:, the folders C:\\data and C:\\out,
// and the language texts a test fills with its places put back after it.
class JobImageFixture : public ImageFixture {
  protected:
    void SetUp() override {
        ImageFixture::SetUp();
        if (HasFatalFailure()) return;
        volumes.drive('C').setSpaceInBytes(1 << 30, 1 << 30);
        volumes.drive('E').setSpaceInBytes(1 << 30, 1 << 30);
        files.addFolder("C:\\data").addFolder("C:\\out");
    }
    void TearDown() override {
        app::LangTexts = savedTexts_;
        ImageFixture::TearDown();
    }

  private:
    decltype(app::LangTexts) savedTexts_ = app::LangTexts;
};

} // namespace pages_test
