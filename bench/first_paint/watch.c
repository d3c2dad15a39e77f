/* watch: starts a program on the X display and times it from outside.
 *
 * The watcher is the one that starts the program, so the start time is
 * taken right before the fork, on CLOCK_MONOTONIC, and every later time on
 * the same clock as the watcher reads the event.  It selects
 * SubstructureNotify on the root window to see top-level windows being
 * created, moved and mapped, and keeps one DAMAGE object on the root
 * window: a damage object per new window, made when its CreateNotify
 * arrives, can come too late for a client that maps and draws in the same
 * flush, while the root's object sees every drawing on the screen from the
 * start.  A drawing counts for a window when it falls inside the window's
 * rectangle after the window was mapped.  Under a window manager the
 * window is mapped inside the manager's frame, where the root no longer
 * sees it: each new top-level window's own StructureNotify tells its map
 * then, and its place on the screen is asked for once it is mapped.
 *
 *   watch paint  [opts] -- prog args   first paint, settled paint, memory
 *   watch launch [opts] -- prog args   key press to the chosen program's
 *                                      start (its recorder) and to exit
 *   watch dialog [opts] -- prog args   Alt+Space, 'a': key to the new
 *                                      window's paint (the Associate dialog)
 *   watch help   [opts] -- prog args   Alt+Space, 'h': key to the help
 *                                      window's paint, then Page Down in it
 *                                      to the paint of the page scrolled
 *   watch command [opts] -- prog args  the Associate dialog opened as by
 *                                      dialog, the -t text typed into it,
 *                                      then Alt and the -c letter (Add,
 *                                      Change, Delete): that key to the
 *                                      dialog's first and settled paint
 *   watch spawn  [opts] -- prog args   the spawn itself: fork to recorder
 *
 * opts: -n runs (10), -w warm-up runs (1), -i file for standard input,
 *       -q quiet ms that ends a paint (300), -k key for launch ("b"),
 *       -t text and -c letter for command ("" and "a"),
 *       -r record file the recorder writes ($BENCH_RECORD), -v to print each
 *       paint run's moments on the clock, for lining them up with a trace.
 * It prints, per measure, "name median min max count" on standard output;
 * -a FILE also appends every run's "name value" to FILE, so runs of several
 * programs that took turns can be summed up together.
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { MAX_TOPS = 256, MAX_RUNS = 1000, MAX_MEASURES = 8 };
static const double TIMEOUT_MS = 15000;

typedef struct {
    Window id;
    int x, y, w, h;
    double mapAt, firstAt, lastAt; /* 0 until seen */
    int reparented;
} Top;

typedef struct {
    const char *name;
    double values[MAX_RUNS];
    int count;
} Measure;

static Display *dpy;
static Window root;
static int damageBase;
static Top tops[MAX_TOPS];
static int topCount;
static double lastDamageAt;
static int runs = 10, warmups = 1, quietMs = 300, verbose;
static const char *stdinPath, *recordPath, *rawPath, *launchKey = "b";
static const char *typedText = "", *commandKey = "a";
static Measure measures[MAX_MEASURES];
static int measureCount;

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void die(const char *what)
{
    fprintf(stderr, "watch: %s\n", what);
    exit(2);
}

static Top *find_top(Window id)
{
    for (int i = 0; i < topCount; i++)
        if (tops[i].id == id)
            return &tops[i];
    return NULL;
}

static int inside(const Top *t, const XRectangle *r)
{
    return r->x < t->x + t->w && t->x < r->x + r->width &&
           r->y < t->y + t->h && t->y < r->y + r->height;
}

static void note_damage(const XDamageNotifyEvent *d, double at)
{
    lastDamageAt = at;
    for (int i = 0; i < topCount; i++) {
        Top *t = &tops[i];
        if (t->mapAt == 0 || !inside(t, &d->area))
            continue;
        if (t->firstAt == 0)
            t->firstAt = at;
        t->lastAt = at;
    }
}

/* A framed window's rectangle on the screen, its border left out. */
static void place(Top *t)
{
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(dpy, t->id, &a))
        return;
    XTranslateCoordinates(dpy, t->id, root, 0, 0, &t->x, &t->y, &child);
    t->w = a.width;
    t->h = a.height;
}

