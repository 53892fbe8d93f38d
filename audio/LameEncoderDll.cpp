// The program's binding of LAME_ENC.DLL. The library's calls use the C calling convention,
// the default of these function types.
#include "audio/LameCoder.h"
#include "os/DynamicLibrary.h"
#include "os/Seam.h"

namespace audio {
namespace {

using BeVersion = void (*)(std::uint8_t*);
using BeInitStream = std::uint32_t (*)(std::uint8_t*, std::uint32_t*, std::uint32_t*, HBE_STREAM*);
using BeEncodeChunk = std::uint32_t (*)(HBE_STREAM, std::uint32_t, std::int16_t*, std::uint8_t*,
                                        std::uint32_t*);
using BeDeinitStream = std::uint32_t (*)(HBE_STREAM, std::uint8_t*, std::uint32_t*);
using BeCloseStream = std::uint32_t (*)(HBE_STREAM);
using BeWriteVBRHeader = std::uint32_t (*)(const char*);

// Implements LameLibrary by calling through function pointers looked up in the loaded library. The
// pointers stay null until bind() succeeds, so the forwarding methods are only usable after bind()
// returned true, which bindLameEncoder checks before handing the object out.
class LameEncoderDll final : public LameLibrary {
  public:
    // Takes ownership of the loaded library, which keeps it loaded, and so keeps the looked-up
    // addresses valid, for as long as this object lives.
    explicit LameEncoderDll(std::unique_ptr<os::DynamicLibrary> dll) : dll_(std::move(dll)) {}

    // False when one of the exports is missing.
    bool bind() {
        // The && chain stops at the first missing export and leaves the later pointers null; the
        // object is then discarded rather than used half-bound.
        return find(version_, "beVersion") && find(init_, "beInitStream") && find(encode_, "beEncodeChunk") &&
               find(deinit_, "beDeinitStream") && find(close_, "beCloseStream") &&
               find(header_, "beWriteVBRHeader");
    }

    void beVersion(std::uint8_t* version) override { version_(version); }
    std::uint32_t beInitStream(std::uint8_t* config, std::uint32_t* samplesPerChunk,
                               std::uint32_t* mp3BufferSize, HBE_STREAM* stream) override {
        return init_(config, samplesPerChunk, mp3BufferSize, stream);
    }
    std::uint32_t beEncodeChunk(HBE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                std::uint8_t* output, std::uint32_t* outCount) override {
        // The library's prototype lacks the const; it does not write the samples.
        return encode_(stream, samples, const_cast<std::int16_t*>(pcm), output, outCount);
    }
    std::uint32_t beDeinitStream(HBE_STREAM stream, std::uint8_t* output, std::uint32_t* outCount) override {
        return deinit_(stream, output, outCount);
    }
    std::uint32_t beCloseStream(HBE_STREAM stream) override { return close_(stream); }
    std::uint32_t beWriteVBRHeader(const char* mp3FileName) override { return header_(mp3FileName); }

  private:
    // Stores the export's address cast to the pointer type F; the calls are only correct if the
    // aliases above match the library's prototypes.
    template <class F> bool find(F& target, const char* name) {
        target = reinterpret_cast<F>(dll_->find(name));
        return target != nullptr;
    }

    std::unique_ptr<os::DynamicLibrary> dll_;
    BeVersion version_ = nullptr;
    BeInitStream init_ = nullptr;
    BeEncodeChunk encode_ = nullptr;
    BeDeinitStream deinit_ = nullptr;
    BeCloseStream close_ = nullptr;
    BeWriteVBRHeader header_ = nullptr;
};

} // namespace

// Loads the library through the loader that os::get provides and gives nullptr when the file
// cannot be loaded or any of the six exports is missing, so a partly bound library is never
// returned.
std::unique_ptr<LameLibrary> bindLameEncoder() {
    std::unique_ptr<os::DynamicLibrary> dll = os::get<os::DynamicLibraryLoader>().load(LameLibraryName);
    if (!dll) return nullptr;
    auto library = std::make_unique<LameEncoderDll>(std::move(dll));
    // On failure `library` goes out of scope here, which also releases the loaded library it owns.
    if (!library->bind()) return nullptr;
    return library;
}

} // namespace audio
