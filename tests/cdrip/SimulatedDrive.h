// A simulated CD-ROM drive for the library's tests: a table of contents, audio sectors of a
// known signal, and reads that land a scripted number of frames off, or fail.
#pragma once

#include "cdrip/Device.h"

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace cdrip::testing {

// The disc's signal: a 440 Hz tone with a little deterministic noise on top, so that no two
// stretches of it are alike (the seam search must find one place only).
inline int16_t signalSample(uint64_t frame, int channel) {
    uint64_t h = (frame * 2 + uint64_t(channel)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    int noise = int(h % 129) - 64;
    double tone = std::sin(2 * 3.14159265358979 * 440.0 * double(frame) / 44100.0) * 12000.0;
    return int16_t(int(tone) + noise);
}

// Byte `at` of the disc's audio stream (sector 0 at byte 0).
inline uint8_t signalByte(uint64_t at) {
    uint16_t s = uint16_t(signalSample(at / 4, int(at / 2 % 2)));
    return at % 2 == 0 ? uint8_t(s) : uint8_t(s >> 8);
}

inline std::vector<uint8_t> signalBytes(uint32_t firstSector, uint32_t lastSector) {
    std::vector<uint8_t> out;
    for (uint64_t at = uint64_t(firstSector) * kSectorBytes; at < uint64_t(lastSector + 1) * kSectorBytes; ++at)
        out.push_back(signalByte(at));
    return out;
}

class SimulatedDrive : public Device {
  public:
    // Tracks as (start sector, flag byte), then the lead-out's start.
    SimulatedDrive& track(uint32_t start, uint8_t flags = 0x10) {
        toc_.push_back({start, flags, uint8_t(toc_.size() + 1)});
        return *this;
    }
    SimulatedDrive& leadOut(uint32_t start) {
        leadOut_ = start;
        return *this;
    }
    // The next reads land these many frames late (positive) or early (negative), one per read.
    SimulatedDrive& landings(std::initializer_list<int> frames) {
        landings_.insert(landings_.end(), frames);
        return *this;
    }
    // The next `times` reads that touch this sector fail.
    SimulatedDrive& failReadsOf(uint32_t sector, int times) {
        failures_[sector] += times;
        return *this;
    }
    SimulatedDrive& noDisc() {
        toc_.clear();
        return *this;
    }

    bool readToc(std::vector<TocEntry>& entries) override {
        if (toc_.empty()) return false;
        entries = toc_;
        entries.push_back({leadOut_, 0x10, 0xAA});
        return true;
    }

    bool readAudio(uint32_t first, uint32_t count, uint8_t* out) override {
        ++reads_;
        for (auto& [sector, times] : failures_)
            if (times > 0 && sector >= first && sector < first + count) {
                --times;
                return false;
            }
        int landing = 0;
        if (!landings_.empty()) {
            landing = landings_.front();
            landings_.pop_front();
        }
        const int64_t from = int64_t(first) * kSectorBytes + int64_t(landing) * 4;
        const int64_t discEnd = int64_t(leadOut_) * kSectorBytes;
        for (int64_t i = 0; i < int64_t(count) * kSectorBytes; ++i) {
            int64_t at = from + i;
            out[i] = at >= 0 && at < discEnd ? signalByte(uint64_t(at)) : 0;
        }
        return true;
    }

    int reads() const { return reads_; }

    std::string toString() const {
        std::ostringstream s;
        s << "simulated drive: " << toc_.size() << " tracks, lead-out " << leadOut_ << ", " << landings_.size()
          << " scripted landings left, " << reads_ << " reads";
        return s.str();
    }

  private:
    std::vector<TocEntry> toc_;
    uint32_t leadOut_ = 0;
    std::deque<int> landings_;
    std::map<uint32_t, int> failures_;
    int reads_ = 0;
};

// Drives by letter; each open hands out a view of the same simulated drive.
class SimulatedDrives : public DriveSource {
  public:
    SimulatedDrive& add(char letter) { return drives_[letter]; }
    void refuseOpen(char letter) { refused_.insert(letter); }

    std::vector<char> cdromLetters() override {
        std::vector<char> letters;
        for (auto& entry : drives_) letters.push_back(entry.first);
        return letters;
    }
    std::unique_ptr<Device> open(char letter) override {
        auto it = drives_.find(letter);
        if (it == drives_.end() || refused_.count(letter)) return nullptr;
        return std::make_unique<View>(it->second);
    }

  private:
    struct View : Device {
        explicit View(SimulatedDrive& d) : drive(d) {}
        bool readToc(std::vector<TocEntry>& e) override { return drive.readToc(e); }
        bool readAudio(uint32_t f, uint32_t c, uint8_t* o) override { return drive.readAudio(f, c, o); }
        SimulatedDrive& drive;
    };
    std::map<char, SimulatedDrive> drives_;
    std::set<char> refused_;
};

} // namespace cdrip::testing
