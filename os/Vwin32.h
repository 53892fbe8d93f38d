// The VWIN32 device of Windows 95/98/ME, which carries out MS-DOS functions for a 32-bit
// program: a register block goes in with a control code and comes back changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace os {

// DIOC_REGISTERS: seven 32-bit registers, 28 bytes on every build.
struct DiocRegisters {
    std::uint32_t EBX = 0;
    std::uint32_t EDX = 0;
    std::uint32_t ECX = 0;
    std::uint32_t EAX = 0;
    std::uint32_t EDI = 0;
    std::uint32_t ESI = 0;
    std::uint32_t Flags = 0; // bit 0, carry: the MS-DOS function failed
};
static_assert(sizeof(DiocRegisters) == 28);

inline constexpr std::uint32_t kCarryFlag = 1;

// DISKIO, the transfer block that EBX points at for the absolute disk calls: packed, 10 bytes.
#pragma pack(push, 1)
struct DiskIo {
    std::uint32_t StartSector = 0;
    std::uint16_t SectorCount = 0;
    std::uint32_t Buffer = 0; // 32-bit address of the caller's sectors
};
#pragma pack(pop)
static_assert(sizeof(DiskIo) == 10);

// The memory a register block refers to. A 32-bit program's EBX and DiskIo::Buffer hold these
// addresses themselves and the device reads them there; a 64-bit build cannot fit a pointer in
// either, so the pointers travel beside the registers for whoever needs them (the fake device).
struct DiskTransfer {
    DiskIo* block = nullptr;
    std::byte* buffer = nullptr;
};

// An open device; closing is the destructor's.
class Vwin32Device {
  public:
    virtual ~Vwin32Device() = default;
    // Sends regs with the control code and takes back what the device returned; false when
    // the system refused the request (the MS-DOS outcome is then unknown). transfer is null
    // for calls without a transfer block.
    virtual bool control(std::uint32_t code, DiocRegisters& regs, const DiskTransfer* transfer) = 0;
};

class Vwin32 {
  public:
    virtual ~Vwin32() = default;
    // Opens "\\.\VWIN32"; nothing when the system refuses (every system outside 95/98/ME).
    virtual std::unique_ptr<Vwin32Device> open() = 0;
};

} // namespace os
