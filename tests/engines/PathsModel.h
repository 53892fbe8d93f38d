// The steps of the property test of the job paths: what a user does on the copy-files,
// whole-medium, disk-image and finish-copying pages, and what the world does around them. A step
// is plain data drawn from a seed; what its numbers name (a file, a folder, a drive) is looked up
// when it runs, so a sequence with steps left out still runs and reads the same.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace paths_test {

enum class Kind {
    // the user
    CopyPage,   // a: source name, b: target name, c: move ticked
    MediumPage, // a: drive, b: target folder, c: move ticked (bit 0) and mask (the bits above)
    ImagePage,  // a: drive, b: image file, c: 1 = image file to drive
    ListPage,   // the finish-copying page
    ListClick,  // a: line
    Start,
    Pause,
    Stop,
    Run, // a: reads let go, one after another
    Save,
    Continue,
    Move,  // the move box clicked
    Watch, // the end-of-job watcher ticks
    // the world
    CreateFile,    // a: name, b: size
    Resize,        // a: name, b: size
    Rename,        // a: from name, b: to name
    Unreadable,    // a: name, b: where (per mille of its size)
    BadSector,     // a: drive, b: sector (per mille of the volume)
    FreeSpace,     // a: bytes the disk still takes, -1: no limit
    CurrentFolder, // a: folder
    Subst,         // a: folder that X: names
    Pull,          // a: drive
    Plug,          // a: drive, b: a medium pulled before (or a new one when none is left)
    Swap,          // a: drive: its medium pulled and a new one plugged
    Reletter,      // a: drive, b: drive: the medium moved to the other letter
    DriveSpace,    // a: 1 = drive C: reports almost no free space, 0 = plenty
    WriteCache,    // a: drive, b: 1 = its flushes fail from now on, 0 = they work again
};

struct Step {
    Kind kind;
    int a = 0, b = 0, c = 0;
    // The answers to the message boxes the step brings up, in order (true: Yes); boxes past
    // the end are answered No.
    std::vector<bool> answers;
};

// Names a user types: absolute, relative, two-letter, near and past the record's 255
// characters, on SUBST letters.
inline const std::string LongFolder = "C:\\L\\";
inline const std::string Long255 = LongFolder + std::string(246, 'n') + ".bin";       // 255 characters
inline const std::string Long256 = LongFolder + std::string(247, 'n') + ".bin";       // 256
inline const std::string Long256Cut = Long256.substr(0, 255);                         // what 255 keeps of it
inline const std::string LongImage = "C:\\img\\" + std::string(248, 'i') + ".ima";    // 259

inline const std::vector<std::string> FileNames = {
    "C:\\data\\big.bin", "big.bin",     "ee",           "C:\\out\\o1.bin", ".\\o2.bin",
    "..\\rescue\\r.bin", "E:\\e1.bin",  "E:\\docs\\e2.txt", "A:\\a1.bin",  "X:\\s.bin",
    Long255,             Long255 + ".bak", Long256,     "C:\\data\\x.bin", "cc",
    "c.ima",             Long256Cut,   "A:\\big.bin",  "E:\\big.bin",   "C:\\img\\e.ima",
};
inline const std::vector<std::string> TargetFolders = {
    "C:\\rescue\\", ".\\", "..\\rescue\\", "rescue\\", "X:\\", "C:\\out\\", "E:\\x\\", "", "C:\\rescue",
};
inline const std::vector<std::string> ImageFiles = {
    "C:\\img\\e.ima", "e.ima", "X:\\e.ima", "..\\img\\e.ima", LongImage, "E:\\e.ima", "A:\\a.ima", "ee",
    "C:\\data\\big.bin",
};
inline const std::string DriveLetters = "ACEGX";
// The whole-medium page's masks: patterns that a file can match more than one of.
inline const std::vector<std::string> Masks = {"*.*", "*.bin;*.*", "*.bin;e*", "*.txt;*2*;*.txt",
                                               "big*;*.bin"};
inline bool MediumMove(const Step& s) {
    return (s.c & 1) != 0;
}
inline const std::string& MediumMask(const Step& s) {
    return Masks[static_cast<std::size_t>(s.c >> 1) % Masks.size()];
}
// A SUBST letter has no raw device of its own: images are taken of and written to real drives.
inline const std::string ImageDriveLetters = "ACEG";
inline const std::vector<std::string> Folders = {
    "C:\\", "C:\\data", "C:\\out", "E:\\", "A:\\", "C:\\img", "E:\\docs", "X:\\", "C:\\rescue",
};
inline const std::vector<std::string> SubstFolders = {"E:\\", "C:\\data", "E:\\docs", "C:\\img", "A:\\"};
inline const std::vector<int> Sizes = {0, 1, 511, 512, 700, 1500, 2049, 3000, 4100};
// The letters a medium can be taken from or put into.
inline const std::string RemovableLetters = "AEG";
// The letters whose writes can stop reaching their medium (a failing write cache).
inline const std::string CacheLetters = "CEA";

