/*
 * Binds a pretend LAME_ENC.DLL made of plain functions through the fake library loader and drives
 * a TLameCoder over it, so that each coder call is seen to reach its export with its arguments.
 * The fakes log into the shared list seen, which the fixture clears before each test; their
 * outputs (a version record, stream handle 77, chunk and buffer sizes, byte counts) come back as
 * the coder's results. The other tests check that no encoder is bound when the library is absent
 * under its name or lacks any one of the six exports, and that nothing is called then.
 */
#include "audio/LameCoder.h"
#include "os/Seam.h"
#include "os/fake/FakeDynamicLibrary.h"
#include "tests/LibraryBindingChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace audio;
using testing::ElementsAre;

namespace {

// The exported functions of a pretend LAME_ENC.DLL: plain C-style functions, as the library has.
std::vector<std::string> seen;

void fakeVersion(std::uint8_t* v) {
    seen.push_back("beVersion");
    v[0] = 1;
    v[1] = 32;
    v[2] = 3;
    v[3] = 100;
}
std::uint32_t fakeInit(std::uint8_t* config, std::uint32_t* samples, std::uint32_t* size, HBE_STREAM* s) {
    // Bytes 8 and 9 of the record are read as a little-endian number; the coder puts 331 there,
    // which the log shows.
    seen.push_back("beInitStream size " + std::to_string(config[8] | config[9] << 8));
    *samples = 2304;
    *size = 10080;
    *s = reinterpret_cast<HBE_STREAM>(std::uintptr_t(77));
    return 0;
}
std::uint32_t fakeEncode(HBE_STREAM s, std::uint32_t n, std::int16_t*, std::uint8_t*, std::uint32_t* out) {
    seen.push_back("beEncodeChunk " + std::to_string(reinterpret_cast<std::uintptr_t>(s)) + " " +
                   std::to_string(n));
    *out = 12;
    return 0;
}
std::uint32_t fakeDeinit(HBE_STREAM, std::uint8_t*, std::uint32_t* out) {
    seen.push_back("beDeinitStream");
    *out = 3;
    // Returns 6 and writes 3 bytes, so the test can tell the result from the count.
    return 6;
}
std::uint32_t fakeClose(HBE_STREAM) {
    seen.push_back("beCloseStream");
    return 0;
}
std::uint32_t fakeHeader(const char* name) {
    seen.push_back(std::string("beWriteVBRHeader ") + name);
    return 0;
}

template <class F> os::LibrarySymbol sym(F f) {
    return reinterpret_cast<os::LibrarySymbol>(f);
}

os::fake::FakeLibraryLoader::Exports allExports() {
    return {{"beVersion", sym(fakeVersion)},    {"beInitStream", sym(fakeInit)},
            {"beEncodeChunk", sym(fakeEncode)}, {"beDeinitStream", sym(fakeDeinit)},
            {"beCloseStream", sym(fakeClose)},  {"beWriteVBRHeader", sym(fakeHeader)}};
}

class Binding : public testing::Test {
  protected:
    void SetUp() override { seen.clear(); }
    os::fake::FakeLibraryLoader loader;
    // Declared after loader, so it is built after it and undone before the loader is destroyed; it
    // keeps the fake installed for the whole test.
    os::Scoped<os::DynamicLibraryLoader> scoped{loader};
};

TEST_F(Binding, CallsGoToTheLibrarysExportsWithTheirArguments) {
    // Registered in lower case while the loads() check expects the binder to ask for LAME_ENC.DLL.
    loader.addLibrary("lame_enc.dll", allExports());
    std::unique_ptr<LameLibrary> lame = bindLameEncoder();
    ASSERT_NE(lame, nullptr) << loader.toString();
    EXPECT_THAT(loader.loads(), ElementsAre("LAME_ENC.DLL"));

    TLameCoder coder(*lame);
    EXPECT_EQ(coder.LameVersion().MinorVersion(), 100);
    // VBR on makes the stream ask for the header that CompleteVBRHeader writes at the end.
    coder.SetEnableVBR(LameTrue);
    ASSERT_EQ(coder.PrepareStream(), 0u);
    std::vector<std::int16_t> pcm(coder.SamplesPerChunk());
    std::vector<std::uint8_t> out(coder.Mp3BufferSize());
    std::uint32_t count = 0;
    coder.EncodeChunk(pcm.data(), out.data(), count);
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(coder.FlushStream(out.data(), count), 6u);
    EXPECT_EQ(count, 3u);
    coder.CloseStream();
    coder.CompleteVBRHeader("t.mp3");

    // The chunk call gets handle 77 and the sample count 2304 that beInitStream returned.
    EXPECT_THAT(seen, ElementsAre("beVersion", "beInitStream size 331", "beEncodeChunk 77 2304",
                                  "beDeinitStream", "beCloseStream", "beWriteVBRHeader t.mp3"));
}

TEST_F(Binding, NoLibraryNoEncoder) {
    // All six exports exist, but under another library's name, so nothing is bound.
    loader.addLibrary("CDRip.dll", allExports());
    EXPECT_EQ(bindLameEncoder(), nullptr);
}

TEST_F(Binding, ALibraryWithoutOneOfTheCallsIsRefused) {
    velmoratest::expectRefusedWithoutAnyOneCall("LAME_ENC.DLL", allExports(), bindLameEncoder);
    EXPECT_TRUE(seen.empty()); // nothing was called on a refused library
}

} // namespace
