/* The Wayland floor: the least a wl_shm client does to put one window on
 * the screen.  It maps a toplevel of 200x100, draws a white picture with a
 * black line into one shared-memory buffer, commits it, and then only
 * answers the compositor until it is killed.
 *
 * Built with FLOOR_KEYS (bench_wayland_floor_keys) it is the floor of a
 * client that takes keys as well: it binds the seat's keyboard and
 * compiles the keymap the compositor sends with xkbcommon, once its
 * picture is committed, as every such client must before it can read a
 * key.  The bare floor links none of that. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#ifdef FLOOR_KEYS
#include <xkbcommon/xkbcommon.h>
#endif

#include "xdg-shell-client.h"

/* A buffer of this size has rows of 200 * 4 = 800 bytes and takes 80000 bytes in all. */
enum { W = 200, H = 100 };

/* Filled in by global() during the first roundtrip; main gives up if one of the three is still
   NULL after it. */
static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct xdg_wm_base *base;
/* Set once the first configure has been acknowledged. xdg-shell makes it a protocol error to
   attach a buffer before that, so main waits for it. */
static int configured;

#ifdef FLOOR_KEYS
static struct wl_seat *seat;
static int committed;
static struct xkb_context *xkb;
static struct xkb_keymap *keymap;
/* A descriptor of 0 or more is a keymap received but not yet compiled, and is ours to close; -1
   means none is waiting. */
static int keymap_fd = -1;
static uint32_t keymap_size;

/* Called both when a keymap arrives and after the picture's commit, in whichever order they
   happen: the first call finds one condition unmet and returns, the second does the work. A keymap
   that arrives after the commit is compiled at once. */
static void compile_keymap(void) {
    if (keymap_fd < 0 || !committed) return;
    char *text = mmap(NULL, keymap_size, PROT_READ, MAP_PRIVATE, keymap_fd, 0);
    /* The mapping stays valid without its descriptor. */
    close(keymap_fd);
    keymap_fd = -1;
    if (text == MAP_FAILED) return;
    /* The compositor sends a complete keymap, so xkbcommon needs neither its include directories
       nor names from the environment. */
    xkb = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    keymap = xkb_keymap_new_from_string(xkb, text, XKB_KEYMAP_FORMAT_TEXT_V1, 0);
    munmap(text, keymap_size);
}

static void kb_keymap(void *data, struct wl_keyboard *k, uint32_t format, int fd, uint32_t size) {
    (void)data, (void)k, (void)format;
    keymap_fd = fd, keymap_size = size;
    compile_keymap();
}
/* The rest of the keyboard's news is not needed. */
static void kb_enter(void *d, struct wl_keyboard *k, uint32_t s, struct wl_surface *f, struct wl_array *a) {
    (void)d, (void)k, (void)s, (void)f, (void)a;
}
static void kb_leave(void *d, struct wl_keyboard *k, uint32_t s, struct wl_surface *f) {
    (void)d, (void)k, (void)s, (void)f;
}
static void kb_key(void *d, struct wl_keyboard *k, uint32_t s, uint32_t t, uint32_t key, uint32_t st) {
    (void)d, (void)k, (void)s, (void)t, (void)key, (void)st;
}
static void kb_modifiers(void *d, struct wl_keyboard *k, uint32_t s, uint32_t m0, uint32_t m1,
                         uint32_t m2, uint32_t g) {
    (void)d, (void)k, (void)s, (void)m0, (void)m1, (void)m2, (void)g;
}
static void kb_repeat(void *d, struct wl_keyboard *k, int32_t rate, int32_t delay) {
    (void)d, (void)k, (void)rate, (void)delay;
}
/* libwayland calls these by position, in the protocol's event order. An event that meets a NULL
   entry aborts the client, so even the ignored ones need a function. */
static const struct wl_keyboard_listener keyboard_listener = {kb_keymap, kb_enter, kb_leave, kb_key,
                                                               kb_modifiers, kb_repeat};

static void capabilities(void *data, struct wl_seat *s, uint32_t caps) {
    (void)data;
    /* Static, because the seat may announce its capabilities again: a repeat must not create a
       second keyboard. */
    static struct wl_keyboard *keyboard;
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
        keyboard = wl_seat_get_keyboard(s);
        wl_keyboard_add_listener(keyboard, &keyboard_listener, NULL);
    }
}
static void seat_name(void *d, struct wl_seat *s, const char *name) { (void)d, (void)s, (void)name; }
static const struct wl_seat_listener seat_listener = {capabilities, seat_name};
#endif

static void global(void *data, struct wl_registry *r, uint32_t name, const char *iface, uint32_t v) {
    (void)data, (void)v;
    /* Version 4 is the first whose surfaces have damage_buffer, which main uses. */
    if (!strcmp(iface, "wl_compositor")) compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(iface, "wl_shm")) shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(iface, "xdg_wm_base")) base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
#ifdef FLOOR_KEYS
    else if (!strcmp(iface, "wl_seat") && !seat) {
        seat = wl_registry_bind(r, name, &wl_seat_interface, 5);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    }
#endif
}
static void global_remove(void *data, struct wl_registry *r, uint32_t name) { (void)data, (void)r, (void)name; }
static const struct wl_registry_listener registry_listener = {global, global_remove};

/* A compositor may treat a client that leaves pings unanswered as hung. */
static void ping(void *data, struct xdg_wm_base *b, uint32_t serial) { (void)data; xdg_wm_base_pong(b, serial); }
static const struct xdg_wm_base_listener base_listener = {ping};

static void surface_configure(void *data, struct xdg_surface *s, uint32_t serial) {
    (void)data;
    xdg_surface_ack_configure(s, serial);
    configured = 1;
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

int main(void) {
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) return 1;
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    /* The globals are announced before the roundtrip's reply, so global() has seen them all when
       this returns. */
    wl_display_roundtrip(display);
    if (!compositor || !shm || !base) return 1;
    xdg_wm_base_add_listener(base, &base_listener, NULL);
    struct wl_surface *surface = wl_compositor_create_surface(compositor);
    struct xdg_surface *xs = xdg_wm_base_get_xdg_surface(base, surface);
    xdg_surface_add_listener(xs, &surface_listener, NULL);
    struct xdg_toplevel *top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_set_title(top, "floor");
    xdg_toplevel_set_min_size(top, W, H);
    xdg_toplevel_set_max_size(top, W, H);
    /* This commit carries no buffer; it asks the compositor for the first configure. */
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {}

    int fd = memfd_create("floor", MFD_CLOEXEC);
    /* A new memfd is empty, and touching mapped pages past its end would raise SIGBUS. */
    if (fd < 0 || ftruncate(fd, W * H * 4) < 0) return 1;
    uint32_t *pixels = mmap(NULL, W * H * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return 1;
    for (int i = 0; i < W * H; i++) pixels[i] = 0xFFFFFF;
    /* Row 50, from x = 10 to 189: pixels 10010 to 10189. */
    for (int x = 10; x < W - 10; x++) pixels[H / 2 * W + x] = 0;
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, W * H * 4);
    /* XRGB8888 ignores the top byte, so 0xFFFFFF is plain white. */
    struct wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, W, H, W * 4, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, W, H);
    wl_surface_commit(surface);
#ifdef FLOOR_KEYS
    /* Requests are only queued until flushed; without this the picture would wait for the keymap
       to compile. */
    wl_display_flush(display);
    committed = 1;
    compile_keymap();
#endif
    /* Pings and later configures are answered from here, until the connection fails. */
    while (wl_display_dispatch(display) >= 0) {}
    return 0;
}
