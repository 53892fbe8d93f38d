/* Makes reads of one host file fail in given byte ranges, as reads of a damaged medium do.
 *
 *   VELMORA_BAD_FILE=/path/to/file  VELMORA_BAD_RANGES=start-end[,start-end...]  (bytes, end exclusive)
 *
 * Any read through read/pread/readv/preadv (and their 64-bit forms) on a descriptor of that file
 * (same device and inode, however it was opened) that touches a range fails with EIO and reads
 * nothing. Wine reads files and raw devices through these calls, so a Windows program sees
 * ReadFile fail.
 *
 * With VELMORA_BAD_MOVES=1 a failed read/readv first moves the descriptor's position over the
 * readable bytes before the damage, as a device may that read them before it failed: a program
 * must not assume where its position stands after a failed read.
 *
 * VELMORA_GATE=OFFSET:PATH: a read that covers OFFSET waits while PATH exists, so that a script
 * can act while a job stands at a known place. The reads waited on are those of the damaged
 * file and of the files VELMORA_GATE_FILES=path[,path...] names (each must exist when the
 * process first reads). A read that waits there first makes the file PATH.waiting. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#define MAX_RANGES 64

static int configured;
static int active;
static dev_t bad_dev;
static ino_t bad_ino;
static int moves;
static int range_count;
static uint64_t range_start[MAX_RANGES], range_end[MAX_RANGES];
static uint64_t gate_offset;
static char gate_path[4096];
#define MAX_GATED 8
static int gated_count;
static dev_t gated_dev[MAX_GATED];
static ino_t gated_ino[MAX_GATED];

static void configure_gate(void) {
    const char* g = getenv("VELMORA_GATE");
    if (!g) return;
    char* end;
    gate_offset = strtoull(g, &end, 0);
    if (*end == ':') snprintf(gate_path, sizeof gate_path, "%s", end + 1);
    if (active) {
        gated_dev[0] = bad_dev;
        gated_ino[0] = bad_ino;
        gated_count = 1;
    }
    const char* files = getenv("VELMORA_GATE_FILES");
    if (files && *files) {
        char list[8192];
        snprintf(list, sizeof list, "%s", files);
        for (char* name = strtok(list, ","); name && gated_count < MAX_GATED; name = strtok(NULL, ",")) {
            struct stat st;
            if (stat(name, &st) != 0) continue;
            gated_dev[gated_count] = st.st_dev;
            gated_ino[gated_count] = st.st_ino;
            gated_count++;
        }
    }
}

static void configure_damage(void) {
    const char* file = getenv("VELMORA_BAD_FILE");
    const char* ranges = getenv("VELMORA_BAD_RANGES");
    struct stat st;
    if (!file || !ranges || stat(file, &st) != 0) return;
    const char* m = getenv("VELMORA_BAD_MOVES");
    moves = m && strcmp(m, "1") == 0;
    bad_dev = st.st_dev;
    bad_ino = st.st_ino;
    const char* p = ranges;
    while (*p && range_count < MAX_RANGES) {
        char* end;
        uint64_t a = strtoull(p, &end, 0);
        if (*end != '-') break;
        uint64_t b = strtoull(end + 1, &end, 0);
        if (b > a) {
            range_start[range_count] = a;
            range_end[range_count] = b;
            range_count++;
        }
        p = (*end == ',') ? end + 1 : end;
        if (*end != ',') break;
    }
    active = range_count > 0;
}

static void configure(void) {
    if (configured) return;
    configured = 1;
    configure_damage();
    configure_gate();
}

static void wait_at_gate(uint64_t offset, uint64_t count) {
    if (!gate_path[0] || gate_offset < offset || gate_offset >= offset + count) return;
    if (access(gate_path, F_OK) != 0) return;
    /* PATH.waiting tells the script that a read stands at the gate. */
    char marker[sizeof gate_path + 16];
    snprintf(marker, sizeof marker, "%s.waiting", gate_path);
    int fd = open(marker, O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
    struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 12000 && access(gate_path, F_OK) == 0; i++) nanosleep(&pause, NULL);
}

