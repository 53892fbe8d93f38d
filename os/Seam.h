// The seam to the operating system: every interface the system asks of Windows is reached
// through one process-wide slot per interface. A program installs the Win32 adapters at
// start-up (os/win32/Install.h); a test installs fakes with os::Scoped.
#pragma once

#include <cassert>

namespace os {

template <class Interface> inline Interface* slot = nullptr;

// The installed implementation of Interface; installing one is the caller's duty.
template <class Interface> Interface& get() {
    assert(slot<Interface> && "no implementation of this os interface is installed");
    return *slot<Interface>;
}

template <class Interface> void install(Interface* impl) { slot<Interface> = impl; }

// Installs an implementation for one scope and puts back the one before it.
template <class Interface> class Scoped {
  public:
    explicit Scoped(Interface& impl) : previous_(slot<Interface>) { slot<Interface> = &impl; }
    ~Scoped() { slot<Interface> = previous_; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

  private:
    Interface* previous_;
};

} // namespace os
