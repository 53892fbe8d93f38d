// The program's binding of CDRip.dll, whose calls use the standard Windows calling convention
// (the called function removes the arguments).
#include "audio/CDRipLibrary.h"
#include "os/DynamicLibrary.h"
#include "os/Seam.h"

#ifdef _WIN32
#define CDRIP_CALL __stdcall
#else
#define CDRIP_CALL
#endif

namespace audio {
namespace {

using Int = std::int32_t;
using Byte = std::uint8_t;

class CDRipDll final : public CDRipLibrary {
  public:
    explicit CDRipDll(std::unique_ptr<os::DynamicLibrary> dll) : dll_(std::move(dll)) {}

    // False when one of the calls is missing.
    bool bind() {
        return find(version_, "CR_GetCDRipVersion") && find(init_, "CR_Init") &&
               find(getParams_, "CR_GetCDROMParameters") && find(setParams_, "CR_SetCDROMParameters") &&
               find(getActive_, "CR_GetActiveCDROM") && find(setActive_, "CR_SetActiveCDROM") &&
               find(readToc_, "CR_ReadToc") && find(numToc_, "CR_GetNumTocEntries") &&
               find(tocEntry_, "CR_GetTocEntry") && find(open_, "CR_OpenRipper") &&
               find(ripChunk_, "CR_RipChunk") && find(jitterPos_, "CR_GetLastJitterErrorPosition") &&
               find(percent_, "CR_GetPercentCompleted") && find(jitterCount_, "CR_GetNumberOfJitterErrors") &&
               find(close_, "CR_CloseRipper");
    }

    Int CR_GetCDRipVersion() override { return version_(); }
    Int CR_Init() override { return init_(); }
    Int CR_GetCDROMParameters(Byte* params) override { return getParams_(params); }
    Int CR_SetCDROMParameters(Byte* params) override { return setParams_(params); }
    Int CR_GetActiveCDROM() override { return getActive_(); }
    Int CR_SetActiveCDROM(Int index) override { return setActive_(index); }
    Int CR_ReadToc() override { return readToc_(); }
    Int CR_GetNumTocEntries() override { return numToc_(); }
    TTocEntry CR_GetTocEntry(Int index) override { return tocEntry_(index); }
    Int CR_OpenRipper(Int* bufferBytes, Int start, Int end) override { return open_(bufferBytes, start, end); }
    Int CR_RipChunk(Byte* buffer, Int* bytes) override { return ripChunk_(buffer, bytes); }
    void CR_GetLastJitterErrorPosition(std::uint32_t* first, std::uint32_t* second) override {
        jitterPos_(first, second);
    }
    Int CR_GetPercentCompleted() override { return percent_(); }
    Int CR_GetNumberOfJitterErrors() override { return jitterCount_(); }
    void CR_CloseRipper() override { close_(); }

  private:
    template <class F> bool find(F& target, const char* name) {
        target = reinterpret_cast<F>(dll_->find(name));
        return target != nullptr;
    }

    std::unique_ptr<os::DynamicLibrary> dll_;
    Int(CDRIP_CALL* version_)() = nullptr;
    Int(CDRIP_CALL* init_)() = nullptr;
    Int(CDRIP_CALL* getParams_)(Byte*) = nullptr;
    Int(CDRIP_CALL* setParams_)(Byte*) = nullptr;
    Int(CDRIP_CALL* getActive_)() = nullptr;
    Int(CDRIP_CALL* setActive_)(Int) = nullptr;
    Int(CDRIP_CALL* readToc_)() = nullptr;
    Int(CDRIP_CALL* numToc_)() = nullptr;
    TTocEntry(CDRIP_CALL* tocEntry_)(Int) = nullptr;
    Int(CDRIP_CALL* open_)(Int*, Int, Int) = nullptr;
    Int(CDRIP_CALL* ripChunk_)(Byte*, Int*) = nullptr;
    void(CDRIP_CALL* jitterPos_)(std::uint32_t*, std::uint32_t*) = nullptr;
    Int(CDRIP_CALL* percent_)() = nullptr;
    Int(CDRIP_CALL* jitterCount_)() = nullptr;
    void(CDRIP_CALL* close_)() = nullptr;
};

} // namespace

std::unique_ptr<CDRipLibrary> bindCDRip() {
    std::unique_ptr<os::DynamicLibrary> dll = os::get<os::DynamicLibraryLoader>().load(CDRipLibraryName);
    if (!dll) return nullptr;
    auto library = std::make_unique<CDRipDll>(std::move(dll));
    if (!library->bind()) return nullptr;
    return library;
}

} // namespace audio
