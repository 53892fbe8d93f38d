// The job paths as a user and the world can drive them: random sequences of clicks on the
// copy-files, whole-medium, disk-image and finish-copying pages of the real main window, with
// files, folders, drives and media changing between them, and after every step the rules of a
// rescue tool checked against a model of what the user named:
// - nothing the user did not name as a target changes (files and every drive's raw bytes);
// - a source is deleted only when a complete copy of it, without filler, written through and
//   closed, exists;
// - a job that ends by itself has a target equal to its source, with filler only where a read
//   of the source failed;
// - the job list never loses, doubles or misdirects a job.
// A failing sequence is shrunk and printed as steps with its seed. JOBS_FUZZ_SEED,
// JOBS_FUZZ_COUNT, JOBS_FUZZ_SECONDS and JOBS_FUZZ_LEAVE_OUT (see tools/fuzz-jobs.sh) run other
// seeds than the fixed ones.
#include "PathsModel.h"
#include "PathsWorld.h"
#include "lang/Index.h"

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/CurrentDriveInfo.h"
#include "engines/DriveRecord.h"
#include "engines/Sides.h"
#include "engines/TypedFile.h"
#include "os/Seam.h"
#include "tests/shell/ShellFixture.h"
#include "vcl/headless/Headless.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

namespace paths_test {
namespace {

using os::fake::FoldCase;
const std::string ProgramDir = shell_test::Dir;
const std::string JobList = ProgramDir + "\\databaza.qrv";
constexpr std::uint32_t SectorBytes = 512;

std::string patterned(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    unsigned v = seed * 2654435761u + 7;
    for (std::size_t i = 0; i < size; ++i) {
        v = v * 1103515245u + 12345u;
        s[i] = static_cast<char>(1 + (v >> 16) % 250);
    }
    return s;
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool under(const std::string& key, const std::string& folder) {
    return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
           (folder.back() == '\\' || key[folder.size()] == '\\');
}

std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return std::to_string(b.size()) + " bytes where " + std::to_string(a.size()) + " were expected, first difference at byte " +
           std::to_string(i);
}

// Whether the main thread is waiting inside a system call (a sleep or a lock): a page that waits
// for a stopped worker, which the gate holds.
bool inSystemCall(pid_t thread) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(thread));
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return n > 0 && text[0] >= '0' && text[0] <= '9';
}

struct Medium {
    std::uint32_t serial = 0;
    std::string label;
    std::uint32_t sectors = 0;
    std::string raw;
    std::vector<std::uint64_t> badBytes;
    // Its files while it is out of its drive, by the path below the root.
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<std::uint64_t>> unreadable;
};

struct SideModel {
    bool drive = false;
    std::string key;         // a file side: its key
    std::uint32_t serial = 0; // a drive side: the medium
    char letter = 0;
};

enum class JobKind { File, Medium, ToImage, ToDrive };

struct JobModel {
    JobKind kind = JobKind::File;
    SideModel source, target;
    std::string folder;                   // whole medium: the target folder's key
    std::vector<std::string> mediumFiles; // whole medium: the files listed, by key
    std::string mediumRoot;               // whole medium: the key of its root, with its backslash
    std::uint64_t size = 0;               // file job: the source's size at its start
    std::uint64_t startPosition = 0;
    bool sourceChanged = false; // the world changed the source since the job first started
    bool mixed = false;         // resumed, after the user agreed, from another medium
    // The world wrote the target anew while the job waited: the bytes before the point reached
    // are no longer the job's, and no resume can know (it asks, and the user went on).
    bool targetReplaced = false;
    std::set<std::string> replacedTargets; // whole medium: targets the world wrote anew
    // Its source's medium was taken out while it ran: what the source held then, by key, and the
    // medium's serial. A pulled medium is no damage: such a job is complete only as a whole copy.
    std::optional<std::map<std::string, std::string>> pulled;
    std::uint32_t pulledSerial = 0;
    bool changedSincePull = false;
    // Resumed past the end of its source (a medium or an image that holds less than the point).
    bool pastEnd = false;
    // The medium its target lies on was taken out while it ran: a copy finished before that
    // left with the medium, which is the one of `targetMedium` (another one may be put in since).
    bool targetPulled = false;
    int targetMedium = -1;
    // File jobs and write-backs that ended by themselves: the serial of the medium their source
    // lay on as they ended, the one the end offers; another medium may be put in after the end.
    std::optional<std::uint32_t> endedSerial;
};

// A whole-medium job's target of a listed file: its folder joined with the file's path below
// the medium's root.
std::string mediumTarget(const JobModel& job, const std::string& file) {
    return job.folder + (job.folder.back() == '\\' ? "" : "\\") + file.substr(job.mediumRoot.size());
}

struct StoredJob {
    engines::TCopyJob record;
    JobModel job;
};

