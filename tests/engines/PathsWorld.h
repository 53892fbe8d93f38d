// The world of the property test of the job paths: the real main window over the fakes, with
// every file and volume the program opens passed through watching stand-ins. A worker's reads
// wait at a gate until the test lets one go, so that between two steps of a sequence a worker
// stands at a known place (held inside a read, or ended) and a sequence replays exactly.
#pragma once

#include "os/Files.h"
#include "os/RawVolumes.h"
#include "os/Volumes.h"
#include "os/fake/FakeDriveSet.h"
#include "os/fake/FakeFiles.h"
#include "os/fake/Forwarding.h"
#include "vcl/Threads.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace paths_test {

// One read a worker made or is about to make: of a file (by its key, the full path as the fake
// files resolve it, upper-cased) or of a drive's raw volume (by its letter).
struct Read {
    std::string key;
    char letter = 0; // a raw read of this drive; 0 for a file
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool failed = false;
    bool gone = false; // it failed on a handle whose medium was taken out after it was opened
};

// Every read of a worker waits here until the test lets it pass.
class ReadGate {
  public:
    // On the worker's thread: waits for a permit.
    void enter(const Read& read) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        held_ = read;
        changed_.notify_all();
        changed_.wait(lock, [&] { return permits_ > 0; });
        --permits_;
        --waiting_;
        changed_.notify_all();
    }
    // Lets one held read go.
    void releaseOne() {
        std::lock_guard lock(mutex_);
        if (waiting_ > permits_) ++permits_;
        changed_.notify_all();
    }
    // Workers standing at the gate with no permit left to take.
    int held() const {
        std::lock_guard lock(mutex_);
        return permits_ == 0 ? waiting_ : 0;
    }
    std::optional<Read> heldRead() const {
        std::lock_guard lock(mutex_);
        if (waiting_ == 0 || permits_ != 0) return std::nullopt;
        return held_;
    }
    void waitBriefly() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::microseconds(200));
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    int permits_ = 0;
    Read held_;
};

// What the stand-ins tell the test: every read with its result, every file the program wrote,
// flushed, deleted or created, and the deletions that broke the rule of the move option.
class Observer {
  public:
    std::function<std::string(const std::string&)> keyOf; // the key of a path as named now
    std::function<std::optional<std::string>(const std::string& key)> deletionFault;

