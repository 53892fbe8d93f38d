// Rips one track of the simulated signal through the ripper component, our CD library's
// extraction with jitter correction and LAME_ENC.DLL, with the program's message pump after
// every chunk, then encodes the same PCM
// through TLameCoder alone, and prints the two times in seconds (rip, then encode). Used by
// tools/bench-rip.sh.
//   rip_bench.exe SECTORS OUTDIR
#include "audio/CDRIP.h"
#include "audio/LameCoder.h"
#include "os/win32/Install.h"
#include "tests/cdrip/InProcessCDRip.h"
#include "tests/cdrip/SimulatedDrive.h"
#include "vcl/Application.h"
#include "vcl/win32/Install.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One drive whose disc is the simulated signal computed beforehand, so that a read costs what
// a drive's transfer costs the program (a copy), not the signal's computation.
class MemoryDisc : public cdrip::DriveSource, public cdrip::Device {
  public:
    explicit MemoryDisc(std::uint32_t sectors)
        : sectors_(sectors), bytes_(cdrip::testing::signalBytes(0, sectors - 1)) {}
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    std::vector<char> cdromLetters() override { return {'Q'}; }
    std::unique_ptr<cdrip::Device> open(char) override { return std::make_unique<View>(*this); }
    bool readToc(std::vector<cdrip::TocEntry>& entries) override {
        entries = {{0, 0x10, 1}, {sectors_, 0x10, 0xAA}};
        return true;
    }
    bool readAudio(std::uint32_t first, std::uint32_t count, std::uint8_t* out) override {
        if (first + count > sectors_) return false;
        std::memcpy(out, bytes_.data() + std::size_t(first) * cdrip::kSectorBytes,
                    std::size_t(count) * cdrip::kSectorBytes);
        return true;
    }

  private:
    struct View : cdrip::Device {
        explicit View(MemoryDisc& d) : disc(d) {}
        bool readToc(std::vector<cdrip::TocEntry>& e) override { return disc.readToc(e); }
        bool readAudio(std::uint32_t f, std::uint32_t c, std::uint8_t* o) override {
            return disc.readAudio(f, c, o);
        }
        MemoryDisc& disc;
    };
    std::uint32_t sectors_;
    std::vector<std::uint8_t> bytes_;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rip_bench SECTORS OUTDIR\n");
        return 2;
    }
    const auto sectors = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string out = argv[2];
    os::win32::installAll();
    vcl::win32::install();
    vcl::TApplication application;
    auto lame = audio::bindLameEncoder();
    if (!lame) {
        std::fprintf(stderr, "rip_bench: cannot bind LAME_ENC.DLL\n");
        return 1;
    }

    MemoryDisc disc(sectors);
    cdrip::testing::InProcessCDRip library(disc);
    audio::TLameCoder ripCoder(*lame);
    audio::TCDRIP ripper(library, {}, [] { vcl::Application->ProcessMessages(); });
    ripper.SetCoder(&ripCoder);
    ripper.Encode = true;
    auto start = std::chrono::steady_clock::now();
    ripper.RipTrack(1, out + "\\rip.mp3");
    const double rip = secondsSince(start);

    // The same PCM, in memory before the clock starts, through the encoder alone.
    const std::vector<std::uint8_t>& bytes = disc.bytes();
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    audio::TLameCoder coder(*lame);
    std::FILE* file = std::fopen((out + "\\encode.mp3").c_str(), "wb");
    if (!file) return 1;
    start = std::chrono::steady_clock::now();
    if (coder.PrepareStream() != 0) return 1;
    const std::size_t chunk = coder.SamplesPerChunk();
    std::vector<std::uint8_t> mp3(coder.Mp3BufferSize());
    std::uint32_t count = 0;
    for (std::size_t at = 0; at + chunk <= pcm.size(); at += chunk) {
        coder.EncodeChunk(pcm.data() + at, mp3.data(), count);
        std::fwrite(mp3.data(), 1, count, file);
    }
    coder.FlushStream(mp3.data(), count);
    std::fwrite(mp3.data(), 1, count, file);
    coder.CloseStream();
    std::fclose(file);
    const double encode = secondsSince(start);
    std::printf("%.4f %.4f\n", rip, encode);
    return 0;
}
