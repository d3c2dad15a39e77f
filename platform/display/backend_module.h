/* The boundary between the layer and a backend in a module of its own
 * (forkopen-wayland.so): plain C, a table of functions and structures of C
 * types only.  Each side has its own C++ runtime, so no C++ object, no
 * allocation and no exception crosses it: strings go as pointer and
 * length and are copied at once by the side that receives them, and what
 * the module hands back stays its own. */
#ifndef FORKOPEN_BACKEND_MODULE_H
#define FORKOPEN_BACKEND_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever the table or a structure below changes: a module of
 * another build is refused rather than called with the wrong shapes. */
#define FORKOPEN_BACKEND_MODULE_VERSION 3

/* display::Event, field for field; kind, role and cursor are the values of
 * display's enumerations. */
struct forkopen_event {
    int kind;
    uint32_t window;
    int x, y;
    unsigned button;
    int delta;
    unsigned vk, mods;
    char text[8];
    uint32_t time;
    int root_x, root_y;
};

struct forkopen_monitor {
    int x, y, w, h;
    int primary;
};

struct forkopen_backend; /* the module's own, seen only through the table */

struct forkopen_backend_table {
    void (*close)(struct forkopen_backend *b);
    int (*screen_width)(struct forkopen_backend *b);
    int (*screen_height)(struct forkopen_backend *b);
    int (*dpi)(struct forkopen_backend *b);
    /* Writes up to capacity monitors; returns how many there are. */
    int (*monitors)(struct forkopen_backend *b, struct forkopen_monitor *out, int capacity);
    int (*pointer)(struct forkopen_backend *b, int *x, int *y);
    uint32_t (*create)(struct forkopen_backend *b, int x, int y, int w, int h, const char *title,
                       size_t title_length);
    void (*destroy)(struct forkopen_backend *b, uint32_t id);
    void (*set_role)(struct forkopen_backend *b, uint32_t id, int role, uint32_t owner);
    void (*map)(struct forkopen_backend *b, uint32_t id, int iconic);
    void (*unmap)(struct forkopen_backend *b, uint32_t id);
    void (*iconify)(struct forkopen_backend *b, uint32_t id);
    void (*raise)(struct forkopen_backend *b, uint32_t id);
    void (*focus)(struct forkopen_backend *b, uint32_t id);
    void (*move)(struct forkopen_backend *b, uint32_t id, int x, int y, int w, int h);
    int (*drag_move)(struct forkopen_backend *b, uint32_t id);
    int (*can_iconify)(struct forkopen_backend *b);
    int (*can_place)(struct forkopen_backend *b);
    int (*wake_on)(struct forkopen_backend *b, int fd);
    void (*set_title)(struct forkopen_backend *b, uint32_t id, const char *title, size_t length);
    void (*set_icon)(struct forkopen_backend *b, uint32_t id, int w, int h, const uint32_t *argb);
    void (*set_cursor)(struct forkopen_backend *b, uint32_t id, int cursor);
    void (*present)(struct forkopen_backend *b, uint32_t id, const uint32_t *pixels, int width,
                    int height, int dirty_x, int dirty_y, int dirty_w, int dirty_h);
    int (*next_event)(struct forkopen_backend *b, struct forkopen_event *event, int timeout_ms);
    uint32_t (*now)(struct forkopen_backend *b);
    /* The clipboard's text, the module's until its next call. */
    const char *(*clipboard_text)(struct forkopen_backend *b, size_t *length);
    void (*set_clipboard_text)(struct forkopen_backend *b, const char *text, size_t length);
    /* A fresh activation token for a program about to be started, from the
     * latest input, with the program's app ID (may be empty); empty when
     * there is none.  The module's until its next call. */
    const char *(*launch_token)(struct forkopen_backend *b, const char *app_id, size_t app_id_length,
                                size_t *length);
    /* Backend::canvas: the module's memory, or null. */
    uint32_t *(*canvas)(struct forkopen_backend *b, uint32_t id, int width, int height);
};

/* The module's one entry, forkopen_open_wayland: the backend and its
 * table, or null with the reason written into error (error_size bytes,
 * always ended with a zero). */
typedef struct forkopen_backend *(*forkopen_open_backend)(int version,
                                                          const struct forkopen_backend_table **table,
                                                          char *error, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif
