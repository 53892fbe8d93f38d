// Encodes a raw PCM file (16-bit little-endian, interleaved stereo, 44100 Hz) through
// TLameCoder and LAME_ENC.DLL with the component's default settings, and prints the seconds
// the encoding took. Used by tools/bench-lame.sh.
//   lame_bench.exe IN.pcm OUT.mp3
#include "audio/LameCoder.h"
#include "os/win32/Install.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lame_bench IN.pcm OUT.mp3\n");
        return 2;
    }
    os::win32::installAll();
    auto lame = audio::bindLameEncoder();
    if (!lame) {
        std::fprintf(stderr, "lame_bench: cannot bind LAME_ENC.DLL\n");
        return 1;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!in || !out) {
        std::fprintf(stderr, "lame_bench: cannot open the files\n");
        return 1;
    }
    std::vector<std::int16_t> pcm;
    std::int16_t block[4096];
    for (std::size_t n; (n = std::fread(block, 2, 4096, in)) > 0;)
        pcm.insert(pcm.end(), block, block + n);
    std::fclose(in);

    audio::TLameCoder coder(*lame);
    const auto start = std::chrono::steady_clock::now();
    if (coder.PrepareStream() != 0) {
        std::fprintf(stderr, "lame_bench: the encoder refused the stream\n");
        return 1;
    }
    const std::size_t chunk = coder.SamplesPerChunk();
    std::vector<std::uint8_t> mp3(coder.Mp3BufferSize());
    std::uint32_t count = 0;
    // Whole chunks only, as the ripper encodes them.
    for (std::size_t at = 0; at + chunk <= pcm.size(); at += chunk) {
        coder.EncodeChunk(pcm.data() + at, mp3.data(), count);
        std::fwrite(mp3.data(), 1, count, out);
    }
    coder.FlushStream(mp3.data(), count);
    std::fwrite(mp3.data(), 1, count, out);
    coder.CloseStream();
    std::fclose(out);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.4f\n", took.count());
    return 0;
}