class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One world: the main window over fresh fakes, its model, and the runner of the steps.
class World : public shell_test::ShellFixture {
  public:
    World(int fillerSetting, int blockSetting, LeaveOut out)
        : fillerSetting_(fillerSetting), blockSetting_(blockSetting), out_(out) {}
    ~World() override {
        // A worker still running is asked to stop, let go and waited for, so that nothing
        // outlives the fakes.
        if (form && vcl::runningWorkers() > 0) form->SpeedButton13->setEnabled(true);
        for (int i = 0; i < 100000 && vcl::runningWorkers() > 0; ++i) {
            gate_.releaseOne();
            backend.pump();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        vcl::waitForWorkers();
        backend.pump();
        engines::CopyJob = {};
        engines::EndedJob = {};
        engines::DriveRec = {};
        engines::DriveInfo = {};
    }
    void TestBody() override {}

    void build() {
        drives.types = {{'A', os::DriveType::Removable}, {'C', os::DriveType::Fixed},
                        {'D', os::DriveType::CdRom},     {'E', os::DriveType::Removable},
                        {'F', os::DriveType::CdRom},     {'G', os::DriveType::Removable}};
        volumes.addDrive('D').setIdentity(0x9ABC, "Audio CD", "CDFS").setGeometry(2048, 1, 300000, 0);
        installProgramFolder();
        setSettings({fillerSetting_, 0, blockSetting_, 0, 0, 0, 0, 0, 0, 0, 0});
        createWindow();
        if (!backend.messages().empty()) throw Failure("the window came up with a message: " + messageTexts().front());
        form->Show();
        form->FormActivate(form);
        backend.clearRecords();
        // The questions that name a medium show what they name, so that an answer can be read
        // as agreeing to that medium.
        app::LangTexts[lang::AskWriteOntoMedium] = "svk 283 %1 %2 %3 %4";
        app::LangTexts[lang::AskOtherMediumSize] = "svk 288 %1 %2 %3";
        app::LangTexts[lang::AskImageOtherMedium] = "svk 297 %1 %2 %3 %4";
        block_ = app::ReadBuffer.size();

        // The media: C: holds the program and the user's folders, E: and A: are media to rescue,
        // G: an empty drive.
        Medium c{0x1234, "SYSTEM", 128, patterned(128 * SectorBytes, 99)};
        media_.push_back(c);
        media_.push_back({0x5678, "DATA", 320, patterned(320 * SectorBytes, 98)});
        media_.push_back({0xA1A1, "FLOPPY", 352, patterned(352 * SectorBytes, 97)});
        mediumIn_ = {{'C', 0}, {'E', 1}, {'A', 2}, {'G', -1}};
        for (auto [letter, m] : mediumIn_)
            installDrive(letter);
        files.setVolumeSerial('C', 0x1234);

        observer_.keyOf = [this](const std::string& p) { return keyOf(p); };
        observer_.deletionFault = [this](const std::string& key) { return deletionFault(key); };
        filesSeam_ = std::make_unique<os::Scoped<os::Files>>(watchedFiles_);
        volumesSeam_ = std::make_unique<os::Scoped<os::Volumes>>(watchedDrives_);
        rawSeam_ = std::make_unique<os::Scoped<os::RawVolumes>>(watchedDrives_);
        mainThread_ = static_cast<pid_t>(::syscall(SYS_gettid));
        backend.onMessageBox = [this](const std::string& text) {
            const bool yes = nextAnswer_ < answers_.size() && answers_[nextAnswer_];
            ++nextAnswer_;
            backend.answerMessages({yes ? vcl::mrYes : vcl::mrNo});
            boxes_.push_back({text, yes});
        };

        for (const char* folder : {"C:\\out", "C:\\rescue", "C:\\img", "C:\\L", "E:\\docs"})
            files.addFolder(folder);
        const std::pair<std::string, std::size_t> initial[] = {
            {"C:\\data\\big.bin", 3000}, {"C:\\data\\x.bin", 700}, {Long255, 1200},     {Long256Cut, 800},
            {"E:\\e1.bin", 1500},        {"E:\\docs\\e2.txt", 600}, {"E:\\big.bin", 2100}, {"A:\\a1.bin", 900},
            {"A:\\big.bin", 2600},       {"A:\\c.ima", 1024},          {"C:\\img\\e.ima", 64 * SectorBytes},
        };
        for (const auto& [path, size] : initial)
            writeFile(path, patterned(size, ++written_));
        files.setCurrentDirectory("C:\\data");
        listed_ = records();
        snapshotDrives();
    }

    // ---- running --------------------------------------------------------------------------------

    // Runs the step and checks the rules; throws Failure with what broke.
    void run(const Step& step) {
        answers_ = step.answers;
        nextAnswer_ = 0;
        boxes_.clear();
        log_.clear();
        stepNote_.clear();
        const bool runningBefore = form->SpeedButton14->enabled();
        const auto knownBefore = known_;
        stopped_ = continued_ = false;
        startedJob_ = false;
        pauseEnabledSeen_ = false;
        const int watch = form->SpeedButton14->watch([this](vcl::Property) {
            if (form->SpeedButton14->enabled()) pauseEnabledSeen_ = true;
        });
        try {
            perform(step);
        } catch (...) {
            form->SpeedButton14->unwatch(watch);
            throw;
        }
        form->SpeedButton14->unwatch(watch);
        std::string why;
        if (!settle(why)) throw Failure(why);
        for (const auto& box : boxes_)
            log_ += "\n      box " + Quoted(box.first) + " answered " + (box.second ? "Yes" : "No");
        for (const auto& fault : observer_.takeFaults())
            throw Failure(fault);
        checkFiles(knownBefore);
        checkDrives();
        checkJobList();
        checkEnd(runningBefore, knownBefore);
        checkCreatedOnce();
        checkLeftRunning();
        listed_ = records();
    }

    std::string trace() const { return (stepNote_.empty() ? "" : "\n      " + stepNote_) + log_; }
    // The fakes as they are, less the program's own folder and the drives' long log.
    std::string worldText() {
        std::istringstream all(files.toString() + volumes.toString());
        std::string text, line;
        while (std::getline(all, line)) {
            if (line.find(ProgramDir + "\\") != std::string::npos) continue;
            if (line.rfind("asked:", 0) == 0) line = line.substr(0, 200) + " ...";
            text += "    " + line + "\n";
        }
        text += "    job list:";
        if (!files.has(JobList)) return "  the fakes at the failure:\n" + text + " gone\n";
        for (const auto& r : records())
            text += " [" + r.Source.str() + " -> " + r.Target.str() + " at " + std::to_string(r.Position) + " of " +
                    std::to_string(r.Size) + "]";
        return "  the fakes at the failure:\n" + text + "\n";
    }

  private:
    // ---- keys, files and drives ---------------------------------------------------------------

    // The key of a path as the fake files resolve it now: full, through the SUBST letter,
    // upper-cased, without a final backslash.
    std::string keyOf(const std::string& path) {
        std::string k = files.fullPath(path);
        if (k.size() >= 3 && k[1] == ':') {
            auto s = substs_.find(upper(k[0]));
            if (s != substs_.end())
                k = s->second + (k.size() > 3 ? (s->second.back() == '\\' ? "" : "\\") + k.substr(3) : std::string());
        }
        k = FoldCase(k);
        while (k.size() > 3 && k.back() == '\\')
            k.pop_back();
        return k;
    }
    static bool programFile(const std::string& key) { return under(key, FoldCase(ProgramDir)); }
    // A letter that has a medium (or is C: or a SUBST letter), so files can lie there.
    bool reachable(const std::string& key) const {
        if (key.size() < 3 || key[1] != ':') return false;
        auto m = mediumIn_.find(key[0]);
        return m == mediumIn_.end() ? false : m->second >= 0;
    }

    void writeFile(const std::string& path, const std::string& bytes) {
        const std::string key = keyOf(path);
        targetReplaced(key);
        files.addFile(path, bytes);
        known_[key] = bytes;
        unreadable_.erase(key);
        observer_.replaced(key);
        sourceTouched(key);
    }

    void installDrive(char letter) {
        auto& d = volumes.addDrive(letter);
        const int m = mediumIn_[letter];
        if (m < 0) {
            d.removeMedium();
            return;
        }
        const Medium& medium = media_[static_cast<std::size_t>(m)];
        d.setIdentity(medium.serial, medium.label, "FAT");
        d.setGeometry(SectorBytes, 1, medium.sectors, letter == 'C' ? 1u << 20 : medium.sectors / 2);
        d.setSpaceInBytes(1ull << 30, 1ull << 30);
        std::vector<std::byte> raw(medium.raw.size());
        std::memcpy(raw.data(), medium.raw.data(), raw.size());
        d.setBytes(0, raw);
        for (auto at : medium.badBytes)
            d.markUnreadable(at, 1);
        files.setVolumeSerial(letter, medium.serial);
    }

    void snapshotDrives() {
        for (auto [letter, m] : mediumIn_)
            if (m >= 0 && !watchedDrives_.substituted.count(letter)) {
                Medium& medium = media_[static_cast<std::size_t>(m)];
                auto bytes = volumes.drive(letter).bytesAt(0, medium.raw.size());
                medium.raw.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
    }

    std::vector<engines::TCopyJob> records() {
        std::vector<engines::TCopyJob> out;
        if (!files.has(JobList)) throw Failure("the job list " + JobList + " is gone");
        const std::string bytes = files.contents(JobList);
        for (std::size_t at = 0; at + engines::CopyJobRecordSize <= bytes.size(); at += engines::CopyJobRecordSize) {
            engines::CopyJobBytes b;
            std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), b.size(), b.begin());
            out.push_back(engines::unpackCopyJob(b));
        }
        return out;
    }

    // The world wrote a file anew: a job with it as its target can no longer be complete.
    void targetReplaced(const std::string& key) {
        auto replaces = [&](JobModel& job) {
            if (!job.target.drive && job.target.key == key) job.targetReplaced = true;
            // A whole-medium job's targets are its folder joined with each listed file's path
            // below the medium's root.
            if (job.kind == JobKind::Medium && !job.folder.empty())
                for (const auto& file : job.mediumFiles)
                    if (keyOf(mediumTarget(job, file)) == key) job.replacedTargets.insert(key);
        };
        if (current_) replaces(*current_);
        for (auto& s : stored_)
            replaces(s.job);
    }

    // The world changed a file: every job with it as source knows.
    void sourceTouched(const std::string& key) {
        auto touches = [&](JobModel& job) {
            if ((!job.source.drive && job.source.key == key) ||
                std::find(job.mediumFiles.begin(), job.mediumFiles.end(), key) != job.mediumFiles.end()) {
                job.sourceChanged = true;
                if (job.pulled) job.changedSincePull = true;
            }
        };
        if (current_) touches(*current_);
        for (auto& s : stored_)
            touches(s.job);
    }

    // ---- the gate and the main thread ---------------------------------------------------------

