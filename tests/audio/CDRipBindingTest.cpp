// The program's binding of CDRip.dll: every call found by its name and forwarded with its
// arguments, and no binding at all when the library or one of its calls is missing.
#include "audio/CDRipLibrary.h"
#include "os/fake/FakeDynamicLibrary.h"
#include "os/Seam.h"
#include "tests/LibraryBindingChecks.h"

#include <gtest/gtest.h>

namespace audio {
namespace {

using Int = std::int32_t;
// Shared by every fake below and by the test's last check, so it is cleared before the binding
// runs; the fakes that only return a value leave it untouched.
std::string seen; // what the library's functions were given

Int version() { return 111; }
// Each logging fake uses the comma operator to append its note and then return the fixed result
// the test expects back.
Int init() { return seen += "init;", 0; }
Int getParams(std::uint8_t* p) { return p[0] = 'G', 0; }
Int setParams(std::uint8_t* p) { return seen += std::string("set ") + char(p[0]) + ";", 1; }
Int getActive() { return 2; }
Int setActive(Int i) { return seen += "active " + std::to_string(i) + ";", 0; }
Int readToc() { return 1; }
Int numToc() { return 9; }
// The start sector and track number both depend on i, so the checks for index 3 (1003 and 4) show
// that the argument reached the library and the record came back by value.
TTocEntry tocEntry(Int i) { return {std::uint32_t(1000 + i), 0x14, std::uint8_t(i + 1), {0, 0}}; }
Int open(Int* bytes, Int start, Int end) {
    *bytes = 47040;
    return seen += "open " + std::to_string(start) + " " + std::to_string(end) + ";", 0;
}
Int ripChunk(std::uint8_t* buffer, Int* bytes) { return buffer[0] = 7, *bytes = 1, 3; }
void jitterPos(std::uint32_t* a, std::uint32_t* b) { *a = 5, *b = 6; }
Int percent() { return 42; }
Int jitterCount() { return 3; }
void closeRipper() { seen += "close;"; }

// Casts a plain function to the loader's untyped symbol type so that it can sit in the export
// table the fake loader hands out.
template <class F> os::LibrarySymbol symbol(F f) { return reinterpret_cast<os::LibrarySymbol>(f); }

os::fake::FakeLibraryLoader::Exports allExports() {
    return {{"CR_GetCDRipVersion", symbol(version)},
            {"CR_Init", symbol(init)},
            {"CR_GetCDROMParameters", symbol(getParams)},
            {"CR_SetCDROMParameters", symbol(setParams)},
            {"CR_GetActiveCDROM", symbol(getActive)},
            {"CR_SetActiveCDROM", symbol(setActive)},
            {"CR_ReadToc", symbol(readToc)},
            {"CR_GetNumTocEntries", symbol(numToc)},
            {"CR_GetTocEntry", symbol(tocEntry)},
            {"CR_OpenRipper", symbol(open)},
            {"CR_RipChunk", symbol(ripChunk)},
            {"CR_GetLastJitterErrorPosition", symbol(jitterPos)},
            {"CR_GetPercentCompleted", symbol(percent)},
            {"CR_GetNumberOfJitterErrors", symbol(jitterCount)},
            {"CR_CloseRipper", symbol(closeRipper)}};
}

TEST(CDRipBindingTest, EveryCallIsForwardedWithItsArgumentsAndResult) {
    os::fake::FakeLibraryLoader loader;
    // The fake is given the name in capitals while the loads() check expects the binding to ask
    // for CDRip.dll, so the test only passes if names are matched without regard to case.
    loader.addLibrary("CDRIP.DLL", allExports());
    os::Scoped<os::DynamicLibraryLoader> installed(loader);
    seen.clear();
    std::unique_ptr<CDRipLibrary> lib = bindCDRip();
    ASSERT_TRUE(lib) << loader.toString();
    EXPECT_EQ(loader.loads(), std::vector<std::string>{"CDRip.dll"});
    // Every fake returns its own fixed number, so a call bound to the wrong export would show
    // here.
    EXPECT_EQ(lib->CR_GetCDRipVersion(), 111);
    EXPECT_EQ(lib->CR_Init(), 0);
    // The same record goes to Get and then to Set: Get writes 'G' into byte 0 and Set logs that
    // byte, so "set G" in the log proves the buffer passed through both calls.
    std::uint8_t record[cdrip::params::kSize] = {};
    EXPECT_EQ(lib->CR_GetCDROMParameters(record), 0);
    EXPECT_EQ(lib->CR_SetCDROMParameters(record), 1);
    EXPECT_EQ(lib->CR_GetActiveCDROM(), 2);
    EXPECT_EQ(lib->CR_SetActiveCDROM(4), 0);
    EXPECT_EQ(lib->CR_ReadToc(), 1);
    EXPECT_EQ(lib->CR_GetNumTocEntries(), 9);
    TTocEntry e = lib->CR_GetTocEntry(3);
    EXPECT_EQ(e.StartSector, 1003u);
    EXPECT_EQ(e.Flags, 0x14);
    EXPECT_EQ(e.TrackNumber, 4);
    Int bytes = 0;
    EXPECT_EQ(lib->CR_OpenRipper(&bytes, 150, 299), 0);
    EXPECT_EQ(bytes, 47040);
    std::uint8_t buffer[4] = {};
    Int n = 0;
    EXPECT_EQ(lib->CR_RipChunk(buffer, &n), 3);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(n, 1);
    std::uint32_t a = 0, b = 0;
    lib->CR_GetLastJitterErrorPosition(&a, &b);
    EXPECT_EQ(a, 5u);
    EXPECT_EQ(b, 6u);
    EXPECT_EQ(lib->CR_GetPercentCompleted(), 42);
    EXPECT_EQ(lib->CR_GetNumberOfJitterErrors(), 3);
    lib->CR_CloseRipper();
    // The log holds only the calls that take arguments or have an effect, in call order, each with
    // the values it was given.
    EXPECT_EQ(seen, "init;set G;active 4;open 150 299;close;");
}

TEST(CDRipBindingTest, AMissingLibraryOrCallBindsNothing) {
    os::fake::FakeLibraryLoader none;
    {
        os::Scoped<os::DynamicLibraryLoader> installed(none);
        EXPECT_EQ(bindCDRip(), nullptr);
    }
    // The shared check is handed the library's name, the full export table and the binder itself.
    velmoratest::expectRefusedWithoutAnyOneCall("CDRip.dll", allExports(), bindCDRip);
}

} // namespace
} // namespace audio
