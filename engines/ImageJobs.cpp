#include "engines/ImageJobs.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/CurrentDriveInfo.h"
#include "engines/DamagedMedia.h"
#include "engines/DriveRecord.h"
#include "engines/Sides.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/RawVolumes.h"
#include "os/Seam.h"
#include "os/Volumes.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FileCtrls.h"
#include "vcl/Gauges.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace engines {

using app::LangTexts;

namespace {

char upperChar(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string rootOf(char letter) {
    return std::string{letter, ':', '\\'};
}

void inform(int textIndex) {
    vcl::MessageDlg(LangTexts[textIndex], vcl::mtInformation, {vcl::mbOK});
}

bool confirmed(int textIndex) {
    return vcl::MessageDlg(LangTexts[textIndex], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) == vcl::mrYes;
}

// The sector count a worker takes as the job's size; the start refuses larger volumes and images.
std::uint32_t jobSectors(std::uint64_t sectors) {
    return static_cast<std::uint32_t>(std::min(sectors, MaxImageSectors));
}

// The steps of both workers under the protocol: up to 32 sectors a step (`step(first, count)`),
// from the job's Position to its Size, Position advanced by a whole step.
LoopEnd runImageSteps(JobSteps& steps, TCopyJob& job,
                      const std::function<StepOutcome(std::uint32_t first, std::uint32_t count)>& step) {
    std::uint64_t position = job.Position;
    return steps.run(job, position, job.Size, ImageStep, [&](std::uint64_t first, std::uint64_t count) {
        return step(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count));
    });
}

std::uint8_t driveNumber(char letter) {
    return static_cast<std::uint8_t>(upperChar(letter) - 64);
}

// The drive's geometry as an image worker takes it when it begins; it becomes the program's
// DriveInfo.
disk::TDriveInfo beginWorker(char letter) {
    disk::TDriveInfo info;
    disk::GetDriveInfo(rootOf(letter), info);
    DriveInfo = info;
    return info;
}

// A resume whose drive holds no medium now (pulled, or never put back) is refused with the drive
// named, as one whose drive is not there: nothing is read or written and the job stays listed.
bool refuseMissingDrive(char drive) {
    vcl::MessageDlg(LangTexts[lang::JobDriveMissing] + std::string{drive, ':'}, vcl::mtInformation,
                    {vcl::mbOK});
    return false;
}

// The label a question shows for a medium.
std::string labelOf(const disk::TMediaIdentifier& media) {
    return media.VolumeName.empty() ? LangTexts[lang::NoLabel] : media.VolumeName;
}

// Whether the image file already begins with the first sector of the medium in the drive. The
// job's record cannot name the medium it was imaging, and another medium of the same size would
// have its sectors put after the first one's; the first sector, which holds the volume's own
// serial and label, tells the two apart. False also when either side cannot be read.
bool imageBeginsWithMedium(char letter, const std::string& file, std::uint32_t bytesPerSector) {
    if (bytesPerSector == 0) return false;
    std::vector<std::uint8_t> onMedium(bytesPerSector), inImage(bytesPerSector);
    if (!disk::ReadSectors(driveNumber(letter), 0, 1, onMedium.data(), onMedium.size())) return false;
    try {
        auto image = os::get<os::Files>().open(file, os::Access::Read);
        auto read = image->tryRead(std::as_writable_bytes(std::span(inImage)));
        return read && *read == inImage.size() && inImage == onMedium;
    } catch (const os::InOutError&) {
        return false;
    }
}

} // namespace

// ---- the medium in a drive ---------------------------------------------------------------------

MediumInDrive MediumInDrive::of(char letter) {
    return {letter, os::get<os::Volumes>().identity(rootOf(letter)), os::get<os::RawVolumes>().volumeLength(letter)};
}

bool MediumInDrive::stillIn() const {
    if (identity) {
        const auto now = os::get<os::Volumes>().identity(rootOf(letter));
        if (!now || now->serial != identity->serial || now->label != identity->label) return false;
    }
    // A copy of the medium made sector by sector keeps its serial and label; one of another
    // length is still another medium.
    return stillSameLength();
}

