// The file layer over the Win32 file calls.
#include <windows.h>

#include <optional>

#include "os/Files.h"
#include "os/Seam.h"
#include "os/win32/Install.h"

namespace os::win32 {

namespace {

// The copy loops position the source before every block, and almost always at the place where
// the previous block ended. Each such seek is a system call that moves nothing, so the file keeps
// the position where it knows the handle stands and leaves those out. It knows it only after its
// own seek, a query, and a read or write that moved exactly the bytes asked; after anything else (a
// failed or short read, a failed write, a cut) it forgets, and the next seek goes to the system.
class Win32File : public File {
  public:
    // Takes ownership of the handle; the destructor closes it unless close already did.
    Win32File(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~Win32File() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    // Marking the handle gone keeps the destructor from closing it again; a second close returns
    // true without a system call.
    bool close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }
    const std::string& path() const override { return path_; }

    uint64_t size() override {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_, &size)) throw InOutError(io::ReadError, path_);
        return static_cast<uint64_t>(size.QuadPart);
    }
    uint64_t position() override {
        LARGE_INTEGER zero{}, at;
        // A zero move from the current place asks where the handle stands without moving it, and
        // the answer also refreshes known_.
        if (!SetFilePointerEx(handle_, zero, &at, FILE_CURRENT)) {
            known_.reset();
            throw InOutError(io::ReadError, path_);
        }
        known_ = static_cast<uint64_t>(at.QuadPart);
        return *known_;
    }
    void seek(uint64_t position) override {
        // After seek(4096) and a full 4096-byte read, known_ is 8192, so seek(8192) returns here
        // with no system call.
        if (known_ == position) return;
        // Cleared before the call so that a failed move leaves nothing known.
        known_.reset();
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(position);
        if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN))
            throw InOutError(static_cast<int>(GetLastError()), path_);
        known_ = position;
    }
    std::optional<size_t> tryRead(std::span<std::byte> buffer) override {
        // Saving and then clearing known_ means an early return leaves the position unknown.
        const std::optional<uint64_t> from = known_;
        known_.reset();
        DWORD got = 0;
        // A failed read returns nullopt instead of throwing; a read at the end of the file
        // succeeds and returns 0.
        if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return std::nullopt;
        // A short read leaves the position unknown: starting at 100, asking 512 bytes and getting
        // 200 leaves known_ empty.
        if (from && got == buffer.size()) known_ = *from + got;
        return got;
    }
    void write(std::span<const std::byte> bytes) override {
        const std::optional<uint64_t> from = known_;
        known_.reset();
        DWORD done = 0;
        // A write that moves fewer bytes than asked counts as failed and throws, with known_ left
        // cleared.
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
            done != bytes.size())
            throw InOutError(io::WriteError, path_);
        if (from) known_ = *from + done;
    }
    void truncate() override {
        // SetEndOfFile cuts the file at the handle's current position.
        known_.reset();
        if (!SetEndOfFile(handle_)) throw InOutError(io::WriteError, path_);
    }
    // Reports failure as false instead of throwing.
    bool flush() override { return FlushFileBuffers(handle_) != 0; }

  private:
    HANDLE handle_;
    std::string path_;
    // Where the handle's position stands, when the file knows it for certain.
    std::optional<uint64_t> known_;
};

// Shares reading and writing by default. On failure it throws with the system's error code, so it
// never returns null.
std::unique_ptr<File> openHandle(const std::string& path, DWORD access, DWORD disposition,
                                 DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE) {
    HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw InOutError(static_cast<int>(GetLastError()), path);
    return std::make_unique<Win32File>(h, path);
}

class Win32Files : public Files {
  public:
    std::string currentDirectory() override {
        char buffer[MAX_PATH + 1];
        DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
        // A value above MAX_PATH is the buffer size the call would need, so a longer current
        // directory gives an empty string.
        if (n == 0 || n > MAX_PATH) return "";
        return std::string(buffer, n);
    }
    bool setCurrentDirectory(const std::string& path) override {
        return SetCurrentDirectoryA(path.c_str()) != 0;
    }
    std::optional<uint32_t> attributes(const std::string& path) override {
        DWORD a = GetFileAttributesA(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        return a;
    }
    bool setAttributes(const std::string& path, uint32_t attributes) override {
        return SetFileAttributesA(path.c_str(), attributes) != 0;
    }
    bool fileExists(const std::string& path) override {
        DWORD a = GetFileAttributesA(path.c_str());
        // False for folders and for paths whose attributes cannot be read.
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool deleteFile(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }
    bool replaceFile(const std::string& from, const std::string& to) override {
        // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to
        // disk.
        return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    std::unique_ptr<File> open(const std::string& path, Access access) override {
        // Any access other than Read or Write asks for both rights.
        DWORD rights = access == Access::Read    ? GENERIC_READ
                       : access == Access::Write ? GENERIC_WRITE
                                                 : GENERIC_READ | GENERIC_WRITE;
        return openHandle(path, rights, OPEN_EXISTING);
    }
    std::unique_ptr<File> openExclusive(const std::string& path) override {
        // A share mode of 0 makes the open fail while another handle is open on the file, and
        // keeps others out while this one stays open.
        return openHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0);
    }
    std::unique_ptr<File> create(const std::string& path) override {
        // CREATE_ALWAYS empties an existing file.
        return openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    }
    std::vector<FoundEntry> search(const std::string& pattern) override {
        std::vector<FoundEntry> entries;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return entries;
        do {
            // Folders and the . and .. entries come back as the system lists them. The size joins
            // both halves: high 1 and low 16 give 4294967312.
            entries.push_back({data.cFileName, data.dwFileAttributes,
                               (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
        } while (FindNextFileA(search, &data));
        FindClose(search);
        return entries;
    }
    bool createFolder(const std::string& path) override {
        // A failure still counts as success when a folder already stands at the path; a plain file
        // there gives false.
        if (CreateDirectoryA(path.c_str(), nullptr)) return true;
        DWORD a = GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
};

} // namespace

void installFiles() {
    // The static object lasts for the whole program, so the pointer handed to install stays valid.
    static Win32Files files;
    install<Files>(&files);
}

} // namespace os::win32