static int is_gated_file(int fd) {
    configure();
    if (!gate_path[0] || !gated_count) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) return 0;
    for (int i = 0; i < gated_count; i++)
        if (st.st_dev == gated_dev[i] && st.st_ino == gated_ino[i]) return 1;
    return 0;
}

static int is_bad_file(int fd) {
    configure();
    if (!active) return 0;
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_dev == bad_dev && st.st_ino == bad_ino;
}

static int touches_bad(uint64_t offset, uint64_t count) {
    for (int i = 0; i < range_count; i++)
        if (count > 0 && offset < range_end[i] && offset + count > range_start[i]) return 1;
    return 0;
}

/* The first damaged byte of [offset, offset + count), or offset + count when none is. */
static uint64_t first_bad(uint64_t offset, uint64_t count) {
    uint64_t first = offset + count;
    for (int i = 0; i < range_count; i++)
        if (offset < range_end[i] && offset + count > range_start[i]) {
            uint64_t at = range_start[i] > offset ? range_start[i] : offset;
            if (at < first) first = at;
        }
    return first;
}

/* A failed read at the descriptor's position: EIO, the position moved first when asked. */
static ssize_t fail_at(int fd, uint64_t pos, uint64_t count) {
    if (moves) lseek(fd, (off_t)first_bad(pos, count), SEEK_SET);
    errno = EIO;
    return -1;
}

static uint64_t iov_total(const struct iovec* iov, int n) {
    uint64_t total = 0;
    for (int i = 0; i < n; i++) total += iov[i].iov_len;
    return total;
}

#define REAL(name) static __typeof__(name)* real_##name; if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t read(int fd, void* buf, size_t count) {
    REAL(read);
    if (is_gated_file(fd)) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= 0) wait_at_gate((uint64_t)pos, count);
    }
    if (is_bad_file(fd)) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= 0 && touches_bad((uint64_t)pos, count)) return fail_at(fd, (uint64_t)pos, count);
    }
    return real_read(fd, buf, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
    REAL(pread);
    if (is_gated_file(fd)) wait_at_gate((uint64_t)offset, count);
    if (is_bad_file(fd) && touches_bad((uint64_t)offset, count)) { errno = EIO; return -1; }
    return real_pread(fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
    REAL(pread64);
    if (is_gated_file(fd)) wait_at_gate((uint64_t)offset, count);
    if (is_bad_file(fd) && touches_bad((uint64_t)offset, count)) { errno = EIO; return -1; }
    return real_pread64(fd, buf, count, offset);
}

ssize_t readv(int fd, const struct iovec* iov, int n) {
    REAL(readv);
    if (is_gated_file(fd)) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= 0) wait_at_gate((uint64_t)pos, iov_total(iov, n));
    }
    if (is_bad_file(fd)) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= 0 && touches_bad((uint64_t)pos, iov_total(iov, n))) return fail_at(fd, (uint64_t)pos, iov_total(iov, n));
    }
    return real_readv(fd, iov, n);
}

ssize_t preadv(int fd, const struct iovec* iov, int n, off_t offset) {
    REAL(preadv);
    if (is_gated_file(fd)) wait_at_gate((uint64_t)offset, iov_total(iov, n));
    if (is_bad_file(fd) && touches_bad((uint64_t)offset, iov_total(iov, n))) { errno = EIO; return -1; }
    return real_preadv(fd, iov, n, offset);
}

ssize_t preadv64(int fd, const struct iovec* iov, int n, off64_t offset) {
    REAL(preadv64);
    if (is_gated_file(fd)) wait_at_gate((uint64_t)offset, iov_total(iov, n));
    if (is_bad_file(fd) && touches_bad((uint64_t)offset, iov_total(iov, n))) { errno = EIO; return -1; }
    return real_preadv64(fd, iov, n, offset);
}