// Which kinds of step a run leaves out (the fuzz script's JOBS_FUZZ_LEAVE_OUT): to look past a
// fault that every sequence finds first.
struct LeaveOut {
    bool move = false, unreadable = false, full = false, media = false, subst = false, longNames = false,
         relative = false, missing = false, held = false, masks = false,
         busy = false;
};

// A name that the current folder completes.
inline bool Relative(const std::string& name) {
    return !(name.size() >= 2 && name[1] == ':') && name.rfind("\\\\", 0) != 0;
}

inline std::vector<Step> Generate(std::uint64_t seed, const LeaveOut& out) {
    std::mt19937_64 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    struct Weighted {
        Kind kind;
        int weight;
    };
    std::vector<Weighted> kinds = {
        {Kind::CopyPage, 8},   {Kind::MediumPage, 4}, {Kind::ImagePage, 5}, {Kind::ListPage, 4},
        {Kind::ListClick, 2},  {Kind::Start, 12},     {Kind::Pause, 2},     {Kind::Stop, 6},
        {Kind::Run, 12},       {Kind::Save, 3},       {Kind::Continue, 6},  {Kind::Watch, 2},
        {Kind::CreateFile, 4}, {Kind::Resize, 3},     {Kind::Rename, 2},    {Kind::CurrentFolder, 3},
    };
    if (!out.move) kinds.push_back({Kind::Move, 2});
    if (!out.unreadable) {
        kinds.push_back({Kind::Unreadable, 2});
        kinds.push_back({Kind::BadSector, 1});
    }
    if (!out.full) {
        kinds.push_back({Kind::FreeSpace, 1});
        kinds.push_back({Kind::DriveSpace, 1});
    }
    if (!out.subst) kinds.push_back({Kind::Subst, 2});
    if (!out.media)
        for (Kind k : {Kind::Pull, Kind::Plug, Kind::Swap, Kind::Reletter})
            kinds.push_back({k, 1});
    int total = 0;
    for (auto& w : kinds)
        total += w.weight;
    auto name = [&] {
        for (;;) {
            const int n = pick(static_cast<int>(FileNames.size()));
            const std::string& s = FileNames[static_cast<std::size_t>(n)];
            if (out.longNames && s.size() > 200) continue;
            if (out.subst && s[0] == 'X') continue;
            if (out.relative && Relative(s)) continue;
            return n;
        }
    };
    // What a user tends to do next: a page filled is started, a running job is let run or
    // stopped, a stopped one is looked up in the list and continued or saved, the world changes
    // while a job waits.
    auto next = [&](Kind previous) -> std::vector<Kind> {
        switch (previous) {
        case Kind::CopyPage:
        case Kind::MediumPage:
        case Kind::ImagePage: return {Kind::Start, Kind::Start, Kind::Start, Kind::Move};
        case Kind::Start: return {Kind::Run, Kind::Run, Kind::Stop, Kind::Stop, Kind::Pause};
        case Kind::Stop: return {Kind::ListPage, Kind::ListPage, Kind::Run, Kind::Resize, Kind::Swap};
        case Kind::ListPage:
        case Kind::ListClick: return {Kind::Continue, Kind::Continue, Kind::Save, Kind::Run, Kind::ListClick};
        case Kind::Continue: return {Kind::Run, Kind::Run, Kind::Stop, Kind::ListPage};
        case Kind::Run: return {Kind::Stop, Kind::Run, Kind::Watch, Kind::ListPage, Kind::Save};
        case Kind::Save: return {Kind::Continue, Kind::Run, Kind::ListPage};
        default: return {Kind::ListPage, Kind::CopyPage, Kind::ImagePage, Kind::Run};
        }
    };
    std::vector<Step> steps(static_cast<std::size_t>(20 + pick(25)));
    Kind previous = Kind::Watch;
    // What the last pages named: the world tends to change just that while its job waits.
    int lastTarget = 3, lastDrive = 1;
    for (Step& s : steps) {
        if (pick(2) == 0) {
            const auto likely = next(previous);
            s.kind = likely[static_cast<std::size_t>(pick(static_cast<int>(likely.size())))];
            if (out.move && s.kind == Kind::Move) s.kind = Kind::Start;
            if (out.media && s.kind == Kind::Swap) s.kind = Kind::ListPage;
        } else {
            int w = pick(total);
            for (auto& k : kinds)
                if ((w -= k.weight) < 0) {
                    s.kind = k.kind;
                    break;
                }
        }
        previous = s.kind;
        switch (s.kind) {
        case Kind::CopyPage: s = {s.kind, name(), name(), out.move ? 0 : pick(3) == 0}; break;
        case Kind::MediumPage:
            s = {s.kind, pick(static_cast<int>(DriveLetters.size())),
                 pick(static_cast<int>(TargetFolders.size())),
                 (out.move ? 0 : pick(3) == 0) |
                     (!out.masks && pick(2) == 0 ? pick(static_cast<int>(Masks.size())) << 1 : 0)};
            if (out.relative && Relative(TargetFolders[static_cast<std::size_t>(s.b)])) s.b = 0;
            if (out.subst && (DriveLetters[static_cast<std::size_t>(s.a)] == 'X' || s.b == 4)) s.a = 2, s.b = 0;
            // The program's own folder lies on C:: a whole-medium move of C: (or of X:, which may
            // stand for a folder of C:) takes its job list and settings away with the rest,
            // which the rules here do not follow.
            if (DriveLetters[static_cast<std::size_t>(s.a)] == 'C' || DriveLetters[static_cast<std::size_t>(s.a)] == 'X')
                s.c &= ~1;
            break;
        case Kind::ImagePage:
            s = {s.kind, pick(static_cast<int>(ImageDriveLetters.size())), pick(static_cast<int>(ImageFiles.size())),
                 pick(2) == 0};
            if (out.longNames && ImageFiles[static_cast<std::size_t>(s.b)].size() > 200) s.b = 0;
            if (out.relative && Relative(ImageFiles[static_cast<std::size_t>(s.b)])) s.b = 0;
            if (out.subst && ImageFiles[static_cast<std::size_t>(s.b)][0] == 'X') s.b = 0;
            break;
        case Kind::ListClick: s.a = pick(4); break;
        case Kind::Run: s.a = pick(3) == 0 ? 99 : 1 + pick(4); break;
        case Kind::CreateFile:
        case Kind::Resize: s = {s.kind, name(), Sizes[static_cast<std::size_t>(pick(static_cast<int>(Sizes.size())))]}; break;
        case Kind::Rename: s = {s.kind, name(), name()}; break;
        case Kind::Unreadable: s = {s.kind, name(), pick(1000)}; break;
        case Kind::BadSector: s = {s.kind, pick(static_cast<int>(RemovableLetters.size())), pick(1000)}; break;
        case Kind::FreeSpace: s.a = pick(2) == 0 ? -1 : pick(3) * 700; break;
        case Kind::CurrentFolder: s.a = pick(static_cast<int>(Folders.size())); break;
        case Kind::Subst: s.a = pick(static_cast<int>(SubstFolders.size())); break;
        case Kind::Pull:
        case Kind::Swap: s.a = pick(static_cast<int>(RemovableLetters.size())); break;
        case Kind::Plug:
        case Kind::Reletter:
            s = {s.kind, pick(static_cast<int>(RemovableLetters.size())), pick(static_cast<int>(RemovableLetters.size()))};
            break;
        case Kind::DriveSpace: s.a = pick(2); break;
        default: break;
        }
        if (s.kind == Kind::CopyPage) lastTarget = s.b;
        if (s.kind == Kind::ImagePage) {
            // The world tends to change the image file too while its job waits.
            const auto image =
                std::find(FileNames.begin(), FileNames.end(), ImageFiles[static_cast<std::size_t>(s.b)]);
            if (image != FileNames.end()) lastTarget = static_cast<int>(image - FileNames.begin());
            const auto at = RemovableLetters.find(ImageDriveLetters[static_cast<std::size_t>(s.a)]);
            if (at != std::string::npos) lastDrive = static_cast<int>(at);
        }
        if ((s.kind == Kind::Resize || s.kind == Kind::CreateFile) && pick(2) == 0) s.a = lastTarget;
        if ((s.kind == Kind::Swap || s.kind == Kind::Pull) && pick(2) == 0) s.a = lastDrive;
        if (s.kind == Kind::Resize && pick(2) == 0) s.b = Sizes[static_cast<std::size_t>(pick(4))];
        s.answers.resize(static_cast<std::size_t>(pick(4)));
        for (std::size_t i = 0; i < s.answers.size(); ++i)
            s.answers[i] = pick(3) != 0;
    }
    // Drives whose flushes fail come in between, drawn from a stream of their own, so that the
    // other steps of a seed stay what they were before such steps existed.
    if (!out.full) {
        std::mt19937_64 cache(seed ^ 0x9E3779B97F4A7C15ull);
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (cache() % 60 == 0) {
                const int letter = static_cast<int>(cache() % CacheLetters.size());
                steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(i++),
                             Step{Kind::WriteCache, letter, static_cast<int>(cache() % 2)});
            }
    }
    return steps;
}

