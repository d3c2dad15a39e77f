/* The launched program of the launch benchmark: it writes the moment it
 * started (CLOCK_MONOTONIC, in ns) and its arguments to $BENCH_RECORD and
 * ends.  It is linked statically where it can be, so that the time noted
 * is that of its exec and not of a dynamic loader's work. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char *path = getenv("BENCH_RECORD");
    if (!path)
        return 1;
    char line[4096];
    int n = snprintf(line, sizeof line, "%lld", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    for (int i = 1; i < argc && n < (int)sizeof line - 2; i++)
        n += snprintf(line + n, sizeof line - n, " %s", argv[i]);
    if (n > (int)sizeof line - 2)
        n = (int)sizeof line - 2;
    line[n++] = '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 1;
    ssize_t written = write(fd, line, n);
    close(fd);
    return written == n ? 0 : 1;
}