    // Runs what the workers post until each worker stands at the gate or has ended.
    bool settle(std::string& why) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            backend.pump();
            if (vcl::postedCalls() == 0 && gate_.held() == vcl::runningWorkers()) return true;
            if (std::chrono::steady_clock::now() > deadline) {
                why = "a worker neither came to a read nor ended within 20 s (" +
                      std::to_string(vcl::runningWorkers()) + " running, " + std::to_string(gate_.held()) + " held)";
                return false;
            }
            gate_.waitBriefly();
        }
    }

    // A user's action on the main thread. A page that waits for a stopped worker held at the
    // gate would wait for ever: while the main thread sits in a system call, the held read is
    // let go, and that is noted.
    template <class F> void act(F&& action) {
        std::atomic<bool> done{false};
        std::atomic<int> released{0};
        std::thread dog([&] {
            int blocked = 0, samples = 0;
            const auto started = std::chrono::steady_clock::now();
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (gate_.held() > 0) {
                    ++samples;
                    if (inSystemCall(mainThread_)) ++blocked;
                    if (samples >= 8) {
                        if (blocked >= 5) {
                            gate_.releaseOne();
                            ++released;
                        }
                        blocked = samples = 0;
                    }
                } else {
                    blocked = samples = 0;
                }
                if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
                    std::cerr << "a step did not end within 60 s; the main thread is stuck\n" << log_ << std::endl;
                    std::abort();
                }
            }
        });
        try {
            action();
        } catch (...) {
            done = true;
            dog.join();
            throw;
        }
        done = true;
        dog.join();
        if (released) log_ += "\n      the page waited for the stopped worker: its held read was let go";
    }

    // The page shown, known by its title.
    void learn(Kind page) { titles_[form->Label1->caption()] = page; }
    Kind shown() const {
        auto t = titles_.find(form->Label1->caption());
        return t == titles_.end() ? Kind::Start : t->second;
    }

    bool press(vcl::TControl& control) {
        if (!control.acceptsInput()) return false;
        act([&] { control.handleClick(); });
        return true;
    }
    bool openPage(vcl::TSpeedButton* button) {
        if (!press(*button)) {
            log_ += "\n      the menu is disabled: the page stays";
            return false;
        }
        return true;
    }

    // ---- the steps ----------------------------------------------------------------------------

    void perform(const Step& s) {
        switch (s.kind) {
        case Kind::CopyPage: {
            if (!openPage(form->SpeedButton1)) return;
            learn(Kind::CopyPage);
            const int source = existing(s.a);
            if (source != s.a) log_ += "\n      the source typed is " + Quoted(FileNames[static_cast<std::size_t>(source)]);
            form->Edit1->setText(FileNames[static_cast<std::size_t>(source)]);
            form->Edit2->setText(FileNames[static_cast<std::size_t>(s.b)]);
            form->CheckBox1->setChecked(s.c != 0);
            return;
        }
        case Kind::MediumPage: {
            if (!openPage(form->SpeedButton3)) return;
            learn(Kind::MediumPage);
            act([&] { form->DriveComboBox1->setDrive(DriveLetters[static_cast<std::size_t>(s.a)]); });
            form->FilterComboBox1->setFilter("Files|" + MediumMask(s));
            form->Edit2->setText(TargetFolders[static_cast<std::size_t>(s.b)]);
            form->CheckBox1->setChecked(MediumMove(s));
            return;
        }
        case Kind::ImagePage: {
            if (!openPage(form->SpeedButton8)) return;
            learn(Kind::ImagePage);
            if (s.c) press(*form->SpeedButton33);
            act([&] { form->DriveComboBox1->setDrive(ImageDriveLetters[static_cast<std::size_t>(s.a)]); });
            form->Edit2->setText(ImageFiles[static_cast<std::size_t>(s.b)]);
            return;
        }
        case Kind::ListPage:
            if (openPage(form->SpeedButton4)) learn(Kind::ListPage);
            return;
        case Kind::ListClick: {
            if (shown() != Kind::ListPage || form->CheckListBox1->count() == 0) return;
            form->CheckListBox1->setItemIndex(s.a % form->CheckListBox1->count());
            press(*form->CheckListBox1);
            return;
        }
        case Kind::Start: return start();
        case Kind::Pause: press(*form->SpeedButton14); return;
        case Kind::Stop: return stop();
        case Kind::Run: return letGo(s.a);
        case Kind::Save:
            if (shown() == Kind::ListPage) press(*form->SpeedButton21);
            return;
        case Kind::Continue: return resume();
        case Kind::Move:
            // The program's own folder lies on C:: a whole-medium move of C:, under its letter or
            // another that stands for a folder of it, takes the job list and settings away with
            // the rest, which the rules here do not follow.
            if (shown() == Kind::MediumPage && !form->CheckBox1->checked() &&
                engines::LiesOnDrive(std::string{form->DriveComboBox1->drive(), ':', '\\'}, 'C'))
                return;
            if (form->CheckBox1->acceptsInput()) vcl::headless::click(*form->CheckBox1);
            return;
        case Kind::Watch: return watch();
        default: return world(s);
        }
    }

    // The watcher's offer lists the medium the ended job read from, none other.
    void watch() {
        const std::string listPath = ProgramDir + "\\drives.qrv";
        const std::size_t before = files.contents(listPath).size();
        std::uint32_t source = 0;
        if (current_) {
            const JobModel& job = *current_;
            if (job.pulled)
                source = job.pulledSerial;
            else if (job.endedSerial)
                source = *job.endedSerial;
            else if (job.kind == JobKind::File || job.kind == JobKind::ToDrive)
                source = serialOfKey(job.source.key);
            else
                source = job.source.serial;
        }
        act([&] { backend.tick(*form->Timer2); });
        const std::string after = files.contents(listPath);
        if (after.size() <= before || after.size() < before + engines::DriveRecordSize) return;
        engines::DriveRecordBytes b;
        std::copy_n(reinterpret_cast<const std::uint8_t*>(after.data() + before), b.size(), b.begin());
        const engines::TDriveRecord added = engines::unpackDriveRecord(b);
        if (added.Serial.str() != std::to_string(source))
            throw Failure("the end of the job listed the medium with serial " + added.Serial.str() +
                          " as damaged, though the job read from the medium with serial " + std::to_string(source));
    }

    // The name `n`, or with JOBS_FUZZ_LEAVE_OUT=missing the first after it that names a file.
    int existing(int n) {
        if (!out_.missing) return n;
        for (std::size_t i = 0; i < FileNames.size(); ++i) {
            const int m = static_cast<int>((static_cast<std::size_t>(n) + i) % FileNames.size());
            if (known_.count(keyOf(FileNames[static_cast<std::size_t>(m)]))) return m;
        }
        return n;
    }

    void letGo(int reads) {
        for (int i = 0; i < reads; ++i) {
            const bool paused = form->SpeedButton14->enabled() &&
                                form->SpeedButton14->caption() != app::LangTexts[lang::Pause];
            if (paused || gate_.held() == 0) return;
            gate_.releaseOne();
            std::string why;
            if (!settle(why)) throw Failure(why);
        }
    }

    SideModel fileSide(const std::string& typed) { return {false, keyOf(typed)}; }
    SideModel driveSide(char letter) {
        letter = upper(letter);
        auto m = mediumIn_.find(letter);
        std::uint32_t serial = 0;
        if (m != mediumIn_.end() && m->second >= 0) serial = media_[static_cast<std::size_t>(m->second)].serial;
        return {true, {}, serial, letter};
    }

    std::uint64_t sizeOf(const std::string& key) {
        auto k = known_.find(key);
        return k == known_.end() ? 0 : k->second.size();
    }

    // What the user names with a start on the page shown, resolved now, before the start runs.
    std::optional<JobModel> named() {
        JobModel job;
        const Kind page = shown();
        if (page == Kind::CopyPage) {
            job.kind = JobKind::File;
            job.source = fileSide(form->Edit1->text());
            job.target = fileSide(form->Edit2->text());
            job.size = sizeOf(job.source.key);
            stepNote_ = "named: " + Quoted(job.source.key) + " -> " + Quoted(job.target.key);
        } else if (page == Kind::MediumPage) {
            job.kind = JobKind::Medium;
            job.source = driveSide(form->DriveComboBox1->drive());
            job.folder = keyOf(form->Edit2->text());
            std::string root = keyOf(std::string{job.source.letter, ':', '\\'});
            if (root.back() != '\\') root += '\\';
            job.mediumRoot = root;
            const std::string mask = form->FilterComboBox1->mask();
            auto listed = [&](const std::string& key) {
                const std::string name = key.substr(key.rfind('\\') + 1);
                for (std::size_t from = 0; from <= mask.size();) {
                    const std::size_t end = std::min(mask.find(';', from), mask.size());
                    if (os::fake::MatchesPattern(name, mask.substr(from, end - from))) return true;
                    from = end + 1;
                }
                return false;
            };
            for (const auto& [key, bytes] : known_)
                if (key.compare(0, root.size(), root) == 0 && listed(key)) job.mediumFiles.push_back(key);
            stepNote_ = "named: every file of " + root + " into " + Quoted(job.folder);
        } else if (page == Kind::ImagePage) {
            const bool toImage = form->SpeedButton32->font().style() == vcl::TFontStyles{vcl::fsBold};
            job.kind = toImage ? JobKind::ToImage : JobKind::ToDrive;
            const SideModel drive = driveSide(form->DriveComboBox1->drive());
            const SideModel file = fileSide(form->Edit2->text());
            job.source = toImage ? drive : file;
            job.target = toImage ? file : drive;
            stepNote_ = "named: " + (toImage ? std::string(1, drive.letter) + ": -> " + Quoted(file.key)
                                             : Quoted(file.key) + " -> " + std::string(1, drive.letter) + ":");
        } else {
            return std::nullopt;
        }
        return job;
    }

    std::uint32_t serialOfKey(const std::string& key) const {
        if (key.size() < 3 || key[1] != ':') return 0;
        auto m = mediumIn_.find(key[0]);
        return m == mediumIn_.end() || m->second < 0 ? 0 : media_[static_cast<std::size_t>(m->second)].serial;
    }

    // An image job whose file lies on the medium it reads or writes destroys what it copies:
    // whatever names the file and the drive, such a job must never start.
    void checkSidesApart(const JobModel& job) {
        if (job.kind != JobKind::ToImage && job.kind != JobKind::ToDrive) return;
        const SideModel& drive = job.kind == JobKind::ToImage ? job.source : job.target;
        const SideModel& file = job.kind == JobKind::ToImage ? job.target : job.source;
        if (drive.serial != 0 && serialOfKey(file.key) == drive.serial)
            throw Failure("an image job started with its image file " + Quoted(file.key) + " on the medium of drive " +
                          std::string(1, drive.letter) + ": that it " +
                          (job.kind == JobKind::ToImage ? "images" : "writes"));
    }

    void name(const JobModel& job) {
        // A job whose source another job writes to copies what that one wrote.
        auto written = [&](const std::string& key) {
            return job.kind == JobKind::Medium ? under(key, job.folder) : (!job.target.drive && key == job.target.key);
        };
        auto overwritten = [&](JobModel& other) {
            if (!other.source.drive && written(other.source.key)) other.sourceChanged = true;
            for (const auto& key : other.mediumFiles)
                if (written(key)) other.sourceChanged = true;
            if (other.source.drive && job.target.drive && other.source.serial == job.target.serial) other.sourceChanged = true;
        };
        // A job whose target another job writes no longer holds what it wrote there itself.
        auto retargeted = [&](JobModel& other) {
            if (!other.target.drive && written(other.target.key)) other.targetReplaced = true;
        };
        if (current_) overwritten(*current_), retargeted(*current_);
        for (auto& s : stored_)
            overwritten(s.job), retargeted(s.job);
        if (job.kind == JobKind::Medium) {
            namedFolders_.push_back(job.folder);
            return;
        }
        if (job.target.drive) {
            if (job.target.serial) namedMedia_.insert(job.target.serial);
        } else {
            namedFiles_.insert(job.target.key);
        }
    }

    void start() {
        if (!form->SpeedButton13->acceptsInput()) return;
        auto job = named();
        observer_.forgetLastStarted();
        observer_.takeCreates();
        creates_.clear();
        press(*form->SpeedButton13);
        if (!pauseEnabledSeen_ || !job) return;
        startedJob_ = true;
        // The size the start took: what the source holds now that the worker waits at its first
        // read (a stopped worker let go meanwhile may have written it).
        if (job->kind == JobKind::File && files.has(job->source.key)) job->size = files.contents(job->source.key).size();
        name(*job);
        current_ = *job;
        checkSidesApart(*job);
        runningJob_ = true;
    }

    void stop() {
        if (!form->SpeedButton15->acceptsInput()) return;
        const bool running = form->SpeedButton14->enabled();
        // Where the worker stands: the stored position lies between it and one unit further.
        if (running && current_) {
            std::uint64_t at = current_->startPosition;
            if (auto read = observer_.lastStarted()) {
                if (current_->kind == JobKind::File) at = std::max<std::uint64_t>(read->offset, current_->startPosition);
                if (current_->kind == JobKind::ToImage || current_->kind == JobKind::ToDrive)
                    at = read->offset / SectorBytes / 32 * 32;
            }
            stopAt_ = at;
        }
        press(*form->SpeedButton15);
        if (running) {
            stopped_ = true;
            runningJob_ = false;
        }
        // JOBS_FUZZ_LEAVE_OUT=held: the stopped worker is let go to its end at once.
        if (out_.held) letGo(1000);
    }

    void resume() {
        if (shown() != Kind::ListPage || !form->SpeedButton20->acceptsInput()) return;
        selected_ = form->CheckListBox1->itemIndex();
        if (selected_ < 0 || selected_ >= static_cast<int>(stored_.size())) return;
        JobModel job = stored_[static_cast<std::size_t>(selected_)].job;
        job.startPosition = stored_[static_cast<std::size_t>(selected_)].record.Position;
        // A file job goes on from where its target really ends when that is before the point
        // stored; a worker that reads again only to compare its source with the copy stands there.
        if (job.kind == JobKind::File && !job.target.drive)
            job.startPosition = std::min<std::uint64_t>(job.startPosition, files.has(job.target.key)
                                                                               ? files.contents(job.target.key).size()
                                                                               : 0);
        // An image goes on from where its file really ends, at a whole step; from its start it
        // is an image of the medium in the drive now, whichever that is.
        const engines::TCopyJob& record = stored_[static_cast<std::size_t>(selected_)].record;
        if (job.kind == JobKind::ToImage && job.startPosition < record.Size) {
            const std::uint64_t held =
                files.has(job.target.key) ? files.contents(job.target.key).size() / SectorBytes : 0;
            if (held < job.startPosition) job.startPosition = held / 32 * 32;
        }
        // A drive job whose letter holds another medium now goes on only when the user agreed
        // to a box that named that medium.
        const SideModel& drivePart = job.kind == JobKind::ToImage ? job.source : job.target;
        const bool driveJob = job.kind == JobKind::ToImage || job.kind == JobKind::ToDrive;
        const SideModel now = driveJob ? driveSide(drivePart.letter) : SideModel{};
        observer_.forgetLastStarted();
        press(*form->SpeedButton20);
        continued_ = true;
        if (!pauseEnabledSeen_) return;
        startedJob_ = true;
        if (job.kind == JobKind::ToImage && job.startPosition == 0) job.source = now;
        if (driveJob && now.serial != drivePart.serial &&
            !(job.kind == JobKind::ToImage && job.startPosition == 0)) {
            const Medium* m = mediumBySerial(now.serial);
            bool agreed = false;
            for (const auto& [text, yes] : boxes_)
                if (yes && m && (text.find(m->label) != std::string::npos ||
                                 text.find(std::to_string(m->sectors)) != std::string::npos))
                    agreed = true;
            if (agreed) {
                job.mixed = true;
                if (job.kind == JobKind::ToDrive) job.target = now;
            }
        }
        if (job.kind == JobKind::File && files.has(job.source.key)) job.size = files.contents(job.source.key).size();
        if (job.kind == JobKind::ToImage) {
            const Medium* m = mediumBySerial(now.serial);
            if (m && m->sectors < job.startPosition) job.pastEnd = true;
        }
        if (job.kind == JobKind::ToDrive && files.has(job.source.key) &&
            files.contents(job.source.key).size() / SectorBytes < job.startPosition)
            job.pastEnd = true;
        name(job);
        current_ = job;
        checkSidesApart(job);
        runningJob_ = true;
        resumedIndex_ = selected_;
    }

    const Medium* mediumBySerial(std::uint32_t serial) const {
        for (const auto& m : media_)
            if (m.serial == serial) return &m;
        return nullptr;
    }

    // ---- the world ------------------------------------------------------------------------------

    void world(const Step& s) {
        // JOBS_FUZZ_LEAVE_OUT=busy: media come and go only while no worker runs.
        const bool mediaStep = s.kind == Kind::Pull || s.kind == Kind::Plug || s.kind == Kind::Swap || s.kind == Kind::Reletter;
        if (out_.busy && mediaStep && vcl::runningWorkers() > 0) return;
        switch (s.kind) {
        case Kind::CreateFile: {
            const std::string key = keyOf(FileNames[static_cast<std::size_t>(s.a)]);
            // A file a worker writes is not written anew under it, as its sharing forbids.
            if (!reachable(key) || programFile(key) || observer_.open(key, true)) return;
            try {
                writeFile(key, patterned(static_cast<std::size_t>(s.b), ++written_));
            } catch (const os::InOutError&) {
            }
            return;
        }
        case Kind::Resize: {
            const std::string key = keyOf(FileNames[static_cast<std::size_t>(s.a)]);
            if (!known_.count(key) || observer_.open(key, true)) return;
            try {
                auto file = files.open(key, os::Access::ReadWrite);
                const std::uint64_t size = file->size(), wanted = static_cast<std::uint64_t>(s.b);
                if (wanted > size) {
                    file->seek(size);
                    const std::string more = patterned(wanted - size, ++written_);
                    file->write(std::as_bytes(std::span(more.data(), more.size())));
                } else {
                    file->seek(wanted);
                    file->truncate();
                }
            } catch (const os::InOutError&) {
            }
            known_[key] = files.contents(key);
            sourceTouched(key);
            return;
        }
        case Kind::Rename: {
            const std::string from = keyOf(FileNames[static_cast<std::size_t>(s.a)]);
            const std::string to = keyOf(FileNames[static_cast<std::size_t>(s.b)]);
            if (from == to || !known_.count(from) || !reachable(to) || programFile(to) || observer_.open(from, false) ||
                observer_.open(to, false))
                return;
            if (!files.replaceFile(from, to)) return;
            known_[to] = known_[from];
            known_.erase(from);
            unreadable_[to] = unreadable_[from];
            unreadable_.erase(from);
            observer_.replaced(to);
            observer_.renamed(from, to);
            sourceTouched(from);
            sourceTouched(to);
            targetReplaced(from);
            targetReplaced(to);
            return;
        }
        case Kind::Unreadable: {
            const std::string key = keyOf(FileNames[static_cast<std::size_t>(s.a)]);
            auto k = known_.find(key);
            if (k == known_.end() || k->second.empty()) return;
            const std::uint64_t at = k->second.size() * static_cast<std::uint64_t>(s.b) / 1000;
            files.markUnreadable(key, at, 1);
            unreadable_[key].push_back(at);
            return;
        }
        case Kind::BadSector: {
            const char letter = RemovableLetters[static_cast<std::size_t>(s.a)];
            const int m = mediumIn_[letter];
            if (m < 0) return;
            Medium& medium = media_[static_cast<std::size_t>(m)];
            const std::uint64_t at = std::uint64_t{medium.sectors} * s.b / 1000 * SectorBytes + 100;
            medium.badBytes.push_back(at);
            volumes.drive(letter).markUnreadable(at, 1);
            return;
        }
        case Kind::FreeSpace:
            files.setFreeSpace(s.a < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(s.a)));
            return;
        case Kind::CurrentFolder: {
            const std::string& folder = Folders[static_cast<std::size_t>(s.a)];
            if (folder[0] == 'X' && !substs_.count('X')) return;
            if (!reachable(keyOf(folder))) return;
            files.setCurrentDirectory(folder);
            return;
        }
        case Kind::Subst: {
            // X: keeps the folder it was given first: a stored job names its files by their
            // paths, and another SUBST of the letter would change what they name.
            const std::string& folder = SubstFolders[static_cast<std::size_t>(s.a)];
            if (substs_.count('X') || !reachable(keyOf(folder))) return;
            std::string target = files.fullPath(folder);
            while (target.size() > 3 && target.back() == '\\')
                target.pop_back();
            files.mapLetter('X', target);
            substs_['X'] = FoldCase(target);
            watchedDrives_.substituted['X'] = upper(target[0]);
            drives.types['X'] = os::DriveType::Fixed;
            mediumIn_['X'] = mediumIn_[upper(target[0])];
            return;
        }
        // A medium comes and goes also while a worker reads it: the worker stands at the gate.
        case Kind::Pull:
            pull(RemovableLetters[static_cast<std::size_t>(s.a)]);
            return;
        case Kind::Plug:
            plug(RemovableLetters[static_cast<std::size_t>(s.a)], s.b);
            return;
        case Kind::Swap: {
            const char letter = RemovableLetters[static_cast<std::size_t>(s.a)];
            if (mediumIn_[letter] < 0) return;
            pull(letter);
            plug(letter, -1);
            return;
        }
        case Kind::Reletter: {
            const char from = RemovableLetters[static_cast<std::size_t>(s.a)];
            const char to = RemovableLetters[static_cast<std::size_t>(s.b)];
            if (from == to || mediumIn_[from] < 0 || mediumIn_[to] >= 0) return;
            const int m = mediumIn_[from];
            pull(from);
            place(to, m);
            return;
        }
        case Kind::DriveSpace:
            volumes.drive('C').setSpaceInBytes(1ull << 30, s.a ? 100 : 1ull << 30);
            return;
        case Kind::WriteCache:
            observer_.setFlushFails(CacheLetters[static_cast<std::size_t>(s.a)], s.b != 0);
            return;
        default: return;
        }
    }

    // A medium taken out: its files go with it.
    void pull(char letter) {
        const int m = mediumIn_[letter];
        if (m < 0) return;
        snapshotDrives();
        Medium& medium = media_[static_cast<std::size_t>(m)];
        const std::string root{letter, ':', '\\'};
        // The running job that reads from this medium: what its source held as the medium left.
        std::optional<std::map<std::string, std::string>> held;
        if (runningJob_ && current_ && !current_->sourceChanged && !current_->pulled) {
            const JobModel& job = *current_;
            const bool fromHere = job.kind == JobKind::Medium ? job.mediumRoot.compare(0, 3, root) == 0
                                  : job.source.drive          ? job.source.letter == letter
                                                              : LetterOf(job.source.key) == letter;
            if (fromHere) {
                held.emplace();
                for (const auto& [key, bytes] : known_)
                    if (key.compare(0, 3, root) == 0) (*held)[key] = bytes;
            }
        }
        for (auto k = known_.begin(); k != known_.end();) {
            if (k->first.compare(0, 3, root) != 0) {
                ++k;
                continue;
            }
            const std::string rest = k->first.substr(3);
            medium.files[rest] = k->second;
            medium.unreadable[rest] = unreadable_[k->first];
            unreadable_.erase(k->first);
            sourceTouched(k->first);
            k = known_.erase(k);
        }
        files.takeOutMedium(letter);
        observer_.pulled(letter);
        if (held) {
            current_->pulled = std::move(held);
            current_->pulledSerial = medium.serial;
        }
        if (runningJob_ && current_) {
            const std::string& target =
                current_->kind == JobKind::Medium ? current_->folder : current_->target.key;
            if (!current_->target.drive && target.compare(0, 3, root) == 0) {
                current_->targetPulled = true;
                current_->targetMedium = m;
            }
        }
        mediumIn_[letter] = -1;
        for (auto& [l, s] : watchedDrives_.substituted)
            if (s == letter) mediumIn_[l] = -1;
        observer_.replaced(std::string(1, letter));
        installDrive(letter);
    }

    void plug(char letter, int which) {
        if (mediumIn_[letter] >= 0) return;
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(media_.size()); ++i) {
            bool in = false;
            for (auto [l, m] : mediumIn_)
                if (m == i) in = true;
            if (!in) out.push_back(i);
        }
        int m;
        if (which >= 0 && !out.empty()) {
            m = out[static_cast<std::size_t>(which) % out.size()];
        } else {
            const auto n = static_cast<std::uint32_t>(media_.size());
            const std::uint32_t sectors = std::vector<std::uint32_t>{320, 352, 416, 480}[n % 4];
            Medium fresh{0x7000 + n, "M" + std::to_string(7000 + n), sectors, patterned(sectors * SectorBytes, 200 + n)};
            fresh.files["NEW.BIN"] = patterned(1000 + 100 * n, 300 + n);
            media_.push_back(fresh);
            m = static_cast<int>(media_.size()) - 1;
        }
        place(letter, m);
    }

    void place(char letter, int m) {
        mediumIn_[letter] = m;
        for (auto& [l, s] : watchedDrives_.substituted)
            if (s == letter) mediumIn_[l] = m;
        installDrive(letter);
        Medium& medium = media_[static_cast<std::size_t>(m)];
        const std::string root{letter, ':', '\\'};
        for (const auto& [rest, bytes] : medium.files) {
            files.addFile(root + rest, bytes);
            known_[root + rest] = bytes;
            for (auto at : medium.unreadable[rest]) {
                files.markUnreadable(root + rest, at, 1);
                unreadable_[root + rest].push_back(at);
            }
        }
        medium.files.clear();
        medium.unreadable.clear();
    }

    // ---- the rules ------------------------------------------------------------------------------

    bool namedFile(const std::string& key) const {
        if (namedFiles_.count(key)) return true;
        for (const auto& folder : namedFolders_)
            if (under(key, folder)) return true;
        return false;
    }

    // The deletion of a source, judged before it happens.
    std::optional<std::string> deletionFault(const std::string& key) {
        if (programFile(key) || !known_.count(key)) return std::nullopt; // not a file of the user's
        const std::string bytes = files.contents(key);
        std::set<std::string> candidates = observer_.touchedKeys();
        for (const auto& [k, b] : known_)
            candidates.insert(k);
        for (const auto& k : candidates) {
            if (k == key || programFile(k) || !files.has(k)) continue;
            if (files.contents(k) == bytes && observer_.settled(k)) return std::nullopt;
        }
        for (const auto& k : candidates)
            if (k != key && !programFile(k) && files.has(k) && files.contents(k) == bytes)
                return "the source " + Quoted(key) + " was deleted while its copy " + Quoted(k) +
                       " was not yet written through (flushed) and closed";
        return "the source " + Quoted(key) + " (" + std::to_string(bytes.size()) +
               " bytes) was deleted, and no complete copy of it without filler exists";
    }

    void checkFiles(const std::map<std::string, std::string>&) {
        std::set<std::string> keys = observer_.touchedKeys();
        for (const auto& [k, b] : known_)
            keys.insert(k);
        std::map<std::string, std::string> now;
        for (const auto& k : keys) {
            if (programFile(k) || !files.has(k)) continue;
            now[k] = files.contents(k);
        }
        for (const auto& k : keys) {
            if (programFile(k)) continue;
            auto before = known_.find(k);
            auto after = now.find(k);
            const bool had = before != known_.end(), has = after != now.end();
            if (!had && !has) continue;
            if (had && has && before->second == after->second) continue;
            if (namedFile(k)) continue;
            if (had && !has) continue; // a deletion was judged as it happened
            if (!had)
                throw Failure("the file " + Quoted(k) + " was created (" + std::to_string(after->second.size()) +
                              " bytes), though the user named no target there");
            throw Failure("the file " + Quoted(k) + " changed, though the user never named it as a target: " +
                          firstDifference(before->second, after->second));
        }
        known_ = now;
    }

    void checkDrives() {
        const std::set<char> written = observer_.takeRawWritten();
        for (auto [letter, m] : mediumIn_) {
            if (m < 0 || watchedDrives_.substituted.count(letter) || !written.count(letter)) continue;
            Medium& medium = media_[static_cast<std::size_t>(m)];
            auto bytes = volumes.drive(letter).bytesAt(0, medium.raw.size());
            const std::string now(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (now == medium.raw) continue;
            if (!namedMedia_.count(medium.serial)) {
                std::size_t i = 0;
                while (now[i] == medium.raw[i])
                    ++i;
                throw Failure("drive " + std::string(1, letter) + ": (medium " + medium.label + ") was written at sector " +
                              std::to_string(i / SectorBytes) + ", though the user never named that medium as a target");
            }
            medium.raw = now;
        }
    }

    std::string filler(std::size_t length) const {
        const auto& block = app::Settings[0] == 3 ? app::PatternBlock : app::ZeroBlock;
        std::string f(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            f[i] = static_cast<char>(block[i % block.size()]);
        return f;
    }

    // The copy a complete job must have made of `source`: its bytes, and filler over a unit whose
    // read failed (a whole unit also for the short last one), unless the copy holds the unit's
    // own bytes, which an earlier read took (a move reads its source again before it deletes it).
    std::string expectedCopy(const std::string& source, const std::string& readKey, std::size_t unit,
                             const std::optional<std::string>& got) const {
        std::string copy = source;
        for (const Read& r : observer_.reads())
            if (r.failed && !r.gone && r.key == readKey && r.length <= unit && r.length > 0) {
                const std::size_t at = static_cast<std::size_t>(r.offset);
                if (at >= source.size()) continue;
                if (got && got->size() > at && got->compare(at, unit, source, at, unit) == 0) continue;
                if (copy.size() < at + unit) copy.resize(at + unit, '\0');
                copy.replace(at, unit, filler(unit));
            }
        return copy;
    }

    void checkComplete(const JobModel& job, const std::map<std::string, std::string>& before) {
        auto compare = [&](const std::string& what, const std::string& want,
                           const std::optional<std::string>& got) {
            if (!got && job.targetPulled && LetterOf(what) != 0) {
                const auto in = mediumIn_.find(LetterOf(what));
                if (in == mediumIn_.end() || in->second != job.targetMedium) return;
            }
            if (!got)
                throw Failure("the job ended as complete, but its target " + Quoted(what) +
                              " does not exist");
            if (*got != want)
                throw Failure("the job ended as complete, but its target " + Quoted(what) + " is no copy of its source: " +
                              firstDifference(want, *got));
        };
        auto contents = [&](const std::string& key) -> std::optional<std::string> {
            if (!files.has(key)) return std::nullopt;
            return files.contents(key);
        };
        // A copy is finished only once it is on its target's medium: a flush that failed leaves
        // it in buffers that may never get there.
        auto writtenThrough = [&](const std::string& key) {
            if (files.has(key) && !observer_.settled(key))
                throw Failure("the job ended as complete, but its target " + Quoted(key) +
                              " was never written through (flushed) to its medium");
        };
        // A source whose medium was taken out while the job ran is judged by what it held then.
        const bool onlyPulled = job.pulled && !job.changedSincePull;
        if ((job.sourceChanged && !onlyPulled) || job.mixed || job.targetReplaced) return;
        auto sourceOf = [&](const std::string& key) -> const std::string* {
            if (onlyPulled)
                if (auto p = job.pulled->find(key); p != job.pulled->end()) return &p->second;
            auto src = before.find(key);
            return src == before.end() ? nullptr : &src->second;
        };
        switch (job.kind) {
        case JobKind::File: {
            const std::string* src = sourceOf(job.source.key);
            if (!src) return;
            compare(job.target.key, expectedCopy(*src, job.source.key, block_, contents(job.target.key)),
                    contents(job.target.key));
            writtenThrough(job.target.key);
            return;
        }
        case JobKind::Medium:
            for (const auto& key : job.mediumFiles) {
                const std::string* src = sourceOf(key);
                if (!src) continue;
                const std::string target = mediumTarget(job, key);
                if (job.replacedTargets.count(keyOf(target))) continue;
                compare(target, expectedCopy(*src, key, block_, contents(target)), contents(target));
                writtenThrough(target);
            }
            return;
        case JobKind::ToImage: {
            const Medium* m = mediumBySerial(job.source.serial);
            if (!m) return;
            compare(job.target.key, expectedCopy(m->raw, std::string(1, job.source.letter), SectorBytes, std::nullopt),
                    contents(job.target.key));
            return;
        }
        case JobKind::ToDrive: {
            const std::string* src = sourceOf(job.source.key);
            const int in = mediumIn_[job.target.letter];
            if (!src || in < 0) return;
            const std::string image = src->substr(0, src->size() / SectorBytes * SectorBytes);
            auto bytes = volumes.drive(job.target.letter).bytesAt(0, image.size());
            compare(std::string(1, job.target.letter) + ":", expectedCopy(image, job.source.key, SectorBytes, std::nullopt),
                    std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            return;
        }
        }
    }

    // A job that ran before the step and whose end showed without a stop ended by itself: with
    // the watcher still on, it is reported as complete.
    void checkEnd(bool runningBefore, const std::map<std::string, std::string>& before) {
        if (!current_) return;
        const bool ended = !form->SpeedButton14->enabled();
        if (!ended || !runningJob_ || stopped_) return;
        if (!runningBefore && !startedJob_) return;
        runningJob_ = false;
        if (!form->Timer2->enabled()) return; // ended short with its own message
        if (current_->pastEnd)
            throw Failure(
                "the job was resumed past the end of its source, which holds less than the point it "
                "stood at, and ended as finished");
        log_ += "\n      the job ended by itself: its target is checked";
        if (current_->kind == JobKind::File || current_->kind == JobKind::ToDrive)
            current_->endedSerial = serialOfKey(current_->source.key);
        checkComplete(*current_, before);
    }

    // A job stopped or ended, with no worker left, leaves the running state, stored or not: a
    // window that stayed running would keep the menu locked for good.
    void checkLeftRunning() {
        if (runningJob_ || !current_ || vcl::runningWorkers() > 0) return;
        if (form->SpeedButton14->enabled() || !form->SpeedButton4->enabled())
            throw Failure(
                "the job was stopped or ended and no worker runs, but the window still runs: pause is " +
                std::string(form->SpeedButton14->enabled() ? "enabled" : "disabled") + ", the menu " +
                (form->SpeedButton4->enabled() ? "enabled" : "locked"));
    }

    // A whole-medium job copies each file once, whatever patterns of its mask the file matches.
    void checkCreatedOnce() {
        for (const auto& [key, count] : observer_.takeCreates()) {
            creates_[key] += count;
            if (creates_[key] > 1 && current_ && current_->kind == JobKind::Medium &&
                under(key, current_->folder))
                throw Failure("the whole-medium job created its target " + Quoted(key) + " " +
                              std::to_string(creates_[key]) + " times: a file was listed more than once");
        }
    }

    std::optional<std::string> sideFault(const engines::ShortString& side, const SideModel& named, const char* which) {
        const std::string text = side.str();
        if (named.drive) {
            if (!engines::IsDriveSide(side) || upper(text[0]) != named.letter)
                return std::string(which) + " stored as " + Quoted(text) + ", not as drive " + named.letter + ":";
            return std::nullopt;
        }
        const bool full = (text.size() >= 3 && text[1] == ':' && text[2] == '\\') || text.rfind("\\\\", 0) == 0;
        if (!full || engines::IsDriveSide(side))
            return std::string(which) + " stored as " + Quoted(text) + ", not in full form; the user named " +
                   Quoted(named.key);
        if (keyOf(text) != named.key)
            return std::string(which) + " stored as " + Quoted(text) + ", which is not the " + Quoted(named.key) +
                   " the user named";
        return std::nullopt;
    }

    void checkJobList() {
        auto now = records();
        std::vector<engines::TCopyJob> expected;
        for (const auto& s : stored_)
            expected.push_back(s.record);
        if (continued_ && startedJob_ && resumedIndex_ >= 0) {
            expected.erase(expected.begin() + resumedIndex_);
            stored_.erase(stored_.begin() + resumedIndex_);
            resumedIndex_ = -1;
            selected_ = -1;
        }
        // Continue's questions about a missing or shrunk side delete the job when answered Yes.
        if (continued_ && !startedJob_ && selected_ >= 0 && selected_ < static_cast<int>(expected.size()) &&
            now.size() + 1 == expected.size()) {
            auto without = expected;
            without.erase(without.begin() + selected_);
            const bool agreed = std::any_of(boxes_.begin(), boxes_.end(), [](const auto& b) { return b.second; });
            if (agreed && now == without) {
                expected = without;
                stored_.erase(stored_.begin() + selected_);
            }
        }
        // The job whose record must appear: the one stopped in this step, or one stopped before
        // while its worker was still inside a step, which is stored when the worker has left it;
        // until then the list holds it not yet, and never twice.
        std::optional<JobModel> storeJob;
        std::uint64_t storeAt = stopAt_;
        if (stopped_ && current_ && current_->kind != JobKind::Medium) {
            storeJob = *current_;
        } else if (pendingStore_) {
            storeJob = pendingStore_;
            storeAt = pendingStopAt_;
        }
        bool storing = storeJob.has_value();
        pendingStore_.reset();
        // A store the job list could not take (a full disk) is reported with the list's name:
        // the job is lost aloud, never in silence.
        const bool refusedAloud = std::any_of(boxes_.begin(), boxes_.end(), [](const auto& b) {
            return b.first.find("databaza.qrv") != std::string::npos;
        });
        if (storing && refusedAloud && now.size() == expected.size()) storing = false;
        if (storing && vcl::runningWorkers() > 0 && now.size() == expected.size()) {
            pendingStore_ = storeJob;
            pendingStopAt_ = storeAt;
            storing = false;
        }
        if (now.size() != expected.size() + (storing ? 1 : 0)) {
            throw Failure("the job list holds " + std::to_string(now.size()) + " record(s) where " +
                          std::to_string(expected.size() + (storing ? 1 : 0)) + " belong" +
                          (storing ? " (the stopped job was to be stored once)" : "") +
                          (continued_ ? (startedJob_ ? " (the resumed job leaves the list)" : " (a resume that did not start keeps its job)") : ""));
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!(now[i] == expected[i]))
                throw Failure("record " + std::to_string(i) + " of the job list changed: " + Quoted(expected[i].Source.str()) +
                              " -> " + Quoted(expected[i].Target.str()) + " at " + std::to_string(expected[i].Position) +
                              " became " + Quoted(now[i].Source.str()) + " -> " + Quoted(now[i].Target.str()) + " at " +
                              std::to_string(now[i].Position));
        if (!storing) return;
        const engines::TCopyJob& r = now.back();
        if (auto f = sideFault(r.Source, storeJob->source, "the source")) throw Failure("the stopped job: " + *f);
        if (auto f = sideFault(r.Target, storeJob->target, "the target")) throw Failure("the stopped job: " + *f);
        const std::uint64_t unit = storeJob->kind == JobKind::File ? block_ : 32;
        if (r.Position < storeAt || r.Position > storeAt + unit)
            throw Failure("the stopped job was stored at position " + std::to_string(r.Position) +
                          ", though its worker stood at " + std::to_string(storeAt));
        if (storeJob->kind == JobKind::File && r.Size != storeJob->size)
            throw Failure("the stopped job was stored with size " + std::to_string(r.Size) + " for a source of " +
                          std::to_string(storeJob->size) + " bytes");
        stored_.push_back({r, *storeJob});
    }

    int fillerSetting_, blockSetting_;
    LeaveOut out_;
    std::size_t block_ = 512;
    ReadGate gate_;
    Observer observer_;
    WatchedFiles watchedFiles_{files, gate_, observer_};
    WatchedDrives watchedDrives_{volumes, gate_, observer_};
    std::unique_ptr<os::Scoped<os::Files>> filesSeam_;
    std::unique_ptr<os::Scoped<os::Volumes>> volumesSeam_;
    std::unique_ptr<os::Scoped<os::RawVolumes>> rawSeam_;
    pid_t mainThread_ = 0;

    std::vector<bool> answers_;
    std::size_t nextAnswer_ = 0;
    std::vector<std::pair<std::string, bool>> boxes_;
    std::string log_, stepNote_;

    std::map<std::string, std::string> known_;                   // user files by key
    std::map<std::string, std::vector<std::uint64_t>> unreadable_; // their unreadable bytes
    std::vector<Medium> media_;
    std::map<char, int> mediumIn_;
    std::map<char, std::string> substs_;
    unsigned written_ = 0;

    std::set<std::string> namedFiles_;
    std::vector<std::string> namedFolders_;
    std::set<std::uint32_t> namedMedia_;

    std::map<std::string, Kind> titles_; // the page titles, as each page showed its own
    int selected_ = -1;
    std::optional<JobModel> current_;
    bool runningJob_ = false;
    std::vector<StoredJob> stored_;
    std::vector<engines::TCopyJob> listed_;
    bool stopped_ = false, continued_ = false, startedJob_ = false, pauseEnabledSeen_ = false;
    std::optional<JobModel> pendingStore_;
    std::uint64_t pendingStopAt_ = 0;
    int resumedIndex_ = -1;
    std::uint64_t stopAt_ = 0;
    std::map<std::string, int> creates_; // the files the running job's worker created, by key
};

// ---- running sequences, shrinking ------------------------------------------------------------

struct Outcome {
    bool failed = false;
    std::size_t step = 0; // the failing step
    std::string why, trace, world;
};

struct Settings {
    int filler = 0, block = 0;
};

Settings settingsOf(std::uint64_t seed) {
    return {seed % 3 == 0 ? 3 : 0, static_cast<int>((seed / 3) % 3)};
}

Outcome replay(const std::vector<Step>& steps, Settings settings, const LeaveOut& out, bool keepTrace) {
    Outcome outcome;
    World world(settings.filler, settings.block, out);
    world.build();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        try {
            world.run(steps[i]);
            if (keepTrace) outcome.trace += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + world.trace() + "\n";
        } catch (const std::exception& f) {
            // A Failure of a rule, or an error that escaped a handler of the program.
            outcome.failed = true;
            outcome.step = i;
            outcome.why = dynamic_cast<const Failure*>(&f) ? f.what() : std::string("an error escaped: ") + f.what();
            if (keepTrace) {
                outcome.trace += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + world.trace() + "\n";
                outcome.world = world.worldText();
            }
            return outcome;
        }
    }
    return outcome;
}

// The shortest failing sequence found by leaving steps out and by answering fewer boxes Yes.
std::vector<Step> shrink(std::vector<Step> steps, Settings settings, const LeaveOut& out, std::size_t& replays) {
    auto fails = [&](const std::vector<Step>& s) {
        ++replays;
        return replay(s, settings, out, false).failed;
    };
    // What follows the failing step plays no part.
    steps.resize(replay(steps, settings, out, false).step + 1);
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at), fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
            if (!fewer.empty() && fails(fewer)) {
                steps = fewer;
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) break;
    }
    for (auto& step : steps) {
        while (!step.answers.empty()) {
            Step simpler = step;
            simpler.answers.pop_back();
            std::vector<Step> s = steps;
            s[static_cast<std::size_t>(&step - &steps[0])] = simpler;
            if (!fails(s)) break;
            step = simpler;
        }
        if (step.kind == Kind::Run && step.a > 1) {
            for (int fewer : {1, 2, 3}) {
                if (fewer >= step.a) break;
                Step simpler = step;
                simpler.a = fewer;
                std::vector<Step> s = steps;
                s[static_cast<std::size_t>(&step - &steps[0])] = simpler;
                if (fails(s)) {
                    step = simpler;
                    break;
                }
            }
        }
    }
    return steps;
}

