/* readcheck PATH OFFSET LENGTH: reads LENGTH bytes at OFFSET of PATH through ReadFile and prints
 * "read N" or "failed ERROR"; exit code 0 when the read moved every byte.
 * readcheck --volume ROOT: prints "LABEL|SERIAL-IN-HEX|FILESYSTEM|TOTAL-BYTES" of the volume.
 * The harness uses it to check that its drives, identities and damaged ranges reach a Windows
 * program as they would from a real medium. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--volume") == 0) {
        char label[256] = "", fs[256] = "";
        DWORD serial = 0, maxlen = 0, flags = 0;
        if (!GetVolumeInformationA(argv[2], label, 255, &serial, &maxlen, &flags, fs, 255)) {
            printf("failed %lu\n", GetLastError());
            return 1;
        }
        ULARGE_INTEGER avail, total, free;
        if (!GetDiskFreeSpaceExA(argv[2], &avail, &total, &free)) total.QuadPart = 0;
        printf("%s|%08lX|%s|%llu\n", label, serial, fs, (unsigned long long)total.QuadPart);
        return 0;
    }
    if (argc != 4) {
        fprintf(stderr, "usage: readcheck PATH OFFSET LENGTH\n");
        return 2;
    }
    HANDLE h = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        printf("open-failed %lu\n", GetLastError());
        return 3;
    }
    LARGE_INTEGER offset;
    offset.QuadPart = _strtoi64(argv[2], NULL, 0);
    DWORD length = (DWORD)strtoul(argv[3], NULL, 0);
    char* buffer = malloc(length ? length : 1);
    SetFilePointerEx(h, offset, NULL, FILE_BEGIN);
    DWORD got = 0;
    BOOL ok = ReadFile(h, buffer, length, &got, NULL);
    if (!ok)
        printf("failed %lu\n", GetLastError());
    else
        printf("read %lu\n", got);
    CloseHandle(h);
    free(buffer);
    return ok && got == length ? 0 : 1;
}