    // The read furthest into the running worker's job: a move reads its source and the copy
    // again from the start before it deletes the source, and those reads are no step of the
    // copy. A read of another worker (a job started after a stopped one) begins anew.
    void started(const Read& r) {
        std::lock_guard lock(mutex_);
        // Numbered per thread's life: a later worker may get the id of one that ended.
        static std::atomic<std::uint64_t> next{0};
        thread_local const std::uint64_t thread = ++next;
        if (!lastStarted_ || thread != lastReader_ || r.offset >= lastStarted_->offset) lastStarted_ = r;
        lastReader_ = thread;
    }
    void finished(const Read& r) {
        std::lock_guard lock(mutex_);
        reads_.push_back(r);
    }
    // The medium of a drive taken out: the handles opened on it before fail from now on.
    void pulled(char letter) {
        std::lock_guard lock(mutex_);
        ++pulls_[letter];
    }
    int pullsOf(char letter) const {
        std::lock_guard lock(mutex_);
        auto p = pulls_.find(letter);
        return p == pulls_.end() ? 0 : p->second;
    }
    // A file a worker created: a whole-medium job creates each of its targets once.
    void created(const std::string& key) {
        std::lock_guard lock(mutex_);
        ++creates_[key];
    }
    std::map<std::string, int> takeCreates() {
        std::lock_guard lock(mutex_);
        return std::exchange(creates_, {});
    }
    void wrote(const std::string& key) {
        std::lock_guard lock(mutex_);
        dirty_.insert(key);
        touched_.insert(key);
    }
    void flushed(const std::string& key) {
        std::lock_guard lock(mutex_);
        dirty_.erase(key);
    }
    // A drive whose writes stop reaching its medium: a flush of a file there fails, as the
    // system's FlushFileBuffers does when it cannot write the buffers out.
    void setFlushFails(char letter, bool fails) {
        std::lock_guard lock(mutex_);
        if (fails)
            unflushable_.insert(letter);
        else
            unflushable_.erase(letter);
    }
    bool flushFails(char letter) const {
        std::lock_guard lock(mutex_);
        return unflushable_.count(letter) > 0;
    }
    void opened(const std::string& key, bool writing) {
        std::lock_guard lock(mutex_);
        if (writing) ++writers_[key];
        ++opens_[key];
    }
    void closed(const std::string& key, bool writing) {
        std::lock_guard lock(mutex_);
        if (writing && --writers_[key] == 0) writers_.erase(key);
        if (--opens_[key] == 0) opens_.erase(key);
    }
    bool open(const std::string& key, bool forWriting) const {
        std::lock_guard lock(mutex_);
        return forWriting ? writers_.count(key) > 0 : opens_.count(key) > 0;
    }
    void touched(const std::string& key) {
        std::lock_guard lock(mutex_);
        touched_.insert(key);
    }
    void rawWrote(char letter) {
        std::lock_guard lock(mutex_);
        rawWritten_.insert(letter);
    }
    std::set<char> takeRawWritten() {
        std::lock_guard lock(mutex_);
        return std::exchange(rawWritten_, {});
    }
    void fault(const std::string& text) {
        std::lock_guard lock(mutex_);
        faults_.push_back(text);
    }
    // A copy that the program may delete a source for: written through, closed.
    bool settled(const std::string& key) const {
        std::lock_guard lock(mutex_);
        return !dirty_.count(key) && !writers_.count(key);
    }
    std::vector<Read> reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    std::optional<Read> lastStarted() const {
        std::lock_guard lock(mutex_);
        return lastStarted_;
    }
    void forgetLastStarted() {
        std::lock_guard lock(mutex_);
        lastStarted_.reset();
    }
    std::set<std::string> touchedKeys() const {
        std::lock_guard lock(mutex_);
        return touched_;
    }
    std::vector<std::string> takeFaults() {
        std::lock_guard lock(mutex_);
        return std::exchange(faults_, {});
    }
    // A key renamed by the world: what is known of it moves along.
    void renamed(const std::string& from, const std::string& to) {
        std::lock_guard lock(mutex_);
        for (auto& r : reads_)
            if (r.key == from) r.key = to;
        if (dirty_.erase(from)) dirty_.insert(to);
    }
    // A file written anew by the world: the reads of the old one say nothing of it.
    void replaced(const std::string& key) {
        std::lock_guard lock(mutex_);
        std::erase_if(reads_, [&](const Read& r) { return r.key == key; });
        dirty_.erase(key);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Read> reads_;
    std::optional<Read> lastStarted_;
    std::uint64_t lastReader_ = 0;
    std::set<std::string> dirty_, touched_;
    std::set<char> unflushable_;
    std::map<std::string, int> writers_, opens_;
    std::set<char> rawWritten_;
    std::vector<std::string> faults_;
    std::map<char, int> pulls_;
    std::map<std::string, int> creates_;
};

// The drive letter a key lies on, 0 for a network name.
inline char LetterOf(const std::string& key) {
    return key.size() >= 2 && key[1] == ':'
               ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))
               : 0;
}

// A file of the program: its reads on a worker's thread wait at the gate, its writes and
// flushes are told.
class WatchedFile : public os::fake::ForwardingFile {
  public:
    WatchedFile(std::unique_ptr<os::File> inner, std::string key, bool writing, ReadGate& gate,
                Observer& observer)
        : ForwardingFile(std::move(inner)), key_(std::move(key)), writing_(writing), gate_(gate),
          observer_(observer), pullsAtOpen_(observer_.pullsOf(LetterOf(key_))) {
        observer_.opened(key_, writing_);
    }
    ~WatchedFile() override { observer_.closed(key_, writing_); }
    std::optional<size_t> tryRead(std::span<std::byte> b) override {
        Read read{key_, 0, inner().position(), b.size()};
        if (!vcl::isMainThread()) {
            observer_.started(read);
            gate_.enter(read);
        }
        auto got = inner().tryRead(b);
        read.failed = !got;
        read.gone = read.failed && observer_.pullsOf(LetterOf(key_)) != pullsAtOpen_;
        if (!vcl::isMainThread()) observer_.finished(read);
        return got;
    }
    void write(std::span<const std::byte> b) override {
        if (!b.empty()) observer_.wrote(key_);
        inner().write(b);
    }
    void truncate() override {
        observer_.wrote(key_);
        inner().truncate();
    }
    bool flush() override {
        const bool ok = inner().flush() && !observer_.flushFails(LetterOf(key_));
        if (ok) observer_.flushed(key_);
        return ok;
    }

  private:
    std::string key_;
    bool writing_;
    ReadGate& gate_;
    Observer& observer_;
    int pullsAtOpen_;
};