std::uint64_t envNumber(const char* name, std::uint64_t otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : otherwise;
}

LeaveOut leaveOutFromEnvironment() {
    LeaveOut out;
    const char* v = std::getenv("JOBS_FUZZ_LEAVE_OUT");
    const std::string s = v ? v : "";
    out.move = s.find("move") != std::string::npos;
    out.unreadable = s.find("unreadable") != std::string::npos;
    out.full = s.find("full") != std::string::npos;
    out.media = s.find("media") != std::string::npos;
    out.subst = s.find("subst") != std::string::npos;
    out.longNames = s.find("long") != std::string::npos;
    out.relative = s.find("relative") != std::string::npos;
    out.missing = s.find("missing") != std::string::npos;
    out.held = s.find("held") != std::string::npos;
    out.masks = s.find("masks") != std::string::npos;
    out.busy = s.find("busy") != std::string::npos;
    return out;
}

// Runs the seeds from `first` on, `count` of them or until `seconds` have passed; a failing
// one is shrunk and reported.
void runSeeds(std::uint64_t first, std::uint64_t count, std::uint64_t seconds, const LeaveOut& out) {
    const auto began = std::chrono::steady_clock::now();
    std::uint64_t ran = 0;
    for (std::uint64_t seed = first; ran < count; ++seed, ++ran) {
        if (seconds && std::chrono::steady_clock::now() - began > std::chrono::seconds(seconds)) break;
        const auto steps = Generate(seed, out);
        const Settings settings = settingsOf(seed);
        if (!replay(steps, settings, out, false).failed) continue;
        const double found =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::size_t replays = 0;
        const auto shortest = shrink(steps, settings, out, replays);
        const Outcome o = replay(shortest, settings, out, true);
        std::ostringstream report;
        report << "seed " << seed << " (filler setting " << settings.filler << ", block setting " << settings.block
               << ") fails after " << (ran + 1) << " sequence(s), " << found << " s; shrunk from " << steps.size()
               << " to " << shortest.size() << " steps in " << replays << " replays.\n"
               << "Broken: " << o.why << "\nSteps:\n"
               << o.trace << o.world << "Replay: JOBS_FUZZ_SEED=" << seed << " JOBS_FUZZ_COUNT=1";
        if (std::getenv("JOBS_FUZZ_LEAVE_OUT")) report << " JOBS_FUZZ_LEAVE_OUT=" << std::getenv("JOBS_FUZZ_LEAVE_OUT");
        report << "\n";
        ADD_FAILURE() << report.str();
        // JOBS_FUZZ_ALL hunts on past a failure, to see which faults the seeds find.
        if (!std::getenv("JOBS_FUZZ_ALL")) return;
    }
    std::cout << ran << " sequence(s) from seed " << first << " kept every rule" << std::endl;
}

} // namespace

// The fixed seeds of ctest.
TEST(JobPathsProperty, FixedSeedsKeepEveryRule) {
    if (std::getenv("JOBS_FUZZ_SEED")) {
        runSeeds(envNumber("JOBS_FUZZ_SEED", 1), envNumber("JOBS_FUZZ_COUNT", 1000000),
                 envNumber("JOBS_FUZZ_SECONDS", 0), leaveOutFromEnvironment());
        return;
    }
    runSeeds(1, envNumber("JOBS_FUZZ_COUNT", 400), 0, LeaveOut{});
}

} // namespace paths_test