bool MediumInDrive::stillSameLength() const {
    return !length || os::get<os::RawVolumes>().volumeLength(letter) == length;
}

std::string MediumInDrive::gone() const {
    return MediumGone(std::string{letter, ':'});
}

// ---- the page ----------------------------------------------------------------------------------

void ImageJobs::chooseDriveToImage() {
    page_.toImage->font().setStyle({vcl::fsBold});
    page_.toDrive->font().setStyle({});
    page_.direction->setCaption(LangTexts[lang::DriveToImageTitle]);
    page_.fileLabel->setCaption(LangTexts[lang::ImageFileLabel]);
}

void ImageJobs::chooseImageToDrive() {
    page_.toDrive->font().setStyle({vcl::fsBold});
    page_.toImage->font().setStyle({});
    page_.direction->setCaption(LangTexts[lang::ImageToDriveTitle]);
    page_.fileLabel->setCaption(LangTexts[lang::SourceImageLabel]);
}

void ImageJobs::selectionChanged() {
    const auto* dialog = page_.saveDialog;
    if (dialog->filter() != LangTexts[lang::ImageFilters] + LangTexts[lang::IsoFilter]) return;
    if (dialog->filterIndex() == 1) app::ImageExt = ".ima";
    if (dialog->filterIndex() == 2) app::ImageExt = ".iso";
}

bool ImageJobs::start(bool resume) {
    jobs_.waitForStoppedWorker();
    const bool driveToImage = page_.toImage->font().style() == vcl::TFontStyles{vcl::fsBold};
    if (resume && !resumesOnItsOwnDrive(driveToImage)) return false;
    return driveToImage ? startDriveToImage(resume) : startImageToDrive(resume);
}

// A resumed job acts on the drive it names or on none. A drive that is not there today (a stick
// unplugged, or back under another letter) leaves the drive box at the drive it showed before,
// and that drive must never be read or written in its place.
bool ImageJobs::resumesOnItsOwnDrive(bool driveToImage) {
    const ShortString& side = driveToImage ? CopyJob.Source : CopyJob.Target;
    const char chosen = upperChar(jobs_.window().drive->drive());
    if (IsDriveSide(side) && upperChar(side[0]) == chosen) return true;
    const std::string named = IsDriveSide(side) ? std::string{upperChar(side[0]), ':'} : std::string();
    vcl::MessageDlg(LangTexts[lang::JobDriveMissing] + named, vcl::mtInformation, {vcl::mbOK});
    return false;
}

// Asks once for every damaged-media record that lists the medium of drive `letter`; false when
// the user answered No.
bool ImageJobs::confirmMediumToWrite(char letter) {
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    app::resetEX(DriveFile.path());
    bool go = true;
    ScanForMedium(DriveFile, media.Serial, [&](const TDriveRecord&) {
        go = confirmed(lang::MediumToWriteListed);
        return go;
    });
    return go;
}

// The image file named in Edit2, as resolved: false (after the message) when it is longer
// than the job can hold or lies on the drive itself, under any of its names (its letter, a
// SUBST or mapped letter, a relative name).
bool ImageJobs::checkImageFile(char drive, const std::string& path) {
    if (!FitsRecord(path)) {
        vcl::MessageDlg(FillIn(LangTexts[lang::NameTooLong], path, ""), vcl::mtError, {vcl::mbOK});
        return false;
    }
    if (LiesOnDrive(path, drive)) {
        inform(lang::ImageOnChosenDrive);
        return false;
    }
    return true;
}

