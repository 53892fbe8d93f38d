#include "engines/JobList.h"

#include "app/Program.h"
#include "engines/CopyJobs.h"
#include "engines/Sides.h"
#include "lang/Index.h"
#include "os/Clock.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "vcl/Dialogs.h"
#include "vcl/FileCtrls.h"
#include "vcl/Lists.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engines {

using app::LangTexts;

namespace {

bool asked(int textIndex) {
    return vcl::MessageDlg(LangTexts[textIndex], vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}) == vcl::mrYes;
}

std::uint64_t sizeOf(const std::string& path) {
    app::resetEX(path);
    return os::get<os::Files>().open(path, os::Access::Read)->size();
}

// The records of the job list, or nothing (after the refusal's message) when there are more
// than the delete handler can hold.
std::optional<std::vector<TCopyJob>> readJobsForDelete() {
    app::resetEX(JobFile.path());
    JobFile.reset();
    ClosingFile closing(JobFile);
    std::vector<TCopyJob> jobs;
    while (!JobFile.eof()) {
        if (jobs.size() == MaxJobsForDelete) {
            vcl::MessageDlg(LangTexts[lang::TooManyJobsToDelete], vcl::mtInformation, {vcl::mbOK});
            return std::nullopt;
        }
        JobFile.read(jobs.emplace_back());
    }
    return jobs;
}

// Rewrites the job list without record `index`; false when the list is too long.
bool deleteRecord(int index) {
    auto jobs = readJobsForDelete();
    if (!jobs) return false;
    JobFile.rewrite();
    ClosingFile closing(JobFile);
    for (std::size_t i = 0; i < jobs->size(); ++i)
        if (static_cast<int>(i) != index) JobFile.write((*jobs)[i]);
    return true;
}

// The drive letter carried through the scratch file ProgramDir + "\swap".
char throughSwap(char letter) {
    const std::string scratch = app::ProgramDir + "\\swap";
    {
        os::TextWriter writer(scratch);
        writer.write(std::string(1, letter));
    }
    int read;
    {
        os::TextReader reader(scratch);
        read = reader.get();
    }
    os::get<os::Files>().deleteFile(scratch);
    if (read < 0) throw os::InOutError(os::io::ReadError, scratch);
    return static_cast<char>(read);
}

// A drive side as the record holds it: the field shows it as `prefix` + letter while the loaded
// side was a drive; any other text is a file, saved as its full path, so that a resume means the
// file meant now whatever folder is current then.
std::string savedSide(const std::string& field, const ShortString& loaded, const std::string& prefix) {
    if (IsDriveSide(loaded) && field.size() == prefix.size() + 1 &&
        field.compare(0, prefix.size(), prefix) == 0)
        return DriveSide(static_cast<char>(std::toupper(static_cast<unsigned char>(field.back())))).str();
    return ResolveFile(field).path;
}

} // namespace

