/*
 * Tests the Windows 9x device road against a fake device. The fake records each control request:
 * its code, its registers, the optional transfer block, the buffer pointer and any written bytes.
 * It answers with replies queued in order through then, thenCarry, thenRefuse and thenSucceed. The
 * fixture reports Windows 98 with drives A: and C:, and each test compares the recorded requests
 * and RawDiskLastError with what it expects. The device handle is shared state opened on first
 * use, so tests that install their own fake release it before and after using it.
 */
#include "DiskFixture.h"

#include <chrono>
#include <thread>

namespace {

using os::DiocRegisters;
using Sent = os::fake::FakeVwin32::Sent;

// The transfer block stores the buffer address in 32 bits, so the pointer is cut to its low 32
// bits for comparison.
std::uint32_t address32(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The registers a request is expected to carry; EBX of a transfer is checked against the block.
DiocRegisters regs(std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx, std::uint32_t edx,
                   std::uint32_t esi = 0) {
    DiocRegisters r;
    r.EAX = eax;
    r.EBX = ebx;
    r.ECX = ecx;
    r.EDX = edx;
    r.ESI = esi;
    return r;
}

// EDI and Flags must be zero in every request, so no carry or leftover value goes out with a call.
void expectRegs(const Sent& s, std::uint32_t code, const DiocRegisters& want) {
    EXPECT_EQ(s.code, code);
    EXPECT_EQ(s.regs.EAX, want.EAX);
    EXPECT_EQ(s.regs.EBX, want.EBX);
    EXPECT_EQ(s.regs.ECX, want.ECX);
    EXPECT_EQ(s.regs.EDX, want.EDX);
    EXPECT_EQ(s.regs.ESI, want.ESI);
    EXPECT_EQ(s.regs.EDI, 0u);
    EXPECT_EQ(s.regs.Flags, 0u);
}

// A transfer request: registers as given, EBX pointing at a block that names the sectors.
void expectTransfer(const Sent& s, std::uint32_t code, std::uint32_t eax, std::uint32_t edx,
                    std::uint32_t esi, std::uint32_t start, std::uint16_t count, const void* buffer) {
    // EBX is compared with the block address the fake recorded, so the test follows wherever the
    // code puts the block. Every transfer must carry ECX = FFFFFFFFh, and a request with no block
    // fails the ASSERT before the block's fields are read.
    expectRegs(s, code, regs(eax, s.blockAddress, 0xFFFFFFFF, edx, esi));
    ASSERT_TRUE(s.block.has_value());
    // Unary plus copies each block field into a plain value, so EXPECT_EQ never binds a reference
    // to a field of the block.
    EXPECT_EQ(+s.block->StartSector, start);
    EXPECT_EQ(+s.block->SectorCount, count);
    EXPECT_EQ(+s.block->Buffer, address32(buffer));
    // The device must get the caller's own buffer pointer, not a pointer to a copy.
    EXPECT_EQ(s.buffer, buffer);
}

// Every lock or unlock goes as code 1 with AX 440Dh and no block. BX holds the level in its high
// byte and the drive in its low byte, CX names the category and function, and EDX carries the
// permissions.
void expectLock(const Sent& s, std::uint32_t ebx, std::uint32_t ecx, std::uint32_t edx) {
    expectRegs(s, 1, regs(0x440D, ebx, ecx, edx));
    EXPECT_FALSE(s.block.has_value());
}

class Vwin32Road : public DiskFixture {
  protected:
    // A: and C: (drive numbers 1 and 3) of 512-byte sectors, as the device moves them.
    Vwin32Road() {
        // Only the first geometry argument, the sector size, matters here: 512 bytes on both
        // drives.
        version.windows98();
        drives.addDrive('A').setGeometry(512, 1, 2847, 0);
        drives.addDrive('C').setGeometry(512, 8, 100000, 0);
    }
    std::vector<Sent> sent() const { return device.sent(); }
    // Four sectors of zeros, so a test can show that nothing was moved into the buffer.
    std::vector<std::byte> buffer = filled(4 * 512, 0);
};

// ---- the device call ----------------------------------------------------------------

TEST_F(Vwin32Road, OpensTheDeviceOnceAndKeepsIt) {
    DiocRegisters r;
    // The handle starts null, so this test sees the first open.
    EXPECT_EQ(disk::VWin32Handle(), nullptr);
    EXPECT_TRUE(disk::VWin32Call(1, r));
    EXPECT_TRUE(disk::VWin32Call(1, r));
    EXPECT_NE(disk::VWin32Handle(), nullptr);
    EXPECT_EQ(device.openAttempts(), 1);
    EXPECT_EQ(device.closes(), 0);
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// A request the device refuses returns false and leaves 100000h.
TEST_F(Vwin32Road, RefusedControlRequestLeaves100000h) {
    device.thenRefuse();
    DiocRegisters r;
    EXPECT_FALSE(disk::VWin32Call(2, r));
    EXPECT_EQ(disk::RawDiskLastError, 0x100000u);
}

TEST_F(Vwin32Road, ReturnedRegistersReachTheCaller) {
    device.thenCarry(0xBEEF);
    DiocRegisters r;
    EXPECT_TRUE(disk::VWin32Call(1, r));
    EXPECT_EQ(r.EAX, 0xBEEFu);
    // The call counts as done even with the carry set. The carry and EAX are handed back for the
    // caller to judge.
    EXPECT_EQ(r.Flags & os::kCarryFlag, os::kCarryFlag);
}

// A failed open is not kept: the handle stays null and the next call opens again. The failed open
// sends no request, so one request reaches the device.
TEST_F(Vwin32Road, RefusedOpenLeaves300000hAndTheNextCallOpensAgain) {
    device.refuseOpen();
    DiocRegisters r;
    EXPECT_FALSE(disk::VWin32Call(1, r));
    EXPECT_EQ(disk::RawDiskLastError, 0x300000u);
    EXPECT_EQ(disk::VWin32Handle(), nullptr);
    EXPECT_TRUE(disk::VWin32Call(1, r));
    EXPECT_EQ(disk::RawDiskLastError, 0u);
    EXPECT_EQ(device.openAttempts(), 2);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Vwin32Road, FirstReadAfterAFailedOpenTriesAgain) {
    version.windows95(); // one device call per read
    device.refuseOpen();
    // The first read fails on the refused open, and the second read opens the device again.
    EXPECT_FALSE(disk::ReadSectors9x(1, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(disk::RawDiskLastError, 0x300000u);
    EXPECT_TRUE(disk::ReadSectors9x(1, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(device.openAttempts(), 2);
}

// A device that takes its time to open, so that threads arriving together meet there.
class SlowToOpen : public os::fake::FakeVwin32 {
  public:
    // The 20 ms delay keeps all eight threads inside the open together. One open attempt and eight
    // requests can only come out if opening is serialized.
    std::unique_ptr<os::Vwin32Device> open() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return FakeVwin32::open();
    }
};

TEST_F(Vwin32Road, TwoThreadsArrivingTogetherOpenTheDeviceOnce) {
    SlowToOpen slow;
    // The slow fake replaces the fixture's device for this test's scope.
    os::Scoped<os::Vwin32> slot(slow);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] {
            DiocRegisters r;
            disk::VWin32Call(1, r);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(slow.openAttempts(), 1);
    EXPECT_EQ(slow.sent().size(), 8u);
    // Drops the shared handle opened through slow before slow and its slot leave scope.
    disk::ReleaseVWin32Handle();
}

// Every routine of the road on the NT family and on Win32s: false with 200000h, nothing opened.
TEST_F(Vwin32Road, OutsideWindows9xNothingIsOpened) {
    // Unary plus turns each captureless lambda into a function pointer, so both fit one
    // initializer list.
    for (auto setFamily :
         {+[](os::fake::FakeVersion& v) { v.windowsXP(); }, +[](os::fake::FakeVersion& v) { v.win32s(); }}) {
        setFamily(version);
        DiocRegisters r;
        // A stale value of 7 shows that VWin32Call writes 200000h itself rather than leaving an
        // old code.
        disk::RawDiskLastError = 7;
        EXPECT_FALSE(disk::VWin32Call(1, r));
        EXPECT_EQ(disk::RawDiskLastError, 0x200000u);
        EXPECT_FALSE(disk::ReadSectors9x(1, 0, 1, buffer.data(), buffer.size()));
        EXPECT_EQ(disk::RawDiskLastError, 0x200000u);
        EXPECT_FALSE(disk::WriteSectors9x(1, 0, 1, buffer.data(), buffer.size()));
        EXPECT_EQ(disk::RawDiskLastError, 0x200000u);
        EXPECT_FALSE(disk::LockVolume(1, 1, 1));
        EXPECT_EQ(disk::RawDiskLastError, 0x200000u);
        EXPECT_FALSE(disk::UnlockVolume(1));
        EXPECT_EQ(disk::RawDiskLastError, 0x200000u);
    }
    EXPECT_EQ(device.openAttempts(), 0);
    EXPECT_TRUE(sent().empty());
}

// ---- reads ------------------------------------------------------------------------

// The device moves whole sectors of the volume's size into the caller's buffer: sectors that
// would not fit in it, or a drive that tells no sector size, are not asked for.
TEST_F(Vwin32Road, SectorsThatWouldNotFitTheBufferAreNotMoved) {
    // D: has 2048-byte sectors, and E: has no medium and so no sector size.
    drives.addDrive('D').setGeometry(2048, 1, 1000, 0);
    drives.addDrive('E').removeMedium();
    struct Case {
        std::uint8_t drive;
        std::uint16_t count;
        std::size_t length;
    };
    // Example rows: C: needs 5 × 512 = 2560 bytes but the buffer holds 2048. One C: sector does
    // not fit in 511 bytes. One D: sector of 2048 bytes does not fit in 512. E: has no size to
    // check. Each read and write fails with 400000h and sends nothing.
    for (const Case& k : {Case{3, 5, 4 * 512}, Case{3, 1, 511}, Case{4, 1, 512}, Case{5, 1, 4 * 512}}) {
        SCOPED_TRACE(std::to_string(k.drive) + " " + std::to_string(k.count) + " " + std::to_string(k.length));
        EXPECT_FALSE(disk::ReadSectors9x(k.drive, 0, k.count, buffer.data(), k.length));
        EXPECT_EQ(disk::RawDiskLastError, 0x400000u);
        EXPECT_FALSE(disk::WriteSectors9x(k.drive, 0, k.count, buffer.data(), k.length));
        EXPECT_EQ(disk::RawDiskLastError, 0x400000u);
    }
    EXPECT_TRUE(sent().empty()) << state();
    EXPECT_EQ(buffer, filled(4 * 512, 0));
}

TEST_F(Vwin32Road, Windows98ReadsThroughFunction7305WithTheDriveNumberAsGiven) {
    // Queues one successful reply whose 512 bytes of ABh the fake copies into the caller's buffer.
    device.then({true, 0, std::nullopt, filled(512, 0xAB)});
    EXPECT_TRUE(disk::ReadSectors9x(3, 1000, 1, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u) << state();
    // On Windows 98 a read goes first as code 6 with EAX 7305h. EDX is the drive number 3, counted
    // from A: = 1, and ESI 0 marks a read.
    expectTransfer(s[0], 6, 0x7305, 3, 0, 1000, 1, buffer.data());
    EXPECT_EQ(buffer[0], std::byte{0xAB});
    EXPECT_EQ(buffer[511], std::byte{0xAB});
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// A carry on 7305h sends the same block again as code 2. There EAX holds the drive counted from
// zero: C: is 3 − 1 = 2.
TEST_F(Vwin32Road, Windows98FallsBackToInt25WithTheDriveCountedFromZero) {
    device.thenCarry(0x0001).thenSucceed();
    EXPECT_TRUE(disk::ReadSectors9x(3, 0x12345678, 4, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 2u) << state();
    expectTransfer(s[0], 6, 0x7305, 3, 0, 0x12345678, 4, buffer.data());
    expectTransfer(s[1], 2, 2, 0, 0, 0x12345678, 4, buffer.data());
    // The failure of the FAT32-capable call is not recorded.
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// A refusal of 7305h also falls back. Drive 1 becomes EAX 0 on the INT 25h form.
TEST_F(Vwin32Road, RefusedFunction7305IsRetriedAsInt25) {
    device.thenRefuse().thenSucceed();
    EXPECT_TRUE(disk::ReadSectors9x(1, 5, 1, buffer.data(), buffer.size()));
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].code, 2u);
    EXPECT_EQ(sent()[1].regs.EAX, 0u);
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// An INT 25h failure records 10000h plus AL. For AX FF0Ch that is 10000h + 0Ch = 1000Ch, and AH is
// dropped.
TEST_F(Vwin32Road, Int25FailureLeaves10000hPlusAL) {
    device.thenCarry(0x0001).thenCarry(0xFF0C);
    EXPECT_FALSE(disk::ReadSectors9x(1, 5, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(disk::RawDiskLastError, 0x1000Cu);
}

// A refused fallback request leaves the device code 100000h instead of an AL-based code.
TEST_F(Vwin32Road, RefusedInt25LeavesTheDeviceCode) {
    device.thenCarry(0x0001).thenRefuse();
    EXPECT_FALSE(disk::ReadSectors9x(1, 5, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(disk::RawDiskLastError, 0x100000u);
}

// Systems without FAT32 support go straight to INT 25h; OSR2 has it.
TEST_F(Vwin32Road, WhichSystemsTryFunction7305First) {
    struct Case {
        const char* csd;
        std::uint32_t firstCode;
    };
    // Version 4.0 with CSD "" or "B" sends code 2 first, and only "C" starts with code 6. Each
    // case gets a new fake and a released handle, so no handle carries over between fakes.
    for (const Case c : {Case{"", 2}, Case{"B", 2}, Case{"C", 6}}) {
        disk::ReleaseVWin32Handle();
        os::fake::FakeVwin32 fresh;
        os::Scoped<os::Vwin32> slot(fresh);
        version.setBasic(1, 4, 0, 950, c.csd);
        EXPECT_TRUE(disk::ReadSectors9x(1, 0, 1, buffer.data(), buffer.size()));
        ASSERT_EQ(fresh.sent().size(), 1u) << c.csd;
        EXPECT_EQ(fresh.sent()[0].code, c.firstCode) << c.csd;
        disk::ReleaseVWin32Handle();
    }
    // Version 4.90 also tries 7305h first.
    version.setBasic(1, 4, 90, 3000);
    EXPECT_TRUE(disk::ReadSectors9x(1, 0, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(sent().back().code, 6u) << "Windows ME";
}

// ---- locks --------------------------------------------------------------------------

struct PermissionCase {
    std::uint8_t level, permissions;
    std::uint32_t sent;
};

void PrintTo(const PermissionCase& c, std::ostream* os) {
    *os << "level " << unsigned(c.level) << " permissions " << unsigned(c.permissions);
}

class LockPermissions : public Vwin32Road, public ::testing::WithParamInterface<PermissionCase> {};

// EBX is level × 256 + drive. Example: level 1 on drive 4 gives 0104h. EDX keeps only permissions
// & 7 on levels 0 and 1: FFh and 0Fh give 7, 08h gives 0. Levels 2 and 3 send 0 whatever is asked.
TEST_P(LockPermissions, OnlyLevelsZeroAndOneCarryTheThreeLowBits) {
    const PermissionCase& c = GetParam();
    EXPECT_TRUE(disk::LockVolume(4, c.level, c.permissions));
    const auto s = sent();
    ASSERT_EQ(s.size(), 1u);
    expectLock(s[0], c.level * 256u + 4, 0x484A, c.sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockPermissions,
                         ::testing::Values(PermissionCase{0, 0xFF, 7}, PermissionCase{1, 0x0F, 7},
                                           PermissionCase{1, 0x01, 1}, PermissionCase{1, 0x08, 0},
                                           PermissionCase{2, 0xFF, 0}, PermissionCase{3, 0x01, 0}));

// Category 48h (CX 484Ah) fails with a carry and category 08h (CX 084Ah) is tried with the same BX
// and DX. Only AX of the second reply is kept: ABCD0005h leaves 5.
TEST_F(Vwin32Road, LockFallsBackToCategory08AndRecordsItsAX) {
    device.thenCarry(0x0001).thenCarry(0xABCD0005);
    EXPECT_FALSE(disk::LockVolume(2, 1, 1));
    const auto s = sent();
    ASSERT_EQ(s.size(), 2u);
    expectLock(s[0], 0x0102, 0x484A, 1);
    expectLock(s[1], 0x0102, 0x084A, 1);
    EXPECT_EQ(disk::RawDiskLastError, 0x0005u);
}

TEST_F(Vwin32Road, LockSucceedsThroughCategory08) {
    device.thenCarry(0x0001).thenSucceed();
    EXPECT_TRUE(disk::LockVolume(2, 0, 3));
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// Windows 95 never tries category 48h. The unlock sends EBX with level 0, so BX is just the drive,
// and EDX is 0.
TEST_F(Vwin32Road, Windows95LocksWithCategory08Only) {
    version.windows95();
    EXPECT_TRUE(disk::LockVolume(1, 1, 1));
    EXPECT_TRUE(disk::UnlockVolume(1));
    const auto s = sent();
    ASSERT_EQ(s.size(), 2u);
    expectLock(s[0], 0x0101, 0x084A, 1);
    expectLock(s[1], 0x0001, 0x086A, 0);
}

// Unlock tries CX 486Ah, then 086Ah, and keeps AX B0h of the last failure.
TEST_F(Vwin32Road, UnlockTriesCategory48Then08) {
    device.thenCarry(0x0001).thenCarry(0x00B0);
    EXPECT_FALSE(disk::UnlockVolume(3));
    const auto s = sent();
    ASSERT_EQ(s.size(), 2u);
    expectLock(s[0], 3, 0x486A, 0);
    expectLock(s[1], 3, 0x086A, 0);
    EXPECT_EQ(disk::RawDiskLastError, 0x00B0u);
}

// ---- writes -------------------------------------------------------------------------

TEST_F(Vwin32Road, Windows98WriteLocksWritesThroughFunction7305AndUnlocks) {
    // Two sectors of 5Ah, so the bytes the fake records can be compared with the source.
    buffer = filled(2 * 512, 0x5A);
    // A write locks level 1 with permission 1 (EBX 0103h), sends 7305h with ESI 1 to mark a write,
    // then unlocks.
    EXPECT_TRUE(disk::WriteSectors9x(3, 77, 2, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 3u) << state();
    expectLock(s[0], 0x0103, 0x484A, 1);
    expectTransfer(s[1], 6, 0x7305, 3, 1, 77, 2, buffer.data());
    EXPECT_EQ(s[1].written, buffer);
    expectLock(s[2], 3, 0x486A, 0);
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// Lock succeeds, 7305h carries, INT 26h (code 3, EAX 2 for C:) succeeds, then the unlock.
TEST_F(Vwin32Road, Windows98WriteFallsBackToInt26) {
    device.thenSucceed().thenCarry(1).thenSucceed().thenSucceed();
    EXPECT_TRUE(disk::WriteSectors9x(3, 77, 1, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 4u) << state();
    expectTransfer(s[1], 6, 0x7305, 3, 1, 77, 1, buffer.data());
    expectTransfer(s[2], 3, 2, 0, 0, 77, 1, buffer.data());
    expectLock(s[3], 3, 0x486A, 0);
}

// Windows 95 writes through INT 26h at once. A: is EAX 0, counted from zero.
TEST_F(Vwin32Road, Windows95WritesThroughInt26) {
    version.windows95();
    EXPECT_TRUE(disk::WriteSectors9x(1, 9, 1, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 3u) << state();
    expectLock(s[0], 0x0101, 0x084A, 1);
    expectTransfer(s[1], 3, 0, 0, 0, 9, 1, buffer.data());
    expectLock(s[2], 1, 0x086A, 0);
}

// Both lock attempts fail, so no transfer or unlock is sent and the lock's AX 20h remains.
TEST_F(Vwin32Road, NothingIsWrittenOrUnlockedWhenTheLockFails) {
    device.thenCarry(1).thenCarry(0x0020);
    EXPECT_FALSE(disk::WriteSectors9x(3, 77, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(sent().size(), 2u) << state();
    EXPECT_EQ(disk::RawDiskLastError, 0x0020u);
}

// Both write forms fail, yet the volume is still unlocked.
TEST_F(Vwin32Road, AFailedWriteStillUnlocks) {
    device.thenSucceed().thenCarry(1).thenCarry(0x0013).thenSucceed();
    EXPECT_FALSE(disk::WriteSectors9x(3, 77, 1, buffer.data(), buffer.size()));
    const auto s = sent();
    ASSERT_EQ(s.size(), 4u) << state();
    EXPECT_EQ(s[2].code, 3u);
    expectLock(s[3], 3, 0x486A, 0);
    // What remains is the unlock's code, which succeeded.
    EXPECT_EQ(disk::RawDiskLastError, 0u);
}

// The result follows the write but the code follows the unlock. Both unlock forms fail, so the
// call returns true with B0h left.
TEST_F(Vwin32Road, AfterAWriteTheUnlockCodeRemains) {
    device.thenSucceed().thenSucceed().thenCarry(1).thenCarry(0x00B0);
    EXPECT_TRUE(disk::WriteSectors9x(3, 77, 1, buffer.data(), buffer.size()));
    EXPECT_EQ(sent().size(), 4u) << state();
    EXPECT_EQ(disk::RawDiskLastError, 0x00B0u);
}

} // namespace