bool ImageJobs::startDriveToImage(bool resume) {
    const JobWindow& w = jobs_.window();
    const char drive = upperChar(w.drive->drive());
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(drive, media);
    if (UpperCase(media.VolumeName) == "AUDIO CD" && UpperCase(media.FileSystem) == "CDFS") {
        inform(lang::AudioCdNotImaged);
        return false;
    }
    if (w.target->text().empty()) {
        inform(lang::NoImageFileNamed);
        return false;
    }
    const FileSide imageSide = ResolveFile(w.target->text());
    const std::string file = imageSide.path;
    if (!checkImageFile(drive, file)) return false;
    // The medium the checks and questions below are about, and the one the worker images.
    const MediumInDrive medium = MediumInDrive::of(drive);
    // The image's drive; a network path has none, and so no free space.
    const char imageDrive = LetterOf(file) ? LetterOf(file) : file[0];

    disk::GetDriveInfo(rootOf(imageDrive), DriveInfo);
    disk::TDriveInfo chosen;
    disk::GetDriveInfo(rootOf(drive), chosen);
    const std::uint64_t sectors = VolumeSectors(drive, chosen);
    if (resume && sectors == 0) return refuseMissingDrive(drive);
    if (sectors > MaxImageSectors) {
        inform(lang::VolumeTooLargeForImage);
        return false;
    }
    // A resume asks for room for the whole volume again, not only for what remains.
    const std::uint64_t volume = sectors * chosen.BytesPerSector;
    const std::uint64_t free =
        DriveInfo.FreeClusters * DriveInfo.SectorsPerCluster * DriveInfo.BytesPerSector;
    if (volume > free) {
        inform(lang::NoRoomForImage);
        return false;
    }
    // A medium that holds fewer sectors now than were imaged already would end the job as done
    // without a sector read.
    if (resume && jobSectors(sectors) < std::min(CopyJob.Position, CopyJob.Size)) {
        vcl::MessageDlg(FillIn(LangTexts[lang::MediumSmallerThanPoint], std::string{drive, ':'},
                               std::to_string(jobSectors(sectors)), {std::to_string(CopyJob.Position)}),
                        vcl::mtError, {vcl::mbOK});
        return false;
    }
    // The job's record cannot say which medium it was imaging, but it says how large it was: a
    // medium of another size in the drive now is another medium, and its sectors would be put
    // after the first one's in one image.
    if (resume && jobSectors(sectors) != CopyJob.Size &&
        vcl::MessageDlg(FillIn(LangTexts[lang::AskOtherMediumSize], std::string{drive, ':'},
                               std::to_string(jobSectors(sectors)), {std::to_string(CopyJob.Size)}),
                        vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) != vcl::mrYes)
        return false;

    auto& files = os::get<os::Files>();
    // Where a resume goes on: an image file shorter now than the point stored is gone on from
    // where it really ends, at a whole step, so that no hole of zeros is left in it. A point at or
    // past the size (a stop during the last step) is measured against the size, so that an
    // image shorter than that is never called done; the size is the medium's now, so that a
    // medium larger than the job's (answered Yes to above) has every sector past the image's
    // end read.
    std::uint32_t from = CopyJob.Position;
    if (resume && chosen.BytesPerSector != 0) {
        const std::uint64_t held =
            files.fileExists(file) ? files.open(file, os::Access::Read)->size() / chosen.BytesPerSector : 0;
        if (held < std::min(CopyJob.Position, jobSectors(sectors)))
            from = static_cast<std::uint32_t>(held / ImageStep * ImageStep);
    }
    // A resume that would put this medium's sectors after those the image holds already asks
    // first when the image does not begin as this medium does: it may be another medium.
    if (resume && from > 0 && from < CopyJob.Size &&
        !imageBeginsWithMedium(drive, file, chosen.BytesPerSector) &&
        vcl::MessageDlg(FillIn(LangTexts[lang::AskImageOtherMedium], std::string{drive, ':'}, labelOf(media),
                               {std::to_string(jobSectors(sectors)), std::to_string(from)}),
                        vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) != vcl::mrYes)
        return false;

    if (!confirmMediumToWrite(PassThroughScratch(imageDrive, true))) return false;
    if (files.fileExists(file) && !confirmed(lang::ImageExists)) return false;
    // The questions waited for the user: a medium changed in the drive meanwhile, or an image
    // name that stands for another file now, is not what the answers were about. The start
    // checks and asks anew about what is there now.
    if (!medium.stillIn() || ResolveFile(w.target->text()) != imageSide) return start(resume);
    if (!resume) {
        try {
            files.create(file);
        } catch (const os::InOutError&) {
            inform(lang::ImageNotCreated);
            return false;
        }
        CopyJob.Position = 0;
    } else {
        CopyJob.Position = from;
    }
    // The job is as large as the medium the start checked; the worker, which measures it again,
    // keeps this size when it finds no medium.
    CopyJob.Size = jobSectors(sectors);
    CopyJob.Source = DriveSide(drive);
    CopyJob.Target = file;
    jobs_.enterStartState();
    jobs_.startWorker(
        [this, job = CopyJob, drive, file, medium] { ImageEx(jobs_, job, drive, file, medium).Execute(); });
    return true;
}