/* Windows that existed before a run are never added, so only the
 * program's own windows (there is nothing else on this display) count. */
static void handle(XEvent *e, double at)
{
    Top *t;
    if (e->type == damageBase + XDamageNotify) {
        note_damage((XDamageNotifyEvent *)e, at);
        return;
    }
    switch (e->type) {
    case CreateNotify:
        if (e->xcreatewindow.parent == root && topCount < MAX_TOPS) {
            XCreateWindowEvent *c = &e->xcreatewindow;
            tops[topCount++] = (Top){c->window, c->x, c->y,
                                     c->width + 2 * c->border_width,
                                     c->height + 2 * c->border_width, 0, 0, 0, 0};
            XSelectInput(dpy, c->window, StructureNotifyMask);
        }
        break;
    case ReparentNotify:
        if ((t = find_top(e->xreparent.window)) != NULL)
            t->reparented = e->xreparent.parent != root;
        break;
    case ConfigureNotify:
        if ((t = find_top(e->xconfigure.window)) != NULL && !t->reparented) {
            XConfigureEvent *c = &e->xconfigure;
            t->x = c->x;
            t->y = c->y;
            t->w = c->width + 2 * c->border_width;
            t->h = c->height + 2 * c->border_width;
        }
        break;
    case MapNotify:
        if ((t = find_top(e->xmap.window)) != NULL && t->mapAt == 0) {
            t->mapAt = at;
            if (t->reparented)
                place(t);
        }
        break;
    }
}

/* Handles what the server has sent; waits for more until the deadline.
 * Returns 0 at the deadline, 1 when events came, -1 when the child ended. */
static int pump(double deadline, int pidfd)
{
    int fd = ConnectionNumber(dpy);
    while (!XPending(dpy)) {
        double left = deadline - now_ms();
        if (left <= 0)
            return 0;
        struct pollfd p[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
        int n = poll(p, pidfd >= 0 ? 2 : 1, (int)(left + 1));
        if (n > 0 && (p[1].revents & POLLIN))
            return -1;
        if (n > 0 && (p[0].revents & (POLLHUP | POLLERR)))
            die("lost the X display");
    }
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        handle(&e, now_ms());
    }
    return 1;
}

static void drain(void)
{
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
    }
    topCount = 0;
}

/* The first window mapped after `since`, once it has been drawn in. */
static Top *painted_since(double since)
{
    for (int i = 0; i < topCount; i++)
        if (tops[i].mapAt >= since && tops[i].firstAt != 0)
            return &tops[i];
    return NULL;
}

/* Waits until nothing has been drawn for quietMs; 0 if the child ended. */
static int settle(double deadline, int pidfd)
{
    for (;;) {
        double quietEnd = lastDamageAt + quietMs;
        if (quietEnd > deadline)
            return 1;
        int r = pump(quietEnd, pidfd);
        if (r < 0)
            return 0;
        if (r == 0 && now_ms() >= lastDamageAt + quietMs)
            return 1;
    }
}

/* Waits for a new window's first paint, then for the screen to stay
 * still for quietMs, so that the picture is complete. */
static Top *await_paint(double since, int pidfd)
{
    double deadline = since + TIMEOUT_MS;
    Top *t;
    while ((t = painted_since(since)) == NULL)
        if (pump(deadline, pidfd) <= 0)
            return NULL;
    return settle(deadline, pidfd) ? t : NULL;
}

