/*
 * Each successful open hands out a FakeVwin32Device that forwards its requests to the owner and
 * counts a close when it is destroyed. Every counter, the script and the record of sent requests
 * therefore live in FakeVwin32 under one mutex. control first records the request as it arrived,
 * then takes the next scripted answer. An empty script gives a default Answer: delivered, with
 * flags 0 and EAX unchanged.
 */
#include "os/fake/FakeVwin32.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace os::fake {

class FakeVwin32Device : public Vwin32Device {
  public:
    explicit FakeVwin32Device(FakeVwin32& owner) : owner_(owner) {}
    // The destructor locks its owner through a reference, so the device must not outlive the
    // FakeVwin32 that opened it.
    ~FakeVwin32Device() override {
        std::lock_guard<std::mutex> guard(owner_.lock_);
        ++owner_.closes_;
    }
    bool control(std::uint32_t code, DiocRegisters& regs, const DiskTransfer* transfer) override {
        return owner_.control(code, regs, transfer);
    }

  private:
    FakeVwin32& owner_;
};

FakeVwin32& FakeVwin32::refuseOpen(int times) {
    std::lock_guard<std::mutex> guard(lock_);
    // Refusals add up: two calls of refuseOpen(1) refuse the next two opens.
    refusals_ += times;
    return *this;
}

FakeVwin32& FakeVwin32::then(Answer answer) {
    std::lock_guard<std::mutex> guard(lock_);
    script_.push_back(std::move(answer));
    return *this;
}

FakeVwin32& FakeVwin32::setSectorSize(std::uint32_t bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    sectorSize_ = bytes;
    return *this;
}

int FakeVwin32::openAttempts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return openAttempts_;
}

int FakeVwin32::opens() const {
    std::lock_guard<std::mutex> guard(lock_);
    return opens_;
}

int FakeVwin32::closes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return closes_;
}

std::vector<FakeVwin32::Sent> FakeVwin32::sent() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
}

std::unique_ptr<Vwin32Device> FakeVwin32::open() {
    std::lock_guard<std::mutex> guard(lock_);
    ++openAttempts_;
    // A refused attempt counts in openAttempts but not in opens.
    if (refusals_ > 0) {
        --refusals_;
        return nullptr;
    }
    ++opens_;
    return std::make_unique<FakeVwin32Device>(*this);
}

bool FakeVwin32::control(std::uint32_t code, DiocRegisters& regs, const DiskTransfer* transfer) {
    std::lock_guard<std::mutex> guard(lock_);
    Sent s;
    s.code = code;
    s.regs = regs;
    if (transfer && transfer->block) {
        s.block = *transfer->block;
        // Only the low 32 bits of the pointer are kept, the width of a register.
        s.blockAddress = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(transfer->block));
        s.buffer = transfer->buffer;
        // Code 3, or code 6 with ESI 1, counts as a write. The recorded bytes are SectorCount
        // times sectorSize_ taken from the caller's buffer; for example, 2 sectors at 512 bytes
        // give 1024 bytes.
        const bool writes = code == 3 || (code == 6 && regs.ESI == 1);
        if (writes && s.buffer)
            s.written.assign(s.buffer, s.buffer + std::size_t(s.block->SectorCount) * sectorSize_);
    }
    sent_.push_back(std::move(s));

    Answer a = script_.empty() ? Answer{} : std::move(script_.front());
    if (!script_.empty()) script_.pop_front();
    // An undelivered answer leaves regs untouched and returns false.
    if (!a.delivered) return false;
    regs.Flags = a.flags;
    if (a.eax) regs.EAX = *a.eax;
    // The scripted sectors are copied in full into the caller's buffer.
    if (transfer && transfer->buffer && !a.sectors.empty())
        std::memcpy(transfer->buffer, a.sectors.data(), a.sectors.size());
    return true;
}

std::string FakeVwin32::toString() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::ostringstream s;
    // The counts print in decimal, and each register value below prints in hex.
    s << std::hex << "VWIN32: " << std::dec << opens_ << " opened of " << openAttempts_ << " attempts, "
      << closes_ << " closed, " << script_.size() << " answers left; sent:";
    for (const Sent& x : sent_) {
        s << std::hex << "\n  code " << x.code << " EAX " << x.regs.EAX << " EBX " << x.regs.EBX << " ECX "
          << x.regs.ECX << " EDX " << x.regs.EDX << " ESI " << x.regs.ESI << " EDI " << x.regs.EDI
          << " Flags " << x.regs.Flags;
        if (x.block)
            s << " block (start " << x.block->StartSector << ", count " << std::dec << x.block->SectorCount
              << ")";
    }
    return s.str();
}

} // namespace os::fake