inline std::string Quoted(const std::string& s) {
    if (s.size() > 60) return "'" + s.substr(0, 12) + "..." + s.substr(s.size() - 12) + "' (" +
                              std::to_string(s.size()) + " characters)";
    return "'" + s + "'";
}

inline std::string Describe(const Step& s) {
    auto at = [](const std::vector<std::string>& v, int i) { return Quoted(v[static_cast<std::size_t>(i)]); };
    auto drive = [](const std::string& letters, int i) { return std::string(1, letters[static_cast<std::size_t>(i)]) + ":"; };
    std::string d;
    switch (s.kind) {
    case Kind::CopyPage:
        d = "copy-files page: source " + at(FileNames, s.a) + ", target " + at(FileNames, s.b) +
            (s.c ? ", move ticked" : ", move not ticked");
        break;
    case Kind::MediumPage:
        d = "whole-medium page: drive " + drive(DriveLetters, s.a) + ", target folder " +
            at(TargetFolders, s.b) + ", mask " + Quoted(MediumMask(s)) +
            (MediumMove(s) ? ", move ticked" : ", move not ticked");
        break;
    case Kind::ImagePage:
        d = "disk-image page: drive " + drive(ImageDriveLetters, s.a) + ", image file " + at(ImageFiles, s.b) +
            (s.c ? ", image file to drive" : ", drive to image file");
        break;
    case Kind::ListPage: d = "finish-copying page"; break;
    case Kind::ListClick: d = "job list: click line " + std::to_string(s.a) + " (of the lines there are)"; break;
    case Kind::Start: d = "press start"; break;
    case Kind::Pause: d = "press pause"; break;
    case Kind::Stop: d = "press stop"; break;
    case Kind::Run: d = "let the worker read " + (s.a == 99 ? std::string("to its end") : std::to_string(s.a) + " time(s)"); break;
    case Kind::Save: d = "press save"; break;
    case Kind::Continue: d = "press continue"; break;
    case Kind::Move: d = "click the move box"; break;
    case Kind::Watch: d = "the end-of-job watcher ticks"; break;
    case Kind::CreateFile: d = "world: file " + at(FileNames, s.a) + " written anew, " + std::to_string(s.b) + " bytes"; break;
    case Kind::Resize: d = "world: file " + at(FileNames, s.a) + " shrinks or grows to " + std::to_string(s.b) + " bytes"; break;
    case Kind::Rename: d = "world: file " + at(FileNames, s.a) + " renamed to " + at(FileNames, s.b); break;
    case Kind::Unreadable: d = "world: a byte of " + at(FileNames, s.a) + " at " + std::to_string(s.b) + "/1000 of it becomes unreadable"; break;
    case Kind::BadSector: d = "world: a sector of drive " + drive(RemovableLetters, s.a) + " at " + std::to_string(s.b) + "/1000 becomes unreadable"; break;
    case Kind::FreeSpace: d = s.a < 0 ? "world: the disk has room again" : "world: the disk is full after " + std::to_string(s.a) + " more bytes"; break;
    case Kind::CurrentFolder: d = "world: the current folder becomes " + at(Folders, s.a); break;
    case Kind::Subst: d = "world: SUBST X: " + at(SubstFolders, s.a); break;
    case Kind::Pull: d = "world: the medium in " + drive(RemovableLetters, s.a) + " is pulled"; break;
    case Kind::Plug: d = "world: a medium (pulled one number " + std::to_string(s.b) + ", else new) is plugged into " + drive(RemovableLetters, s.a); break;
    case Kind::Swap: d = "world: the medium in " + drive(RemovableLetters, s.a) + " is swapped for a new one"; break;
    case Kind::Reletter: d = "world: the medium in " + drive(RemovableLetters, s.a) + " comes back as " + drive(RemovableLetters, s.b); break;
    case Kind::DriveSpace: d = s.a ? "world: C: reports 100 bytes free" : "world: C: reports 1 GiB free"; break;
    case Kind::WriteCache:
        d = "world: the flushes of drive " + drive(CacheLetters, s.a) +
            (s.b ? " fail from now on" : " work again");
        break;
    }
    if (!s.answers.empty()) {
        d += "; answers";
        for (bool yes : s.answers)
            d += yes ? " Yes" : " No";
    }
    return d;
}

} // namespace paths_test