// The fake files as the program sees them: every open watched, every deletion judged first.
class WatchedFiles : public os::fake::ForwardingFiles {
  public:
    WatchedFiles(os::fake::FakeFiles& inner, ReadGate& gate, Observer& observer)
        : ForwardingFiles(inner), inner_(inner), gate_(gate), observer_(observer) {}
    bool deleteFile(const std::string& p) override {
        const std::string key = observer_.keyOf(p);
        if (inner_.has(p))
            if (auto fault = observer_.deletionFault(key)) observer_.fault(*fault);
        observer_.touched(key);
        return inner_.deleteFile(p);
    }
    bool replaceFile(const std::string& from, const std::string& to) override {
        observer_.touched(observer_.keyOf(from));
        observer_.touched(observer_.keyOf(to));
        return inner_.replaceFile(from, to);
    }
    std::unique_ptr<os::File> open(const std::string& p, os::Access a) override {
        return watched(inner_.open(p, a), p, a != os::Access::Read);
    }
    std::unique_ptr<os::File> openExclusive(const std::string& p) override {
        return watched(inner_.openExclusive(p), p, true);
    }
    std::unique_ptr<os::File> create(const std::string& p) override {
        const std::string key = observer_.keyOf(p);
        observer_.touched(key);
        if (!vcl::isMainThread()) observer_.created(key);
        return watched(inner_.create(p), p, true);
    }

  private:
    std::unique_ptr<os::File> watched(std::unique_ptr<os::File> file, const std::string& path, bool writing) {
        const std::string key = observer_.keyOf(path);
        if (writing) observer_.touched(key);
        return std::make_unique<WatchedFile>(std::move(file), key, writing, gate_, observer_);
    }
    os::fake::FakeFiles& inner_;
    ReadGate& gate_;
    Observer& observer_;
};

// An open volume whose reads on a worker's thread wait at the gate.
class WatchedVolume : public os::RawVolume {
  public:
    WatchedVolume(std::unique_ptr<os::RawVolume> inner, char letter, ReadGate& gate, Observer& observer)
        : inner_(std::move(inner)), letter_(letter), gate_(gate), observer_(observer),
          pullsAtOpen_(observer_.pullsOf(letter)) {}
    bool seek(std::uint64_t offset) override {
        at_ = offset;
        return inner_->seek(offset);
    }
    bool read(void* buffer, std::uint32_t length, std::uint32_t& done) override {
        Read read{std::string(1, letter_), letter_, at_, length};
        if (!vcl::isMainThread()) {
            observer_.started(read);
            gate_.enter(read);
        }
        const bool ok = inner_->read(buffer, length, done);
        at_ += done;
        read.failed = !ok;
        read.gone = read.failed && observer_.pullsOf(letter_) != pullsAtOpen_;
        if (!vcl::isMainThread()) observer_.finished(read);
        return ok;
    }
    bool write(const void* buffer, std::uint32_t length, std::uint32_t& done) override {
        observer_.rawWrote(letter_);
        const bool ok = inner_->write(buffer, length, done);
        at_ += done;
        return ok;
    }
    bool allowExtendedAccess() override { return inner_->allowExtendedAccess(); }

  private:
    std::unique_ptr<os::RawVolume> inner_;
    char letter_;
    std::uint64_t at_ = 0;
    ReadGate& gate_;
    Observer& observer_;
    int pullsAtOpen_;
};

// The fake drives as the program sees them. A letter made by SUBST names a folder: its queries
// answer for the volume the folder lies on, and its raw device cannot be opened, as on Windows.
class WatchedDrives : public os::Volumes, public os::RawVolumes {
  public:
    WatchedDrives(os::fake::FakeDriveSet& inner, ReadGate& gate, Observer& observer)
        : inner_(inner), gate_(gate), observer_(observer) {}
    std::map<char, char> substituted; // letter -> the letter of the volume its folder lies on

    std::optional<os::VolumeIdentity> identity(const std::string& root) override {
        return inner_.identity(underlying(root));
    }
    std::optional<os::VolumeBytes> spaceInBytes(const std::string& root) override {
        return inner_.spaceInBytes(underlying(root));
    }
    std::optional<os::VolumeClusters> spaceInClusters(const std::string& root) override {
        return inner_.spaceInClusters(underlying(root));
    }
    std::unique_ptr<os::RawVolume> open(char letter, os::VolumeAccess access) override {
        if (substituted.count(upper(letter))) return nullptr;
        auto volume = inner_.open(letter, access);
        if (!volume) return nullptr;
        return std::make_unique<WatchedVolume>(std::move(volume), upper(letter), gate_, observer_);
    }
    std::optional<std::uint64_t> volumeLength(char letter) override {
        if (substituted.count(upper(letter))) return std::nullopt;
        return inner_.volumeLength(letter);
    }

  private:
    static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
    std::string underlying(const std::string& root) const {
        if (root.size() < 2 || root[1] != ':') return root;
        auto s = substituted.find(upper(root[0]));
        if (s == substituted.end()) return root;
        std::string mapped = root;
        mapped[0] = s->second;
        return mapped;
    }
    os::fake::FakeDriveSet& inner_;
    ReadGate& gate_;
    Observer& observer_;
};

} // namespace paths_test
