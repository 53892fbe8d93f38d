// Sector benchmark, the two sides of one figure; each prints the milliseconds of one show.
//
//   sectorbench.exe show TITLE FROM TO   from outside the running zorvik, whose sector page is
//       open: its number box is set to FROM (not timed), then to TO, and the time runs from that
//       second change to the moment the grid has painted what it shows: the page's reads, the
//       grid's cell updates and its repaint
//   sectorbench.exe read X: NUMBER       the reads the page makes to show one sector, through the
//       program's own disk module, without any grid: the drive's geometry, its identity and the
//       sector (one warm-up read first, as zorvik has read before)
#include <windows.h>

#include "disk/RawDiskAccess.h"
#include "os/win32/Install.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double millisecondsSince(const LARGE_INTEGER& begin) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - begin.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

struct Search {
    ATOM name;
    HWND found;
};

BOOL CALLBACK findNamed(HWND wnd, LPARAM lp) {
    auto* search = reinterpret_cast<Search*>(lp);
    if (ATOM(UINT_PTR(GetPropA(wnd, "VclName"))) != search->name) return TRUE;
    search->found = wnd;
    return FALSE;
}

HWND control(HWND form, const char* name) {
    Search search{GlobalFindAtomA(name), nullptr};
    if (search.name) EnumChildWindows(form, findNamed, reinterpret_cast<LPARAM>(&search));
    if (!search.found) std::fprintf(stderr, "sectorbench: no control %s\n", name);
    return search.found;
}

// Messages to one thread are taken in order: the answer comes once what was sent before it has
// been handled.
bool answered(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(wnd, msg, wp, lp, SMTO_NORMAL, 60000, &result) != 0;
}

// Sets the number box; its change shows the sector before the message returns. Then waits until
// the grid has no part left to paint, and for its paint to have returned.
bool show(HWND numberBox, HWND grid, const char* number) {
    if (!answered(numberBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(number))) return false;
    for (int waited = 0; GetUpdateRect(grid, nullptr, FALSE); ++waited) {
        if (waited > 60000) return false;
        Sleep(1);
    }
    return answered(grid, WM_NULL, 0, 0);
}

int showSide(const char* title, const char* from, const char* to) {
    HWND form = FindWindowA(nullptr, title);
    if (!form) {
        std::fprintf(stderr, "sectorbench: no window \"%s\"\n", title);
        return 1;
    }
    HWND numberBox = control(form, "SpinEdit1"), grid = control(form, "StringGrid1");
    if (!numberBox || !grid) return 1;
    if (!show(numberBox, grid, from)) return 1;
    LARGE_INTEGER begin;
    QueryPerformanceCounter(&begin);
    if (!show(numberBox, grid, to)) return 1;
    std::printf("%.1f\n", millisecondsSince(begin));
    return 0;
}

// What the page's show reads, in its order.
bool readAsThePage(char letter, std::uint32_t number, std::vector<std::uint8_t>& buffer) {
    disk::TDriveInfo info;
    disk::GetDriveInfo(std::string(1, letter) + ":\\", info);
    buffer.assign(info.BytesPerSector, 0);
    disk::TMediaIdentifier media;
    disk::GetMediaIdentifier(letter, media);
    return !buffer.empty() &&
           disk::ReadSectors(std::uint8_t(letter - 64), number, 1, buffer.data(), buffer.size());
}

int readSide(const char* drive, const char* number) {
    os::win32::installAll();
    const char letter = char(drive[0] & ~0x20);
    const auto sector = std::uint32_t(std::strtoul(number, nullptr, 10));
    std::vector<std::uint8_t> buffer;
    if (!readAsThePage(letter, sector, buffer)) {
        std::fprintf(stderr, "sectorbench: sector %s of %c: cannot be read\n", number, letter);
        return 1;
    }
    LARGE_INTEGER begin;
    QueryPerformanceCounter(&begin);
    readAsThePage(letter, sector, buffer);
    std::printf("%.1f\n", millisecondsSince(begin));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "show") return showSide(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "read") return readSide(argv[2], argv[3]);
    std::fprintf(stderr, "usage: sectorbench show TITLE FROM TO | sectorbench read X: NUMBER\n");
    return 2;
}
