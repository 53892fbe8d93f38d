// Disk images both ways: the disk-image page's direction buttons and extension choice, the image
// start Imagg with its checks, and the two workers that copy a volume 32 sectors a step between
// a drive and an image file. They run under the worker protocol (JobSteps) with CopyJobs.
#pragma once

#include "disk/RawDiskAccess.h"
#include "engines/CopyJobs.h"
#include "os/Volumes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vcl {
class TSpeedButton;
class TLabel;
class TOpenDialog;
} // namespace vcl

namespace engines {

// What the image start and the direction buttons touch of the page beside the protocol's
// controls (drive box and image file name come from the JobWindow).
struct ImagePage {
    vcl::TSpeedButton* toImage = nullptr;   // SpeedButton32: bold = drive to image file
    vcl::TSpeedButton* toDrive = nullptr;   // SpeedButton33
    vcl::TLabel* direction = nullptr;       // Label6
    vcl::TLabel* fileLabel = nullptr;       // Label2
    vcl::TOpenDialog* saveDialog = nullptr; // SaveDialog1
};

// A step of the image workers in sectors.
inline constexpr std::uint32_t ImageStep = 32;

// The most sectors an image job can count: Position and Size are 32-bit, and the last step
// must end at a multiple of the step that still fits.
inline constexpr std::uint64_t MaxImageSectors = 0x100000000ull - ImageStep;

class ImageJobs {
  public:
    ImageJobs(CopyJobs& jobs, ImagePage page) : jobs_(jobs), page_(page) {}

    // SpeedButton32Click and SpeedButton33Click.
    void chooseDriveToImage();
    void chooseImageToDrive();
    // SaveDialog1SelectionChange: ImageExt from the filter entry, under the page's filter only.
    void selectionChanged();
    // Imagg: the checks of the chosen direction, then the job's worker. `resume` keeps the
    // stored Position. True when the worker was started.
    bool start(bool resume);

    CopyJobs& jobs() { return jobs_; }

  private:
    bool startDriveToImage(bool resume);
    bool startImageToDrive(bool resume);
    bool confirmMediumToWrite(char letter);
    bool resumesOnItsOwnDrive(bool driveToImage);
    bool checkImageFile(char drive, const std::string& path);

    CopyJobs& jobs_;
    ImagePage page_;
};

// The sectors of the volume in drive `letter` whose geometry is `info`: the system's length of
// the whole volume where it gives one, else the file system's clusters times sectors per
// cluster; 0 for a drive without a medium.
std::uint64_t VolumeSectors(char letter, const disk::TDriveInfo& info);

// Fills one sector's bytes with the copy filler that Settings[0] chooses, the filler block
// repeated.
void FillSector(std::span<std::uint8_t> sector);

// Drive to image file.
// What tells the medium in a drive from another one put in under its letter while a job runs,
// taken when the job starts. An image being taken only reads the drive, so its medium keeps its
// serial and label; a write-back rewrites those with its first sectors, so its medium is known
// by them only until it wrote its first step, and after that by its length and by holding the
// last sector the job wrote.
struct MediumInDrive {
    char letter = 0;
    std::optional<os::VolumeIdentity> identity;
    std::optional<std::uint64_t> length;

    static MediumInDrive of(char letter);
    // Whether the medium is still the one in the drive; a drive that told nothing at the start
    // cannot be told apart and counts as the same.
    bool stillIn() const;
    bool stillSameLength() const;
    // The reason a job gives when the medium was pulled or changed.
    std::string gone() const;
};

class ImageEx {
  public:
    // `job` is the worker's own copy; `letter` and `file` are the drive and the image file's full
    // path as the start resolved and checked them.
    ImageEx(CopyJobs& jobs, TCopyJob job, char letter, std::string file, MediumInDrive medium)
        : jobs_(jobs), job_(std::move(job)), letter_(letter), file_(std::move(file)), medium_(std::move(medium)) {}
    void Execute();

  private:
    CopyJobs& jobs_;
    TCopyJob job_;
    char letter_;
    std::string file_;
    MediumInDrive medium_;
};

// Image file to drive.
class ImageRaw {
  public:
    // `job` is the worker's own copy; `letter` and `file` are the drive and the image file's full
    // path as the start resolved and checked them.
    ImageRaw(CopyJobs& jobs, TCopyJob job, char letter, std::string file, MediumInDrive medium)
        : jobs_(jobs), job_(std::move(job)), letter_(letter), file_(std::move(file)), medium_(std::move(medium)) {}
    void Execute();

  private:
    CopyJobs& jobs_;
    TCopyJob job_;
    char letter_;
    std::string file_;
    MediumInDrive medium_;
};

} // namespace engines
