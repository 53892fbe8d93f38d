// The process: leaving it and the mutex that marks its instance, over Win32.
#include <windows.h>

#include "os/Process.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

namespace os::win32 {

namespace {

class Win32Process : public Process {
  public:
    void exitNow(int code) override { ExitProcess(static_cast<UINT>(code)); }
    MutexResult createMutex(const std::string& name) override {
        // The handle stays open for the life of the process: the name is the instance's mark.
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS) return MutexResult::AlreadyExists;
        return mutex ? MutexResult::Created : MutexResult::Failed;
    }
};

} // namespace

void installProcess() {
    static Win32Process process;
    install<Process>(&process);
}

} // namespace os::win32