static pid_t start(char **argv, int *pidfd, double *startAt)
{
    drain();
    *startAt = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        if (stdinPath) {
            int fd = open(stdinPath, O_RDONLY);
            if (fd >= 0)
                dup2(fd, 0);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    if (pid < 0)
        die("fork failed");
    *pidfd = (int)syscall(SYS_pidfd_open, pid, 0);
    if (*pidfd < 0)
        die("pidfd_open failed");
    return pid;
}

/* VmHWM: the resident peak so far, read while the program still runs. */
static long vm_hwm_kb(pid_t pid)
{
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

static long finish(pid_t pid, int pidfd)
{
    struct rusage ru;
    int status;
    kill(pid, SIGKILL);
    if (wait4(pid, &status, 0, &ru) < 0)
        ru.ru_maxrss = -1;
    close(pidfd);
    /* Let the server take the dead client's windows away before the next
     * run looks at the screen. */
    pump(now_ms() + 50, -1);
    return ru.ru_maxrss;
}

static void record(int warm, const char *name, double value)
{
    if (warm)
        return;
    Measure *m = NULL;
    for (int i = 0; i < measureCount; i++)
        if (strcmp(measures[i].name, name) == 0)
            m = &measures[i];
    if (!m) {
        if (measureCount == MAX_MEASURES)
            die("too many measures");
        m = &measures[measureCount++];
        m->name = name;
    }
    if (m->count < MAX_RUNS)
        m->values[m->count++] = value;
    if (rawPath) {
        FILE *raw = fopen(rawPath, "a");
        if (!raw)
            die("cannot append to the -a file");
        fprintf(raw, "%s %.3f\n", name, value);
        fclose(raw);
    }
}

static void key(KeySym sym, Bool down)
{
    KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code == 0)
        die("no key code for the key");
    XTestFakeKeyEvent(dpy, code, down, CurrentTime);
}

static void tap(KeySym sym)
{
    key(sym, True);
    key(sym, False);
}

/* The recorder's start: the first number in the record file, in ns. */
static double recorded_ms(void)
{
    long long ns = 0;
    FILE *f = fopen(recordPath, "r");
    if (!f)
        return 0;
    if (fscanf(f, "%lld", &ns) != 1)
        ns = 0;
    fclose(f);
    return ns / 1e6;
}

/* The launched program may start after Forkopen has gone. */
static double await_record(double deadline)
{
    double at;
    while ((at = recorded_ms()) == 0 && now_ms() < deadline)
        usleep(200);
    return at;
}

static double await_exit(int pidfd, double deadline)
{
    for (;;) {
        int r = pump(deadline, pidfd);
        if (r < 0)
            return now_ms();
        if (r == 0)
            return 0;
    }
}

static const char *run_paint(char **argv, int warm)
{
    int pidfd;
    double t0;
    pid_t pid = start(argv, &pidfd, &t0);
    Top *t = await_paint(t0, pidfd);
    long hwm = t ? vm_hwm_kb(pid) : -1;
    double map = t ? t->mapAt : 0, first = t ? t->firstAt : 0, last = t ? t->lastAt : 0;
    long maxrss = finish(pid, pidfd);
    if (!t)
        return "no window was mapped and drawn, or it ended";
    if (verbose)
        fprintf(stderr, "watch: start %.3f map %.3f first %.3f settled %.3f (CLOCK_MONOTONIC ms)\n",
                t0, map, first, last);
    record(warm, "map_ms", map - t0);
    record(warm, "first_paint_ms", first - t0);
    record(warm, "settled_ms", last - t0);
    record(warm, "vmhwm_kb", hwm);
    record(warm, "maxrss_kb", maxrss);
    return NULL;
}

static const char *run_launch(char **argv, int warm)
{
    int pidfd;
    double t0;
    unlink(recordPath);
    pid_t pid = start(argv, &pidfd, &t0);
    if (!await_paint(t0, pidfd)) {
        finish(pid, pidfd);
        return "no window was mapped and drawn, or it ended";
    }
    tap(XStringToKeysym(launchKey));
    double keyAt = now_ms();
    XFlush(dpy);
    double exitAt = await_exit(pidfd, keyAt + TIMEOUT_MS);
    finish(pid, pidfd);
    if (exitAt == 0)
        return "it did not exit after the key";
    double startedAt = await_record(exitAt + 2000);
    if (startedAt == 0)
        return "the recorder wrote nothing";
    if (startedAt < keyAt)
        return "the recorder started before the key";
    record(warm, "key_to_start_ms", startedAt - keyAt);
    record(warm, "key_to_exit_ms", exitAt - keyAt);
    record(warm, "start_to_exit_ms", exitAt - startedAt);
    return NULL;
}

/* Alt+Space, then the system menu's letter: the new window once it is
 * drawn and still, and the moment of the letter in keyAt. */
static Top *open_from_menu(KeySym letter, double t0, int pidfd, double *keyAt)
{
    if (!await_paint(t0, pidfd))
        return NULL;
    /* Alt+Space opens the system menu; wait until it is drawn. */
    key(XK_Alt_L, True);
    tap(XK_space);
    key(XK_Alt_L, False);
    XFlush(dpy);
    double openAt = now_ms();
    while (pump(openAt + 2000, pidfd) > 0 && lastDamageAt < openAt)
        ;
    settle(openAt + TIMEOUT_MS, pidfd);
    tap(letter);
    *keyAt = now_ms();
    XFlush(dpy);
    return await_paint(*keyAt, pidfd);
}

/* Alt+Space, then the system menu's letter: key to the new window's
 * paint.  With scroll, Page Down in that window then: key to its paint. */
static const char *run_menu(char **argv, int warm, KeySym letter, int scroll)
{
    int pidfd;
    double t0;
    pid_t pid = start(argv, &pidfd, &t0);
    double keyAt = 0, scrollAt = 0, scrolledAt = 0;
    Top *t = open_from_menu(letter, t0, pidfd, &keyAt);
    double first = t ? t->firstAt : 0, last = t ? t->lastAt : 0;
    if (t && scroll) {
        tap(XK_Next);
        scrollAt = now_ms();
        XFlush(dpy);
        while (pump(scrollAt + 2000, pidfd) > 0 && lastDamageAt < scrollAt)
            ;
        if (lastDamageAt >= scrollAt)
            scrolledAt = lastDamageAt;
    }
    finish(pid, pidfd);
    if (!t)
        return keyAt ? "no new window was drawn after the keys" : "no window was mapped and drawn";
    if (scroll && !scrolledAt)
        return "nothing was drawn after Page Down";
    if (scroll) {
        record(warm, "help_first_ms", first - keyAt);
        record(warm, "help_scroll_ms", scrolledAt - scrollAt);
    } else {
        record(warm, "dialog_first_ms", first - keyAt);
        record(warm, "dialog_settled_ms", last - keyAt);
    }
    return NULL;
}

/* The dialog's Add, Change or Delete: the text typed into its fields (a
 * blank moves from the suffix to the programs), then Alt and the
 * command's letter, to the first drawing after it and the last before the
 * screen is still. */
static const char *run_command(char **argv, int warm)
{
    int pidfd;
    double t0, keyAt = 0;
    pid_t pid = start(argv, &pidfd, &t0);
    Top *t = open_from_menu(XK_a, t0, pidfd, &keyAt);
    double commandAt = 0, first = 0;
    if (t) {
        for (const char *c = typedText; *c; c++) {
            char name[2] = {*c, 0};
            tap(*c == ' ' ? XK_space : XStringToKeysym(name));
        }
        XFlush(dpy);
        double typedAt = now_ms();
        while (*typedText && pump(typedAt + 2000, pidfd) > 0 && lastDamageAt < typedAt)
            ;
        settle(typedAt + TIMEOUT_MS, pidfd);
        double before = lastDamageAt;
        key(XK_Alt_L, True);
        tap(XStringToKeysym(commandKey));
        key(XK_Alt_L, False);
        commandAt = now_ms();
        XFlush(dpy);
        while (pump(commandAt + 2000, pidfd) > 0 && lastDamageAt == before)
            ;
        first = lastDamageAt > before ? lastDamageAt : 0;
        settle(commandAt + TIMEOUT_MS, pidfd);
    }
    double last = lastDamageAt;
    finish(pid, pidfd);
    if (!t)
        return keyAt ? "the dialog was not drawn" : "no window was mapped and drawn";
    if (!first)
        return "nothing was drawn after the command";
    record(warm, "command_first_ms", first - commandAt);
    record(warm, "command_settled_ms", last - commandAt);
    return NULL;
}

static const char *run_dialog(char **argv, int warm) { return run_menu(argv, warm, XK_a, 0); }
static const char *run_help(char **argv, int warm) { return run_menu(argv, warm, XK_h, 1); }

/* The spawn itself, the way a launcher would do it: posix_spawnp of the
 * recorder from a small process, to the recorder's first instruction. */
static const char *run_spawn(char **argv, int warm)
{
    pid_t pid;
    int status;
    unlink(recordPath);
    double t0 = now_ms();
    if (posix_spawnp(&pid, argv[0], NULL, NULL, argv, environ) != 0)
        return "it could not be started";
    waitpid(pid, &status, 0);
    double startedAt = recorded_ms();
    if (startedAt == 0)
        return "the recorder wrote nothing";
    record(warm, "spawn_ms", startedAt - t0);
    return NULL;
}

static int compare(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static void report(void)
{
    for (int i = 0; i < measureCount; i++) {
        Measure *m = &measures[i];
        qsort(m->values, m->count, sizeof m->values[0], compare);
        int n = m->count;
        double median = n % 2 ? m->values[n / 2]
                              : (m->values[n / 2 - 1] + m->values[n / 2]) / 2;
        printf("%s %.3f %.3f %.3f %d\n", m->name, median, m->values[0], m->values[n - 1], n);
    }
}

/* A window that went away before the watcher asked about it is no
 * fault; anything else is. */
static int on_error(Display *d, XErrorEvent *e)
{
    (void)d;
    if (e->error_code == BadWindow || e->error_code == BadDrawable)
        return 0;
    die("X error");
    return 0;
}

static void open_display(void)
{
    int errorBase, major, minor;
    dpy = XOpenDisplay(NULL);
    if (!dpy)
        die("cannot open the display");
    root = DefaultRootWindow(dpy);
    XSetErrorHandler(on_error);
    if (!XDamageQueryExtension(dpy, &damageBase, &errorBase))
        die("the display has no DAMAGE extension");
    if (!XTestQueryExtension(dpy, &errorBase, &errorBase, &major, &minor))
        die("the display has no XTEST extension");
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSync(dpy, False);
}

int main(int argc, char **argv)
{
    if (argc < 2)
        die("usage: watch paint|launch|dialog|help|command|spawn [opts] -- prog args");
    const char *mode = argv[1];
    int opt;
    optind = 2;
    while ((opt = getopt(argc, argv, "n:w:i:q:k:r:a:t:c:v")) != -1) {
        switch (opt) {
        case 'n': runs = atoi(optarg); break;
        case 'w': warmups = atoi(optarg); break;
        case 'i': stdinPath = optarg; break;
        case 'q': quietMs = atoi(optarg); break;
        case 'k': launchKey = optarg; break;
        case 't': typedText = optarg; break;
        case 'c': commandKey = optarg; break;
        case 'r': recordPath = optarg; break;
        case 'a': rawPath = optarg; break;
        case 'v': verbose = 1; break;
        default: die("unknown option");
        }
    }
    char **prog = argv + optind;
    if (!*prog)
        die("no program given");
    if (!recordPath)
        recordPath = getenv("BENCH_RECORD");
    if (runs < 1 || runs > MAX_RUNS)
        die("runs must be 1 to 1000");

    const char *(*run)(char **, int) = NULL;
    if (strcmp(mode, "paint") == 0) run = run_paint;
    else if (strcmp(mode, "launch") == 0) run = run_launch;
    else if (strcmp(mode, "dialog") == 0) run = run_dialog;
    else if (strcmp(mode, "help") == 0) run = run_help;
    else if (strcmp(mode, "command") == 0) run = run_command;
    else if (strcmp(mode, "spawn") == 0) run = run_spawn;
    else die("unknown mode");
    if ((run == run_launch || run == run_spawn) && !recordPath)
        die("launch and spawn need a record file (-r or BENCH_RECORD)");
    if (run != run_spawn)
        open_display();

    int failed = 0;
    for (int i = 0; i < warmups + runs; i++) {
        const char *why = run(prog, i < warmups);
        if (why) {
            fprintf(stderr, "watch: %s run %d of %s failed: %s\n", mode, i + 1, prog[0], why);
            failed++;
        }
    }
    report();
    return failed == warmups + runs ? 1 : 0;
}
