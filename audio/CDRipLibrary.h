// The calls of the CD extraction library CDRip.dll that the ripper component makes. The
// program binds the real library (bindCDRip); tests put a scripted or simulated one in its place.
#pragma once

#include "cdrip/Interface.h"

#include <cstdint>
#include <memory>

namespace audio {

using TTocEntry = cdrip::TocEntry;

// Results as the library gives them: 1 is failure wherever a result is tested.
class CDRipLibrary {
  public:
    virtual ~CDRipLibrary() = default;
    virtual std::int32_t CR_GetCDRipVersion() = 0;
    virtual std::int32_t CR_Init() = 0;
    // `params` is the 340-byte parameter record.
    virtual std::int32_t CR_GetCDROMParameters(std::uint8_t* params) = 0;
    virtual std::int32_t CR_SetCDROMParameters(std::uint8_t* params) = 0;
    virtual std::int32_t CR_GetActiveCDROM() = 0;
    virtual std::int32_t CR_SetActiveCDROM(std::int32_t index) = 0;
    virtual std::int32_t CR_ReadToc() = 0;
    // Tracks of the last table read; entry CR_GetNumTocEntries() is the lead-out.
    virtual std::int32_t CR_GetNumTocEntries() = 0;
    virtual TTocEntry CR_GetTocEntry(std::int32_t index) = 0;
    // bufferBytes receives the most bytes one chunk delivers.
    virtual std::int32_t CR_OpenRipper(std::int32_t* bufferBytes, std::int32_t start, std::int32_t end) = 0;
    // 1: nothing delivered; 3: jitter error, data delivered; 4: last chunk; other: data delivered.
    virtual std::int32_t CR_RipChunk(std::uint8_t* buffer, std::int32_t* bytes) = 0;
    virtual void CR_GetLastJitterErrorPosition(std::uint32_t* first, std::uint32_t* second) = 0;
    virtual std::int32_t CR_GetPercentCompleted() = 0;
    virtual std::int32_t CR_GetNumberOfJitterErrors() = 0;
    virtual void CR_CloseRipper() = 0;
};

inline constexpr const char* CDRipLibraryName = "CDRip.dll";

// Loads CDRip.dll through the os seam (os::DynamicLibraryLoader) and binds its calls; nullptr
// when it cannot be loaded or lacks one of them. The program does not start then.
std::unique_ptr<CDRipLibrary> bindCDRip();

} // namespace audio
