// The libraries the Wayland backend needs only after its first paint:
// xkbcommon for the keyboard and libwayland-cursor for the pointer's
// cursors.  They are opened the first time they are needed, so the first
// paint waits for neither.
#pragma once

#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace display::wayland {

struct Xkb {
    decltype(&xkb_context_new) context_new;
    decltype(&xkb_context_unref) context_unref;
    decltype(&xkb_keymap_new_from_string) keymap_new_from_string;
    decltype(&xkb_keymap_unref) keymap_unref;
    decltype(&xkb_keymap_key_get_syms_by_level) keymap_key_get_syms_by_level;
    decltype(&xkb_keymap_key_repeats) keymap_key_repeats;
    decltype(&xkb_state_new) state_new;
    decltype(&xkb_state_unref) state_unref;
    decltype(&xkb_state_update_mask) state_update_mask;
    decltype(&xkb_state_key_get_one_sym) state_key_get_one_sym;
    decltype(&xkb_state_key_get_layout) state_key_get_layout;
    decltype(&xkb_state_key_get_utf8) state_key_get_utf8;
    decltype(&xkb_state_mod_name_is_active) state_mod_name_is_active;
    decltype(&xkb_compose_table_new_from_locale) compose_table_new_from_locale;
    decltype(&xkb_compose_table_unref) compose_table_unref;
    decltype(&xkb_compose_state_new) compose_state_new;
    decltype(&xkb_compose_state_unref) compose_state_unref;
    decltype(&xkb_compose_state_feed) compose_state_feed;
    decltype(&xkb_compose_state_reset) compose_state_reset;
    decltype(&xkb_compose_state_get_status) compose_state_get_status;
    decltype(&xkb_compose_state_get_utf8) compose_state_get_utf8;
};

struct CursorLibrary {
    decltype(&wl_cursor_theme_load) theme_load;
    decltype(&wl_cursor_theme_destroy) theme_destroy;
    decltype(&wl_cursor_theme_get_cursor) theme_get_cursor;
    decltype(&wl_cursor_image_get_buffer) image_get_buffer;
};

// The library's functions, opened on the first call; null when it cannot
// be opened (the keyboard or the cursors then do without).
const Xkb *openXkb();
const CursorLibrary *openCursorLibrary();

}  // namespace display::wayland