std::string GeneralMegabytes(std::uint64_t bytes, char decimal) {
    const double mb = static_cast<double>(bytes) / 1048576.0;
    if (mb == 0) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", mb); // d.dde±x: the three significant digits, rounded
    std::string digits{text[0], text[2], text[3]};
    const int exponent = std::atoi(text + 5);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (exponent >= 3 || mb < 0.00001) {
        std::string out = digits.substr(0, 1);
        if (digits.size() > 1) {
            out += decimal;
            out.append(digits, 1);
        }
        std::snprintf(text, sizeof text, "E%s%03d", exponent < 0 ? "-" : "", std::abs(exponent));
        return out + text;
    }
    if (exponent < 0) {
        std::string out{'0', decimal};
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        return out + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + decimal + digits.substr(whole);
}

bool SideMissing(const std::string& side) {
    return !IsDriveSide(side) && !os::get<os::Files>().fileExists(side);
}

std::vector<int> JobStateEntries(const TCopyJob& job) {
    std::vector<int> state;
    if (SideMissing(job.Source))
        state.push_back(lang::StateSourceMissing);
    else if (sizeOf(job.Source) != job.Size)
        state.push_back(lang::StateSourceChanged);
    if (SideMissing(job.Target)) {
        state.push_back(lang::StateTargetMissing);
    } else {
        // A stopped copy stands one block past its position; the three block sizes are accepted.
        const std::uint64_t size = sizeOf(job.Target), at = job.Position;
        if (std::none_of(app::BlockSizes.begin(), app::BlockSizes.end(),
                         [&](std::uint32_t block) { return size == at + block; }))
            state.push_back(lang::StateTargetMismatch);
    }
    if (state.empty()) state.push_back(lang::StateInOrder);
    return state;
}

std::string JobState(const TCopyJob& job) {
    std::string state;
    for (int entry : JobStateEntries(job))
        state += (state.empty() ? "" : ", ") + LangTexts[entry];
    return state;
}

void ShowSelectedJob(const JobListPage& page) {
    const int i = page.list->itemIndex();
    if (i < 0) return;
    app::resetEX(JobFile.path());
    JobFile.reset();
    {
        ClosingFile closing(JobFile);
        JobFile.seek(static_cast<std::uint64_t>(i));
        JobFile.read(CopyJob);
    }
    const TCopyJob& job = CopyJob;
    if (IsDriveSide(job.Source) || IsDriveSide(job.Target)) {
        page.sizes->setCaption(LangTexts[lang::DriveJobSizes] + std::to_string(job.Size) + " / " +
                               std::to_string(job.Position));
        page.state->setCaption("");
        if (IsDriveSide(job.Source)) {
            page.source->setText(LangTexts[lang::DriveAsSource] + job.Source[0]);
            page.target->setText(job.Target);
        } else {
            page.target->setText(LangTexts[lang::DriveAsTarget] + job.Target[0]);
            page.source->setText(job.Source);
        }
        return;
    }
    const char decimal = os::get<os::Clock>().decimalSeparator();
    page.sizes->setCaption(LangTexts[lang::FileJobSizes] + GeneralMegabytes(job.Size, decimal) + " Mb / " +
                           GeneralMegabytes(job.Position, decimal) + " Mb");
    page.state->setCaption(LangTexts[lang::StatePrefix] + JobState(job));
    page.source->setText(job.Source);
    page.target->setText(job.Target);
}

void ContinueSelectedJob(const JobListPage& page) {
    const TCopyJob job = CopyJob;
    const std::string source = job.Source, target = job.Target;
    if (SideMissing(source)) {
        if (asked(lang::AskSourceGone)) DeleteSelectedJob(page, true);
        return;
    }
    if (SideMissing(target)) {
        if (asked(lang::AskTargetGone)) DeleteSelectedJob(page, true);
        return;
    }
    if (!IsDriveSide(source) && !IsDriveSide(target)) {
        // Each difference is asked about on its own, from the files as they are now: a state of
        // two differences must not let a resume past the end of a shrunken source count as
        // complete (and, with move ticked, delete the source).
        const std::vector<int> state = JobStateEntries(job);
        auto shows = [&](int entry) { return std::find(state.begin(), state.end(), entry) != state.end(); };
        if (shows(lang::StateSourceChanged)) {
            // Shrunk below the part the job copied: for a job past its filler block, its
            // size; a source grown by less than that block's tail has lost nothing.
            if (sizeOf(source) < std::min(job.Position, job.Size)) {
                if (asked(lang::AskSourceShrunk)) DeleteSelectedJob(page, true);
                return;
            }
            if (!asked(lang::AskSourceChanged)) return;
        }
        if (shows(lang::StateTargetMismatch) && !asked(lang::AskTargetMismatch)) return;
    }

    // The job stays in the list until its start has begun the worker: a start that refuses, or
    // whose question is answered No, must not cost the user the point reached.
    const int index = page.list->itemIndex();
    if (!readJobsForDelete()) return;
    if (!IsDriveSide(source) && !IsDriveSide(target)) {
        page.resumeFile();
    } else {
        const bool driveToImage = IsDriveSide(source);
        page.drive->setDrive(throughSwap(driveToImage ? source[0] : target[0]));
        page.imageFile->setText(driveToImage ? target : source);
        page.resumeImage(driveToImage);
    }
    if (page.pause->enabled()) deleteRecord(index);
}

void DeleteSelectedJob(const JobListPage& page, bool reopen) {
    if (!deleteRecord(page.list->itemIndex())) return;
    if (reopen) page.reopen();
}

void SaveSelectedJob(const JobListPage& page) {
    const int i = page.list->itemIndex();
    if (i < 0) return;
    const std::string source = savedSide(page.source->text(), CopyJob.Source, LangTexts[lang::DriveAsSource]);
    const std::string target = savedSide(page.target->text(), CopyJob.Target, LangTexts[lang::DriveAsTarget]);
    for (const std::string& side : {source, target})
        if (!FitsRecord(side)) {
            vcl::MessageDlg(FillIn(LangTexts[lang::NameTooLong], side, ""), vcl::mtError, {vcl::mbOK});
            return;
        }
    app::resetEX(JobFile.path());
    JobFile.reset();
    ClosingFile closing(JobFile);
    CopyJob.Source = source;
    CopyJob.Target = target;
    JobFile.seek(static_cast<std::uint64_t>(i));
    JobFile.write(CopyJob);
}

} // namespace engines
