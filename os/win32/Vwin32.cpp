#include "os/Vwin32.h"

#include "os/Seam.h"
#include "os/win32/Install.h"
#include "os/win32/KernelHandle.h"

namespace os::win32 {

namespace {

class Win32Vwin32Device : public Vwin32Device {
  public:
    explicit Win32Vwin32Device(KernelHandle handle) : handle_(std::move(handle)) {}

    // The device reads the transfer block and the sectors at the addresses the registers
    // hold, which are whole only in a 32-bit process; the pointers beside them are for
    // stand-ins of the device.
    bool control(std::uint32_t code, DiocRegisters& regs, const DiskTransfer*) override {
        DWORD returned = 0;
        return DeviceIoControl(handle_.get(), code, &regs, sizeof regs, &regs, sizeof regs, &returned,
                               nullptr) != 0;
    }

  private:
    KernelHandle handle_;
};

class Win32Vwin32 : public Vwin32 {
  public:
    std::unique_ptr<Vwin32Device> open() override {
        KernelHandle h(CreateFileA("\\\\.\\VWIN32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!h.valid()) return nullptr;
        return std::make_unique<Win32Vwin32Device>(std::move(h));
    }
};

} // namespace

void installVwin32() {
    static Win32Vwin32 vwin32;
    install<Vwin32>(&vwin32);
}

} // namespace os::win32