bool ImageJobs::startImageToDrive(bool resume) {
    const JobWindow& w = jobs_.window();
    auto& files = os::get<os::Files>();
    const char drive = upperChar(w.drive->drive());
    const FileSide imageSide = ResolveFile(w.target->text());
    const std::string file = imageSide.path;
    if (!files.fileExists(file)) {
        inform(lang::ImageMissing);
        return false;
    }
    if (!checkImageFile(drive, file)) return false;
    // The medium the questions below name, and the only one the worker may write.
    const MediumInDrive medium = MediumInDrive::of(drive);
    const char imageDrive = LetterOf(file) ? LetterOf(file) : file[0];
    app::resetEX(file);
    std::uint64_t imageBytes;
    {
        auto image = files.open(file, os::Access::Read);
        imageBytes = image->size();
    }
    disk::GetDriveInfo(rootOf(imageDrive), DriveInfo);
    disk::TDriveInfo chosen;
    disk::GetDriveInfo(rootOf(drive), chosen);
    const std::uint64_t sectors = VolumeSectors(drive, chosen);
    if (resume && sectors == 0) return refuseMissingDrive(drive);
    if (sectors * chosen.BytesPerSector < imageBytes) {
        inform(lang::VolumeSmallerThanImage);
        return false;
    }
    if (chosen.BytesPerSector != 0 && imageBytes / chosen.BytesPerSector > MaxImageSectors) {
        inform(lang::VolumeTooLargeForImage);
        return false;
    }
    // An image shorter now than the part already written (another image put under its name)
    // would write nothing more and end as done, or write another image's sectors after it.
    if (resume && chosen.BytesPerSector != 0 &&
        imageBytes / chosen.BytesPerSector < std::min(CopyJob.Position, CopyJob.Size)) {
        vcl::MessageDlg(LangTexts[lang::SourceShorterThanPosition], vcl::mtError, {vcl::mbOK});
        return false;
    }
    // The job's size is the image's now. A write-back stopped during its last step stands a
    // whole step past its size; from an image that has grown since, it goes on from that size, so
    // that no sector between the old size and the point is left unwritten.
    const std::uint32_t imageSectors =
        chosen.BytesPerSector == 0 ? 0 : jobSectors(imageBytes / chosen.BytesPerSector);
    std::uint32_t from = resume ? CopyJob.Position : 0;
    if (resume && CopyJob.Position > CopyJob.Size && imageSectors > CopyJob.Size) from = CopyJob.Size;
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(drive, media);
    // A stored write-back goes on onto whatever medium has the letter now: the user says, seeing
    // which medium that is, whether it is the one to overwrite.
    if (resume && vcl::MessageDlg(FillIn(LangTexts[lang::AskWriteOntoMedium], std::string{drive, ':'},
                                         labelOf(media), {std::to_string(sectors), std::to_string(from)}),
                                  vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) != vcl::mrYes)
        return false;
    if (!confirmMediumToWrite(drive)) return false;
    // The answers were about the medium and the image named while they were asked: another
    // medium put in meanwhile, or another file under the image's name, is asked about anew.
    if (!medium.stillIn() || ResolveFile(w.target->text()) != imageSide) return start(resume);
    CopyJob.Position = from;
    CopyJob.Size = imageSectors;
    CopyJob.Target = DriveSide(drive);
    CopyJob.Source = file;
    jobs_.enterStartState();
    jobs_.startWorker(
        [this, job = CopyJob, drive, file, medium] { ImageRaw(jobs_, job, drive, file, medium).Execute(); });
    return true;
}

