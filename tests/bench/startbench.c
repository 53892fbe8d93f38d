/* startbench DIR PROGRAM TITLE: starts PROGRAM with DIR as its current directory and prints the
 * milliseconds until a top-level window titled TITLE is visible and has nothing left to paint;
 * then ends the program. Exit code 0 on success, 1 when no such window appeared in 60 s. */
#include <stdio.h>
#include <windows.h>

typedef struct {
    const char* title;
    HWND found;
} Search;

static BOOL CALLBACK visit(HWND wnd, LPARAM param) {
    Search* s = (Search*)param;
    char text[256];
    if (IsWindowVisible(wnd) && GetWindowTextA(wnd, text, sizeof text) && strcmp(text, s->title) == 0) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: startbench DIR PROGRAM TITLE\n");
        return 2;
    }
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(argv[2], NULL, NULL, NULL, FALSE, 0, NULL, argv[1], &si, &pi)) {
        fprintf(stderr, "startbench: cannot start %s (%lu)\n", argv[2], GetLastError());
        return 1;
    }
    double ms = -1;
    for (;;) {
        QueryPerformanceCounter(&now);
        double elapsed = (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
        if (elapsed > 60000) break;
        Search s = {argv[3], NULL};
        EnumWindows(visit, (LPARAM)&s);
        /* Painted: shown, and the window has no region waiting for its paint. */
        if (s.found && !GetUpdateRect(s.found, NULL, FALSE)) {
            ms = elapsed;
            break;
        }
        Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (ms < 0) {
        fprintf(stderr, "startbench: no window titled \"%s\" was painted\n", argv[3]);
        return 1;
    }
    printf("%.0f\n", ms);
    return 0;
}
