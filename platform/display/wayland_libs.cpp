// Opens xkbcommon and libwayland-cursor when first asked for, and finds
// each function the backend calls in them.
#include "wayland_libs.h"

#include <errno.h>
#include <stdio.h>

#include "kernel/library.h"

namespace display::wayland {

namespace {

// Opens the library and fills the slots; says why on standard error when
// it cannot, since the keyboard or the cursors then do without.
bool load(const char *name, std::initializer_list<kernel::LibrarySlot> slots) {
    std::string why;
    // RTLD_NOW has the library's own symbols bound while it opens, so one that cannot be bound
    // fails here, where it can be reported, and not at some later call. RTLD_LOCAL keeps its names
    // out of the lookups of libraries loaded afterwards.
    if (kernel::openLibrary(name, RTLD_NOW | RTLD_LOCAL, slots, why)) return true;
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    return false;
}

}  // namespace

// The table is static, so the pointer handed out stays good until the process ends and the backend
// may keep it without owning it.
const Xkb *openXkb() {
    static Xkb x;
    // A failure is remembered as well as a success: compileKeymap asks again at each new keymap
    // while it has no library, and those calls get null at once, without another try or a second
    // message.
    static int state = 0;  // 1 open, -1 not to be had
    if (!state) {
        // Each name must stand beside the slot of the same function. A function added to Xkb needs
        // its row here too, or its pointer stays null, as static storage starts out zeroed.
        bool ok = load("libxkbcommon.so.0",
                       {{"xkb_context_new", &x.context_new},
                        {"xkb_context_unref", &x.context_unref},
                        {"xkb_keymap_new_from_string", &x.keymap_new_from_string},
                        {"xkb_keymap_unref", &x.keymap_unref},
                        {"xkb_keymap_key_get_syms_by_level", &x.keymap_key_get_syms_by_level},
                        {"xkb_keymap_key_repeats", &x.keymap_key_repeats},
                        {"xkb_state_new", &x.state_new},
                        {"xkb_state_unref", &x.state_unref},
                        {"xkb_state_update_mask", &x.state_update_mask},
                        {"xkb_state_key_get_one_sym", &x.state_key_get_one_sym},
                        {"xkb_state_key_get_layout", &x.state_key_get_layout},
                        {"xkb_state_key_get_utf8", &x.state_key_get_utf8},
                        {"xkb_state_mod_name_is_active", &x.state_mod_name_is_active},
                        {"xkb_compose_table_new_from_locale", &x.compose_table_new_from_locale},
                        {"xkb_compose_table_unref", &x.compose_table_unref},
                        {"xkb_compose_state_new", &x.compose_state_new},
                        {"xkb_compose_state_unref", &x.compose_state_unref},
                        {"xkb_compose_state_feed", &x.compose_state_feed},
                        {"xkb_compose_state_reset", &x.compose_state_reset},
                        {"xkb_compose_state_get_status", &x.compose_state_get_status},
                        {"xkb_compose_state_get_utf8", &x.compose_state_get_utf8}});
        state = ok ? 1 : -1;
    }
    return state > 0 ? &x : nullptr;
}

// Works as openXkb does, with a state of its own, so one library failing leaves the other usable.
// showCursor comes back here at later cursor changes while it has no library, and the kept -1
// answers them.
const CursorLibrary *openCursorLibrary() {
    static CursorLibrary c;
    static int state = 0;
    if (!state) {
        bool ok = load("libwayland-cursor.so.0",
                       {{"wl_cursor_theme_load", &c.theme_load},
                        {"wl_cursor_theme_destroy", &c.theme_destroy},
                        {"wl_cursor_theme_get_cursor", &c.theme_get_cursor},
                        {"wl_cursor_image_get_buffer", &c.image_get_buffer}});
        state = ok ? 1 : -1;
    }
    return state > 0 ? &c : nullptr;
}

}  // namespace display::wayland
