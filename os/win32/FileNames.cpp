#include "os/FileNames.h"

#include "os/Seam.h"
#include "os/win32/Install.h"
#include "os/win32/KernelHandle.h"

#include <windows.h>

#include <vector>

namespace os::win32 {

namespace {

// The name in the wide form the file system compares, through the ANSI code page.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// Calls a path function that reports the buffer it needs when the one given is too small.
template <class Call> std::string grown(const std::string& path, Call call) {
    std::vector<char> buffer(MAX_PATH + 1);
    for (int round = 0; round < 3; ++round) {
        const DWORD n = call(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return path;
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return path;
}

class Win32FileNames : public FileNames {
  public:
    std::string fullPath(const std::string& path) override {
        if (path.empty()) return path;
        return grown(path, [](const char* p, char* out, DWORD size) {
            return GetFullPathNameA(p, size, out, nullptr);
        });
    }

    std::string longPath(const std::string& path) override {
        if (path.empty()) return path;
        return grown(path, [](const char* p, char* out, DWORD size) { return GetLongPathNameA(p, out, size); });
    }

    bool sameName(const std::string& a, const std::string& b) override {
        std::wstring wa = wide(a), wb = wide(b);
        // The ordinal comparison without case folds with the same table as the file system; the
        // systems before it have only the upper-casing of the character tables.
        using Ordinal = int(WINAPI*)(LPCWSTR, int, LPCWSTR, int, BOOL);
        static const auto ordinal = reinterpret_cast<Ordinal>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CompareStringOrdinal")));
        if (ordinal)
            return ordinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                           TRUE) == CSTR_EQUAL;
        if (wa.size() != wb.size()) return false;
        if (!wa.empty()) {
            CharUpperBuffW(wa.data(), static_cast<DWORD>(wa.size()));
            CharUpperBuffW(wb.data(), static_cast<DWORD>(wb.size()));
        }
        return wa == wb;
    }

    std::optional<FileIdentity> identity(const std::string& path) override {
        if (path.empty()) return std::nullopt;
        // No access rights: the file is neither read nor written, and a folder opens too.
        KernelHandle h(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h.valid()) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
};

} // namespace

void installFileNames() {
    static Win32FileNames names;
    install<FileNames>(&names);
}

} // namespace os::win32
