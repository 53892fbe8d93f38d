// A VWIN32 device that answers as a test scripts it and records every request it was sent.
#pragma once

#include "os/Vwin32.h"

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace os::fake {

class FakeVwin32 : public Vwin32 {
  public:
    // One request as the device received it.
    struct Sent {
        std::uint32_t code = 0;
        DiocRegisters regs;             // before the device changed them
        std::optional<DiskIo> block;    // the transfer block EBX pointed at
        std::uint32_t blockAddress = 0; // low 32 bits of that block's address
        std::byte* buffer = nullptr;    // the caller's sectors
        std::vector<std::byte> written; // what a write call (code 3, or 6 with ESI 1) carried
    };

    // How the device answers one request.
    struct Answer {
        bool delivered = true;            // false: the system refused the control request
        std::uint32_t flags = 0;          // returned Flags; kCarryFlag means MS-DOS failed
        std::optional<std::uint32_t> eax; // returned EAX, unchanged when empty
        std::vector<std::byte> sectors;   // copied into the caller's buffer
    };

    // The next `times` openings fail.
    FakeVwin32& refuseOpen(int times = 1);
    // Answers are used in order; once they run out every request succeeds with carry clear.
    FakeVwin32& then(Answer answer);
    FakeVwin32& thenSucceed() { return then(Answer{}); }
    FakeVwin32& thenCarry(std::uint32_t ax) { return then(Answer{true, kCarryFlag, ax, {}}); }
    FakeVwin32& thenRefuse() { return then(Answer{false, 0, std::nullopt, {}}); }
    // Bytes per sector that a write records.
    FakeVwin32& setSectorSize(std::uint32_t bytes);

    int openAttempts() const;
    int opens() const;
    int closes() const;
    std::vector<Sent> sent() const;
    std::string toString() const;

    std::unique_ptr<Vwin32Device> open() override;
    // What the opened device does with a request; a test overrides it to answer otherwise.
    virtual bool control(std::uint32_t code, DiocRegisters& regs, const DiskTransfer* transfer);

  private:
    friend class FakeVwin32Device;
    mutable std::mutex lock_;
    int refusals_ = 0;
    int openAttempts_ = 0;
    int opens_ = 0;
    int closes_ = 0;
    std::uint32_t sectorSize_ = 512;
    std::deque<Answer> script_;
    std::vector<Sent> sent_;
};

} // namespace os::fake