// ---- sectors -----------------------------------------------------------------------------------

std::uint64_t VolumeSectors(char letter, const disk::TDriveInfo& info) {
    if (info.BytesPerSector == 0) return 0;
    const std::uint64_t fileSystem = info.TotalClusters * info.SectorsPerCluster;
    auto& raw = os::get<os::RawVolumes>();
    // The clusters cover the file system's data area only; on FAT the sectors after the last
    // whole cluster would be missing from the image.
    const auto length = raw.volumeLength(letter);
    if (!length) return fileSystem;
    const std::uint64_t sectors = *length / info.BytesPerSector;
    // Past the file system's end a volume is read only by a handle allowed the whole volume;
    // where the system refuses that, those sectors would all come back as filler and offer a
    // healthy medium as damaged, so the image ends with the file system.
    if (sectors > fileSystem) {
        auto volume = raw.open(letter, os::VolumeAccess::Read);
        if (!volume || !volume->allowExtendedAccess()) return fileSystem;
    }
    return sectors;
}

void FillSector(std::span<std::uint8_t> sector) {
    const auto& filler = app::Settings[0] == 3 ? app::PatternBlock : app::ZeroBlock;
    if (filler.empty()) {
        std::fill(sector.begin(), sector.end(), std::uint8_t{0});
        return;
    }
    for (std::size_t i = 0; i < sector.size(); ++i)
        sector[i] = filler[i % filler.size()];
}

namespace {

// After a step that could not be read whole: each sector read again alone, so that only the
// sectors that cannot be read become filler.
void readSectorBySector(std::uint8_t drive, std::uint32_t first, std::uint32_t count,
                        std::uint32_t bytesPerSector, std::span<std::uint8_t> step) {
    for (std::uint32_t i = 0; i < count; ++i) {
        auto sector = step.subspan(std::size_t{i} * bytesPerSector, bytesPerSector);
        if (!disk::ReadSectors(drive, first + i, 1, sector.data(), sector.size())) FillSector(sector);
    }
}

// The same for a step of the image file.
void readFileSectorBySector(os::File& image, std::uint64_t firstByte, std::uint32_t count,
                            std::uint32_t bytesPerSector, std::span<std::uint8_t> step) {
    for (std::uint32_t i = 0; i < count; ++i) {
        auto sector = step.subspan(std::size_t{i} * bytesPerSector, bytesPerSector);
        image.seek(firstByte + std::uint64_t{i} * bytesPerSector);
        auto read = image.tryRead(std::as_writable_bytes(sector));
        if (!read || *read < sector.size()) FillSector(sector);
    }
}

// After a step that the drive refused: each sector written alone, so that only the first one the
// drive does not take is named. Nothing when every sector went in this time.
std::optional<std::uint32_t> firstRefusedSector(std::uint8_t drive, std::uint32_t first, std::uint32_t count,
                                                std::uint32_t bytesPerSector, const std::uint8_t* data) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (!disk::WriteSectors(drive, first + i, 1, data + std::size_t{i} * bytesPerSector, bytesPerSector)) return first + i;
    return std::nullopt;
}

} // namespace

// ---- the workers -------------------------------------------------------------------------------

