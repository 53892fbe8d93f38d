/* The bare imaging loops the image benchmark compares against. For every step of 32 sectors the
 * volume is opened, positioned, read and closed, and the step is written to an open image file.
 * With "geometry", each step first asks what the sector routines ask at every transfer: the
 * system's version and the drive's free space in bytes and in clusters. Prints the milliseconds
 * the loop took.
 *
 *   imageloop.exe X: SECTORS OUTFILE [geometry]      (512-byte sectors) */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && strcmp(argv[4], "geometry") == 0)) {
        fprintf(stderr, "usage: imageloop X: SECTORS OUTFILE [geometry]\n");
        return 2;
    }
    const int geometry = argc == 5;
    char device[16], root[8];
    snprintf(device, sizeof device, "\\\\.\\%c:", argv[1][0]);
    snprintf(root, sizeof root, "%c:\\", argv[1][0]);
    const unsigned long long sectors = strtoull(argv[2], NULL, 0);
    HANDLE out = CreateFileA(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) return 1;
    static char buffer[32 * 512];
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    for (unsigned long long at = 0; at < sectors; at += 32) {
        DWORD length = (DWORD)((sectors - at < 32 ? sectors - at : 32) * 512), done = 0;
        if (geometry) {
            OSVERSIONINFOA version = {sizeof version};
            ULARGE_INTEGER available, total, free;
            DWORD perCluster, perSector, freeClusters, clusters;
            GetVersionExA(&version);
            GetDiskFreeSpaceExA(root, &available, &total, &free);
            if (!GetDiskFreeSpaceA(root, &perCluster, &perSector, &freeClusters, &clusters) ||
                perSector != 512) {
                fprintf(stderr, "imageloop: %s does not give 512-byte sectors\n", root);
                return 1;
            }
        }
        HANDLE volume = CreateFileA(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (volume == INVALID_HANDLE_VALUE) return 1;
        LARGE_INTEGER offset;
        offset.QuadPart = (LONGLONG)(at * 512);
        SetFilePointerEx(volume, offset, NULL, FILE_BEGIN);
        if (!ReadFile(volume, buffer, length, &done, NULL)) ZeroMemory(buffer, length);
        CloseHandle(volume);
        WriteFile(out, buffer, length, &done, NULL);
    }
    CloseHandle(out);
    QueryPerformanceCounter(&end);
    printf("%.1f\n", (double)(end.QuadPart - begin.QuadPart) * 1000.0 / (double)frequency.QuadPart);
    return 0;
}
