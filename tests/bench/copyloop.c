/* The bare copy loop the copy benchmark compares the single-file worker against: the calls the
 * worker must make for every block and nothing else, the source positioned before each read,
 * then the read and the write. Prints the seconds the loop took.
 *
 *   copyloop.exe SOURCE TARGET BLOCKSIZE */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: copyloop SOURCE TARGET BLOCKSIZE\n");
        return 2;
    }
    const DWORD block = (DWORD)strtoul(argv[3], NULL, 10);
    HANDLE source = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    HANDLE target = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (source == INVALID_HANDLE_VALUE || target == INVALID_HANDLE_VALUE || block == 0) return 1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(source, &size)) return 1;
    char* buffer = malloc(block);
    if (!buffer) return 1;
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    for (LONGLONG at = 0; at < size.QuadPart;) {
        LARGE_INTEGER to;
        to.QuadPart = at;
        DWORD got = 0, put = 0;
        if (!SetFilePointerEx(source, to, NULL, FILE_BEGIN) || !ReadFile(source, buffer, block, &got, NULL) ||
            got == 0 || !WriteFile(target, buffer, got, &put, NULL) || put != got)
            return 1;
        at += got;
    }
    QueryPerformanceCounter(&end);
    CloseHandle(target);
    CloseHandle(source);
    free(buffer);
    printf("%.3f\n", (double)(end.QuadPart - begin.QuadPart) / (double)frequency.QuadPart);
    return 0;
}
