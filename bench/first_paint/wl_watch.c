/* wl_watch: starts a program under sway and times its first paint from
 * outside, through sway's IPC.  sway tells a subscriber of window events
 * that a toplevel is "new" when it maps it, which is when the client has
 * committed its first picture after the first configure: that moment,
 * from the fork, is the first paint.  The memory is the program's VmHWM
 * 300 ms later, just before it is killed.  Between runs the watcher waits
 * for the window's "close", so every run starts on an empty desktop.
 *
 *   wl_watch [-n runs] [-w warm-up runs] [-a FILE] -- prog args
 *
 * Prints "first_paint_ms median min max count" and "vmhwm_kb ..." lines;
 * -a FILE also appends every run's "name value" to FILE.  $SWAYSOCK names
 * the IPC socket. */
#define _GNU_SOURCE
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { MAX_RUNS = 1000, SUBSCRIBE = 2 };

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int ipc;
static char payload[1 << 20];

static int send_message(uint32_t type, const char *text) {
    char head[14];
    uint32_t len = (uint32_t)strlen(text);
    memcpy(head, "i3-ipc", 6);
    memcpy(head + 6, &len, 4);
    memcpy(head + 10, &type, 4);
    return write(ipc, head, 14) == 14 && write(ipc, text, len) == (ssize_t)len ? 0 : -1;
}

static int read_full(char *buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(ipc, buf + got, n - got);
        if (r <= 0) return -1;
        got += (size_t)r;
    }
    return 0;
}

/* The next message within timeout ms: its payload in `payload`; -1 when none. */
static int next_message(double deadline) {
    struct pollfd fd = {ipc, POLLIN, 0};
    int left = (int)(deadline - now_ms());
    if (left <= 0 || poll(&fd, 1, left) <= 0) return -1;
    char head[14];
    uint32_t len;
    if (read_full(head, 14) < 0) return -1;
    memcpy(&len, head + 6, 4);
    if (len >= sizeof payload || read_full(payload, len) < 0) return -1;
    payload[len] = 0;
    return 0;
}

/* Waits for a window event whose change is CHANGE. */
static int wait_change(const char *change, double deadline) {
    char want[32];
    snprintf(want, sizeof want, "\"change\": \"%s\"", change);
    while (next_message(deadline) == 0)
        if (strstr(payload, want)) return 0;
    return -1;
}

static long vmhwm_kb(pid_t pid) {
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    fclose(f);
    return kb;
}

static int cmp(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static void summary(const char *name, double *v, int n) {
    if (!n) return;
    qsort(v, (size_t)n, sizeof *v, cmp);
    double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    printf("%s %.3f %.3f %.3f %d\n", name, median, v[0], v[n - 1], n);
}

int main(int argc, char **argv) {
    int runs = 10, warm = 1, i;
    const char *all = NULL;
    for (i = 1; i < argc && strcmp(argv[i], "--"); i++) {
        if (!strcmp(argv[i], "-n") && i + 1 < argc) runs = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-w") && i + 1 < argc) warm = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-a") && i + 1 < argc) all = argv[++i];
    }
    if (i + 1 >= argc || runs < 1 || runs > MAX_RUNS) {
        fprintf(stderr, "usage: wl_watch [-n runs] [-w warm] [-a file] -- prog args\n");
        return 2;
    }
    char **prog = argv + i + 1;
    const char *sock = getenv("SWAYSOCK");
    struct sockaddr_un addr = {.sun_family = AF_UNIX};
    if (!sock || strlen(sock) >= sizeof addr.sun_path) {
        fprintf(stderr, "wl_watch: $SWAYSOCK names no socket\n");
        return 2;
    }
    strcpy(addr.sun_path, sock);
    ipc = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(ipc, (struct sockaddr *)&addr, sizeof addr) < 0 ||
        send_message(SUBSCRIBE, "[\"window\"]") < 0 || next_message(now_ms() + 2000) < 0 ||
        !strstr(payload, "true")) {
        fprintf(stderr, "wl_watch: cannot subscribe to sway's window events\n");
        return 2;
    }
    FILE *out = all ? fopen(all, "a") : NULL;
    static double paint[MAX_RUNS], memory[MAX_RUNS];
    int done = 0;
    for (int run = 0; run < warm + runs; run++) {
        pid_t pid;
        double start = now_ms();
        if (posix_spawn(&pid, prog[0], NULL, NULL, prog, environ) != 0) {
            perror("wl_watch: spawn");
            return 1;
        }
        int mapped = wait_change("new", start + 15000) == 0;
        double at = now_ms();
        if (mapped) usleep(300 * 1000);
        long kb = vmhwm_kb(pid);
        kill(pid, SIGKILL);
        waitpid(pid, NULL, 0);
        if (mapped) wait_change("close", now_ms() + 5000);
        if (!mapped) {
            fprintf(stderr, "wl_watch: %s mapped no window\n", prog[0]);
            continue;
        }
        if (run < warm) continue;
        paint[done] = at - start, memory[done] = (double)kb;
        if (out) fprintf(out, "first_paint_ms %.3f\nvmhwm_kb %ld\n", paint[done], kb);
        done++;
    }
    if (out) fclose(out);
    summary("first_paint_ms", paint, done);
    summary("vmhwm_kb", memory, done);
    return done ? 0 : 1;
}
