// The ripper component's view of CDRip.dll served in-process by the library's own logic, so
// that a test rips a simulated drive through exactly the code the DLL exports.
#pragma once

#include "audio/CDRipLibrary.h"
#include "cdrip/Library.h"

namespace cdrip::testing {

// Each CR_ call forwards to the matching Library method. Pointer arguments are dereferenced into
// the references that Library takes, so the bytes, a and b pointers must not be null.
class InProcessCDRip : public audio::CDRipLibrary {
  public:
    // The Library is built over the caller's drive source, so the drives a test sets up are the
    // ones ripped.
    explicit InProcessCDRip(DriveSource& drives) : lib_(drives) {}

    std::int32_t CR_GetCDRipVersion() override { return lib_.version(); }
    std::int32_t CR_Init() override { return lib_.init(); }
    std::int32_t CR_GetCDROMParameters(std::uint8_t* p) override { return lib_.getParameters(p); }
    std::int32_t CR_SetCDROMParameters(std::uint8_t* p) override { return lib_.setParameters(p); }
    std::int32_t CR_GetActiveCDROM() override { return lib_.activeDrive(); }
    std::int32_t CR_SetActiveCDROM(std::int32_t i) override { return lib_.setActiveDrive(i); }
    std::int32_t CR_ReadToc() override { return lib_.readToc(); }
    std::int32_t CR_GetNumTocEntries() override { return lib_.numTocEntries(); }
    audio::TTocEntry CR_GetTocEntry(std::int32_t i) override { return lib_.tocEntry(i); }
    // Library writes the size of buffer each chunk needs through bytes; the caller allocates that
    // much before CR_RipChunk.
    std::int32_t CR_OpenRipper(std::int32_t* bytes, std::int32_t start, std::int32_t end) override {
        return lib_.openRipper(*bytes, start, end);
    }
    // ripChunk fills buffer and sets *bytes to the count it delivered, which is 0 on a failed
    // chunk.
    std::int32_t CR_RipChunk(std::uint8_t* buffer, std::int32_t* bytes) override {
        return lib_.ripChunk(buffer, *bytes);
    }
    void CR_GetLastJitterErrorPosition(std::uint32_t* a, std::uint32_t* b) override {
        lib_.lastJitterErrorPosition(*a, *b);
    }
    std::int32_t CR_GetPercentCompleted() override { return lib_.percentCompleted(); }
    std::int32_t CR_GetNumberOfJitterErrors() override { return lib_.numberOfJitterErrors(); }
    void CR_CloseRipper() override { lib_.closeRipper(); }

  private:
    // Holds all the library state (active drive, table of contents, open rip), so each
    // InProcessCDRip is an independent library.
    Library lib_;
};

} // namespace cdrip::testing