void ImageEx::Execute() {
    JobSteps steps(jobs_);
    const disk::TDriveInfo info = beginWorker(letter_);
    const std::uint32_t bytesPerSector = info.BytesPerSector;
    const std::uint8_t drive = driveNumber(letter_);
    auto& files = os::get<os::Files>();
    LoopEnd end = LoopEnd::Complete;
    try {
        auto image = files.fileExists(file_) ? files.open(file_, os::Access::ReadWrite) : files.create(file_);
        image->seek(std::uint64_t{job_.Position} * bytesPerSector);
        std::vector<std::uint8_t> buffer(std::size_t{ImageStep} * bytesPerSector);
        const std::uint32_t sectors = jobSectors(VolumeSectors(letter_, info));
        // A medium pulled as the worker began gave it no geometry, also when it was back by the
        // time it was looked for: a size of nothing would have the job called done with no sector
        // read, and stored as a job of no sectors. (A drive that had no medium at the start has
        // its empty image.)
        const bool there = medium_.stillIn() && (bytesPerSector != 0 || job_.Size == 0);
        if (there) job_.Size = sectors;
        const auto readStep = [&](std::uint32_t first, std::uint32_t count) {
            std::span<std::uint8_t> step(buffer.data(), std::size_t{count} * bytesPerSector);
            const bool read = disk::ReadSectors(drive, first, static_cast<std::uint16_t>(count), step.data(), step.size());
            if (!read) readSectorBySector(drive, first, count, bytesPerSector, step);
            // What was read, the sectors read again one by one included, is this medium's only
            // while it is still in the drive: sectors of another medium put in under the letter
            // would be taken into this one's image, and a medium pulled gives no sectors, which
            // are no damage of it.
            if (!medium_.stillIn()) return StepOutcome::ends(LoopEnd::Pulled);
            if (!read) SetMarker();
            image->write(std::as_bytes(step));
            return StepOutcome::wholeStep();
        };
        end = there ? runImageSteps(steps, job_, readStep) : LoopEnd::Pulled;
        // An image ends where its medium ends: an image file resumed into that was longer (from
        // a larger medium, answered Yes to) keeps no sectors of another medium past it.
        if (end == LoopEnd::Complete) {
            image->seek(std::uint64_t{job_.Size} * bytesPerSector);
            image->truncate();
        }
        // An image is complete only once it is on its medium: a flush or a close that fails is a
        // failed write, and the job stays storable.
        if (end == LoopEnd::Complete && (!image->flush() || !image->close()))
            throw os::InOutError(os::io::WriteError, image->path());
    } catch (const os::InOutError& error) {
        // What was written stays; the window stays running, so stop stores the job for a resume.
        jobs_.reportFailure(job_, lang::JobCannotGoOn, error.what());
        return;
    }
    if (end == LoopEnd::Pulled) {
        // The job stays running with what was imaged so far: stop stores it for a resume once the
        // medium is back.
        jobs_.reportFailure(job_, lang::JobCannotGoOn, medium_.gone());
        return;
    }
    // The summary and the offer name the drive by its letter alone; a stopped job keeps its
    // drive side's two-letter form, since it is stored, also by a stop that came after the last
    // step, while the end waited for the main thread.
    jobs_.showEnd(job_, end == LoopEnd::Complete && MarkerSet() ? std::string(1, letter_) : std::string());
    jobs_.powerOffOption(job_);
}

