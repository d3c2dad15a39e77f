/* A pointer for a compositor that has none: sway's headless backend has no
 * input devices, so its seat offers clients no wl_pointer and its
 * `seat - cursor` commands reach nobody.  This makes a virtual pointer
 * (wlr-virtual-pointer), which gives the seat one, and holds it until it
 * is killed; the tests drive the cursor with swaymsg.  A line "move DX DY"
 * on its input moves the pointer as a mouse would, which is what drives a
 * compositor's own drag of a window (swaymsg's cursor moves do not).  The
 * protocol's two interfaces are described here by hand. */
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static const struct wl_interface pointer_interface;

static const struct wl_interface *create_types[] = {&wl_seat_interface, &pointer_interface};

static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", NULL},
};
static const struct wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL,
};

static const struct wl_interface *no_types[] = {NULL, NULL, NULL, NULL, NULL};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},       {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},       {"axis", "uuf", no_types},
    {"frame", "", no_types},           {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types},     {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface pointer_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL,
};

static struct wl_seat *seat;
static struct wl_proxy *manager;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version) {
    (void)data, (void)version;
    if (!strcmp(interface, "wl_seat") && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (!strcmp(interface, manager_interface.name))
        manager = wl_registry_bind(registry, name, &manager_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void) {
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wayland_pointer: no Wayland compositor\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "wayland_pointer: the compositor has no virtual pointers\n");
        return 1;
    }
    struct wl_proxy *pointer =
        wl_proxy_marshal_constructor(manager, 0, &pointer_interface, seat, NULL);
    wl_display_roundtrip(display);
    /* Ready: the seat has its pointer. */
    printf("ready\n");
    fflush(stdout);
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
    /* Lines are read with read(), not stdio: two lines that arrive at
     * once must both be acted on now, and poll() knows nothing of a line
     * left waiting in stdio's buffer. */
    char pending[4096];
    size_t held = 0;
    uint32_t time = 1;
    for (;;) {
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & POLLIN && wl_display_dispatch(display) < 0) return 0;
        if (fds[0].revents & (POLLHUP | POLLERR)) return 0;
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        ssize_t got = read(0, pending + held, sizeof pending - 1 - held);
        if (got <= 0) {
            fds[1].fd = -1; /* no more commands: only hold the device */
            continue;
        }
        held += (size_t)got;
        pending[held] = 0;
        char *line = pending, *end;
        while ((end = strchr(line, '\n'))) {
            *end = 0;
            double dx, dy;
            if (sscanf(line, "move %lf %lf", &dx, &dy) == 2) {
                wl_proxy_marshal(pointer, 0, time++, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
                wl_proxy_marshal(pointer, 4); /* frame */
            }
            line = end + 1;
        }
        held = strlen(line);
        memmove(pending, line, held);
        if (held == sizeof pending - 1) held = 0; /* a line too long for any command */
    }
}