void ImageRaw::Execute() {
    JobSteps steps(jobs_);
    const disk::TDriveInfo info = beginWorker(letter_);
    const std::uint32_t bytesPerSector = info.BytesPerSector;
    const std::uint8_t drive = driveNumber(letter_);
    auto& files = os::get<os::Files>();
    // Where the job had to end short: the sector from which the drive refused the writes, or the
    // first sector that the image, shorter now than when the job began, no longer held.
    std::optional<std::uint32_t> refusedAt, shrankAt;
    // Whether this run has written a sector onto the medium yet.
    LoopEnd end = LoopEnd::Complete;
    try {
        auto image = files.open(file_, os::Access::Read);
        // Without a geometry (a medium pulled as the worker began) the job keeps its size.
        if (bytesPerSector != 0) job_.Size = jobSectors(image->size() / bytesPerSector);
        std::vector<std::uint8_t> buffer(std::size_t{ImageStep} * bytesPerSector);
        // The last sector this run wrote and its bytes: a medium put in under the letter since
        // does not hold them.
        std::optional<std::uint32_t> lastWritten;
        std::vector<std::uint8_t> lastBytes(bytesPerSector), readBack(bytesPerSector);
        // The medium the user agreed to overwrite, or none: another one put in under the letter
        // is never written. Before this run wrote anything the medium still has the serial and
        // label it had at the start (a resume's first sectors were written by an earlier run).
        auto sameMedium = [&] {
            if (!medium_.stillSameLength()) return false;
            if (!lastWritten) return medium_.stillIn();
            return disk::ReadSectors(drive, *lastWritten, 1, readBack.data(), readBack.size()) &&
                   readBack == lastBytes;
        };
        // A medium pulled as the worker began gave it no geometry, and so no steps, also when it
        // was back by the time it was looked for: the job would be called done with no sector
        // written.
        const bool there = sameMedium() && (bytesPerSector != 0 || job_.Size == 0);
        const auto writeStep = [&](std::uint32_t first, std::uint32_t count) {
            std::span<std::uint8_t> step(buffer.data(), std::size_t{count} * bytesPerSector);
            // Each step reads at its own sectors, so a failed read cannot shift the ones after it.
            const std::uint64_t firstByte = std::uint64_t{first} * bytesPerSector;
            image->seek(firstByte);
            auto read = image->tryRead(std::as_writable_bytes(step));
            std::uint32_t sectors = count;
            if (!read) {
                SetMarker();
                readFileSectorBySector(*image, firstByte, count, bytesPerSector, step);
            } else if (*read < step.size()) {
                sectors = static_cast<std::uint32_t>(*read / bytesPerSector);
                shrankAt = first + sectors;
            }
            if (!sameMedium()) return StepOutcome::ends(LoopEnd::Pulled);
            if (sectors != 0 &&
                !disk::WriteSectors(drive, first, static_cast<std::uint16_t>(sectors), buffer.data(),
                                    std::size_t{sectors} * bytesPerSector))
            {
                // A drive that refused the step may hold another medium by now: none of it is
                // written sector by sector.
                if (!sameMedium()) return StepOutcome::ends(LoopEnd::Pulled);
                refusedAt = firstRefusedSector(drive, first, sectors, bytesPerSector, buffer.data());
            }
            if (sectors != 0 && !refusedAt) {
                lastWritten = first + sectors - 1;
                const auto* last = buffer.data() + std::size_t{sectors - 1} * bytesPerSector;
                lastBytes.assign(last, last + bytesPerSector);
            }
            if (refusedAt) return StepOutcome::ends(LoopEnd::CannotGoOn);
            if (shrankAt) return StepOutcome::ends(LoopEnd::Shortened);
            return StepOutcome::wholeStep();
        };
        end = there ? runImageSteps(steps, job_, writeStep) : LoopEnd::Pulled;
    } catch (const os::InOutError& error) {
        jobs_.reportFailure(job_, lang::JobCannotGoOn, error.what());
        return;
    }
    // A drive that could not be written is no damaged source: the job ends with what went wrong
    // and where, not as complete, and its image's medium is neither offered nor recorded.
    const std::string driveName{letter_, ':'};
    // A drive that refused the writes because its medium was pulled has no fault of its own.
    if (end == LoopEnd::Pulled || (refusedAt && !medium_.stillSameLength())) {
        jobs_.reportFailure(job_, lang::JobCannotGoOn, medium_.gone());
        return;
    }
    if (refusedAt) {
        jobs_.endFailed(job_,
                        FillIn(LangTexts[lang::DriveNotWritten], driveName, std::to_string(*refusedAt)));
        return;
    }
    if (shrankAt) {
        jobs_.endFailed(job_, FillIn(LangTexts[lang::ImageShrank], driveName, std::to_string(*shrankAt)));
        return;
    }
    jobs_.showEnd(job_);
    jobs_.powerOffOption(job_);
}

} // namespace engines
