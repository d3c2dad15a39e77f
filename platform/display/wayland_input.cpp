// The seat's input becomes the layer's events: keys through xkbcommon into
// the layer's virtual keys (repeated here, at the compositor's rate, as a
// Wayland client must), the pointer with its cursor, and the keyboard's
// focus.  nextEvent waits on the connection and on the next repeat.
#include <errno.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "wayland_backend.h"

namespace display::wayland {

namespace {

WaylandBackend *self(void *data) { return (WaylandBackend *)data; }

const wl_keyboard_listener kKeyboard = {
    [](void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
        self(data)->keymap(format, fd, size);
    },
    [](void *data, wl_keyboard *, uint32_t serial, wl_surface *surface, wl_array *) {
        self(data)->keyboardEnter(surface, serial);
    },
    [](void *data, wl_keyboard *, uint32_t, wl_surface *surface) {
        self(data)->keyboardLeave(surface);
    },
    [](void *data, wl_keyboard *, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
        self(data)->key(serial, key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    [](void *data, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
       uint32_t group) { self(data)->modifiers(depressed, latched, locked, group); },
    [](void *data, wl_keyboard *, int32_t rate, int32_t delay) { self(data)->repeatInfo(rate, delay); },
};

const wl_pointer_listener kPointer = {
    [](void *data, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
        self(data)->pointerEnter(surface, serial, x, y);
    },
    [](void *data, wl_pointer *, uint32_t, wl_surface *surface) { self(data)->pointerLeave(surface); },
    [](void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        self(data)->pointerMotion(x, y);
    },
    [](void *data, wl_pointer *, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
        self(data)->pointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void *data, wl_pointer *, uint32_t, uint32_t axis, wl_fixed_t value) {
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) self(data)->wheelSmooth(value);
    },
    [](void *data, wl_pointer *) { self(data)->pointerFrame(); },
    [](void *, wl_pointer *, uint32_t) {},
    [](void *, wl_pointer *, uint32_t, uint32_t) {},
    [](void *data, wl_pointer *, uint32_t axis, int32_t discrete) {
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) self(data)->wheelNotches(discrete);
    },
    nullptr,  // axis_value120: bound at version 5, never sent
};

const wl_seat_listener kSeat = {
    [](void *data, wl_seat *, uint32_t caps) { self(data)->seatCapabilities(caps); },
    [](void *, wl_seat *, const char *) {},
};

// The X cursor names every theme has, for the layer's three cursors.
const char *const kCursorNames[] = {"left_ptr", "watch", "xterm"};

}  // namespace

void WaylandBackend::watchSeat() { wl_seat_add_listener(seat_, &kSeat, this); }

void WaylandBackend::seatCapabilities(uint32_t caps) {
    // A seat's devices come and go (a virtual keyboard lives as long as
    // the program that made it); a device that went takes its keys along.
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard_) {
        if (wl_proxy_get_version((wl_proxy *)keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(keyboard_);
        else
            wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        keysDown_.reset();
        repeatCode_ = 0;
    }
    if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer_) {
        if (wl_proxy_get_version((wl_proxy *)pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer_);
        else
            wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerWindow_ = 0;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointer, this);
    }
    if (caps && dataManager_ && !dataDevice_) watchClipboard();
}

void WaylandBackend::dropSeat() {
    seatCapabilities(0);
    for (auto &[offer, type] : offers_) wl_data_offer_destroy(offer);
    offers_.clear();
    selection_ = nullptr;
    uint32_t device = dataDevice_ ? wl_proxy_get_version((wl_proxy *)dataDevice_) : 0;
    if (device >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) wl_data_device_release(dataDevice_);
    else if (dataDevice_) wl_data_device_destroy(dataDevice_);
    dataDevice_ = nullptr;
    if (wl_proxy_get_version((wl_proxy *)seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat_);
    else wl_seat_destroy(seat_);
    seat_ = nullptr, seatName_ = 0;
    keyboardWindow_ = 0, serial_ = 0, serialWindow_ = 0;
    wl_display_flush(dpy_);
}

bool readKeymap(int fd, uint32_t size, std::string &text, std::string &why) {
    struct stat st;
    if (fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
        why = "is not in a file";
        return false;
    }
    if (size == 0 || size > kMaxKeymap) {
        why = "is said to be " + std::to_string(size) + " bytes long";
        return false;
    }
    if (st.st_size < (off_t)size) {
        why = "is said to be " + std::to_string(size) + " bytes long, but its file holds " +
              std::to_string(st.st_size);
        return false;
    }
    // Read rather than mapped: a file the compositor shrinks after the
    // check cannot end us with SIGBUS, and the text is ours to bound.
    text.resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, text.data() + done, size - done, (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    text.resize(strnlen(text.data(), done));
    if (text.empty()) {
        why = "is empty";
        return false;
    }
    return true;
}

// The compositor's keymap, which a virtual keyboard may replace at any
// time; the state starts over with it.  Compiling one takes a millisecond
// or two, so it waits for the first key or the first wait after the first
// paint, whichever comes first.
void WaylandBackend::keymap(uint32_t format, int fd, uint32_t size) {
    if (keymapFd_ >= 0) close(keymapFd_);
    keymapFd_ = -1;
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    keymapFd_ = fd, keymapSize_ = size;
    if (setUpFinished_) compileKeymap();
}

void WaylandBackend::compileKeymap() {
    if (keymapFd_ < 0) return;
    int fd = keymapFd_;
    keymapFd_ = -1;
    if (!xk_ && !(xk_ = openXkb())) {
        close(fd);
        return;
    }
    std::string text, why;
    bool ok = readKeymap(fd, keymapSize_, text, why);
    close(fd);
    if (!ok) {
        fprintf(stderr, "%s: the Wayland compositor's keymap %s; the keys are not read\n",
                program_invocation_short_name, why.c_str());
        return;
    }
    // The compositor's keymap is whole: it includes no files, so none of
    // xkbcommon's folders is looked for.
    if (!xkb_)
        xkb_ = xk_->context_new(
            (xkb_context_flags)(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    xkb_keymap *map = xk_->keymap_new_from_string(xkb_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!map) return;
    if (state_) xk_->state_unref(state_);
    if (keymap_) xk_->keymap_unref(keymap_);
    keymap_ = map;
    state_ = xk_->state_new(map);
    // What the modifiers were while the keymap waited.
    xk_->state_update_mask(state_, mods_[0], mods_[1], mods_[2], 0, 0, mods_[3]);
}

// Dead keys and the compose key, by the locale's table, as X's built-in
// input method does.  The table is large: it is read at the first key that
// starts a sequence.
void WaylandBackend::startCompose(xkb_keysym_t sym) {
    bool starts = sym == XKB_KEY_Multi_key || (sym >= XKB_KEY_dead_grave && sym <= 0xfe93);
    if (compose_ || composeTried_ || !starts) return;
    composeTried_ = true;
    const char *locale = getenv("LC_ALL");
    if (!locale || !*locale) locale = getenv("LC_CTYPE");
    if (!locale || !*locale) locale = getenv("LANG");
    if (!locale || !*locale) locale = "C";
    if (xkb_compose_table *table =
            xk_->compose_table_new_from_locale(xkb_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS)) {
        compose_ = xk_->compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
        xk_->compose_table_unref(table);
    }
}

// What the first paint can do without: the keymap and the cursor theme.
// They are made at the first wait after every mapped window has its first
// picture on the compositor, so neither the first paint nor a launch by a
// letter (which compiles the keymap for itself) waits on the other.
void WaylandBackend::finishSetUp() {
    for (auto &[id, w] : windows_)
        if (w.waiting) return;
    setUpFinished_ = true;
    compileKeymap();
    if (cursorPending_) showCursor();
}

unsigned WaylandBackend::mods() const {
    if (!state_) return 0;
    unsigned m = 0;
    auto on = [&](const char *name) {
        return xk_->state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    if (on(XKB_MOD_NAME_SHIFT)) m |= ModShift;
    if (on(XKB_MOD_NAME_CTRL)) m |= ModCtrl;
    if (on(XKB_MOD_NAME_ALT)) m |= ModAlt;
    return m;
}

void WaylandBackend::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                               uint32_t group) {
    mods_[0] = depressed, mods_[1] = latched, mods_[2] = locked, mods_[3] = group;
    if (state_) xk_->state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

// The focus moving into our own menu is not the window losing it: the
// menu holds the keyboard for its window while it is open.
void WaylandBackend::keyboardEnter(wl_surface *surface, uint32_t serial) {
    NativeWindow *w = bySurface(surface);
    if (!w) return;
    keyboardWindow_ = w->id;
    if (!serial_) serial_ = serial, serialWindow_ = w->id;
    if (w->role == Role::Menu || w->id == reportedFocus_) return;
    if (reportedFocus_) events_.push(EventKind::FocusOut, reportedFocus_);
    reportedFocus_ = w->id;
    events_.push(EventKind::FocusIn, w->id);
    toplevelState(*w, true);
}

void WaylandBackend::keyboardLeave(wl_surface *surface) {
    repeatCode_ = 0;
    NativeWindow *w = bySurface(surface);
    if (!w) return;
    if (keyboardWindow_ == w->id) keyboardWindow_ = 0;
    for (auto &[id, c] : windows_)
        if (c.popup) return;
    if (w->id == reportedFocus_) {
        events_.push(EventKind::FocusOut, w->id);
        reportedFocus_ = 0;
    }
}

void WaylandBackend::key(uint32_t serial, uint32_t code, bool down) {
    compileKeymap();
    if (!state_) return;
    // A grab or a move must come from a press: a release's serial is refused.
    if (down) serial_ = serial, serialWindow_ = keyboardWindow_;
    xkb_keycode_t kc = code + 8;
    Event e;
    e.mods = mods();
    xkb_keysym_t sym = xk_->state_key_get_one_sym(state_, kc);
    e.vk = vkForKeysym(sym);
    if (!e.vk) {
        // A shifted symbol without a code of its own ('!') is its key's ('1').
        const xkb_keysym_t *syms = nullptr;
        xkb_layout_index_t layout = xk_->state_key_get_layout(state_, kc);
        if (xk_->keymap_key_get_syms_by_level(keymap_, kc, layout, 0, &syms) > 0)
            e.vk = vkForKeysym(syms[0]);
    }
    char text[16] = {};
    int n = 0;
    if (down) startCompose(sym);
    if (down && compose_ && xk_->compose_state_feed(compose_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xk_->compose_state_get_status(compose_)) {
        case XKB_COMPOSE_COMPOSING: return;  // a dead key: it types nothing yet
        case XKB_COMPOSE_CANCELLED: xk_->compose_state_reset(compose_); return;
        case XKB_COMPOSE_COMPOSED:
            n = xk_->compose_state_get_utf8(compose_, text, sizeof text);
            xk_->compose_state_reset(compose_);
            break;
        case XKB_COMPOSE_NOTHING: break;
        }
    }
    if (down && !(e.mods & (ModCtrl | ModAlt))) {
        if (!n) n = xk_->state_key_get_utf8(state_, kc, text, sizeof text);
        // Return, Tab, Escape and the like type no text.
        bool printable = n > 0 && (size_t)n < sizeof e.text;
        for (int i = 0; i < n; i++)
            if ((unsigned char)text[i] < 0x20 || text[i] == 0x7F) printable = false;
        if (printable) memcpy(e.text, text, (size_t)n);
    }
    // A key the layer has no code for still counts when it types text; its
    // release goes with its press, whatever the keymap did since.
    if (code >= keysDown_.size()) return;
    if (down) {
        if (!e.vk && !e.text[0]) return;
        keysDown_.set(code);
    } else {
        if (!keysDown_.test(code)) return;
        keysDown_.reset(code);
    }
    events_.push(down ? EventKind::KeyDown : EventKind::KeyUp, keyboardWindow_, &e);
    if (down && repeatInterval_ > 0 && xk_->keymap_key_repeats(keymap_, kc)) {
        repeatCode_ = code;
        repeatEvent_ = e;
        nextRepeat_ = now() + (uint32_t)repeatDelay_;
    } else if (!down && code == repeatCode_) {
        repeatCode_ = 0;
    }
}

// The repeat is timed in whole milliseconds, so a rate above a thousand a
// second repeats a thousand times a second: an interval of none would
// repeat without end.  A delay is at most ten seconds, so the time of the
// first repeat cannot wrap round.
void WaylandBackend::repeatInfo(int32_t rate, int32_t delay) {
    repeatInterval_ = rate <= 0 ? 0 : rate >= 1000 ? 1 : 1000 / rate;
    repeatDelay_ = std::clamp(delay, 0, kMaxRepeatDelay);
}

bool WaylandBackend::repeatDue() {
    return repeatCode_ && (int32_t)(now() - nextRepeat_) >= 0;
}

// A key held down repeats as presses alone, as the program expects.
// Before each repeat, what the compositor sent meanwhile is read: the
// key's release may be in it, and however fast the repeats come, a
// release, another key or the compositor hanging up is never kept waiting
// behind them.
void WaylandBackend::repeat() {
    if (!repeatDue()) return;
    dispatch(0);
    if (!repeatDue()) return;
    events_.push(EventKind::KeyDown, keyboardWindow_, &repeatEvent_);
    nextRepeat_ += (uint32_t)repeatInterval_;
    if ((int32_t)(now() - nextRepeat_) > 0) nextRepeat_ = now();
}

void WaylandBackend::pointerEnter(wl_surface *surface, uint32_t serial, wl_fixed_t x, wl_fixed_t y) {
    NativeWindow *w = bySurface(surface);
    if (!w) {
        // Not ours: what the pointer does there goes to none of our windows.
        pointerWindow_ = 0;
        return;
    }
    pointerWindow_ = w->id;
    enterSerial_ = serial;
    pointerX_ = toPixels(x), pointerY_ = toPixels(y);
    if (setUpFinished_) showCursor();
    else cursorPending_ = true;
    pushPointer(EventKind::Motion, 0);
}

void WaylandBackend::pointerLeave(wl_surface *surface) {
    NativeWindow *w = bySurface(surface);
    if (w && w->id == pointerWindow_) pointerWindow_ = 0;
}

void WaylandBackend::pointerMotion(wl_fixed_t x, wl_fixed_t y) {
    pointerX_ = toPixels(x), pointerY_ = toPixels(y);
    events_.dropLastMotion(pointerWindow_);
    pushPointer(EventKind::Motion, 0);
}

void WaylandBackend::pointerButton(uint32_t serial, uint32_t button, bool down) {
    unsigned b = button == BTN_LEFT ? 1 : button == BTN_MIDDLE ? 2 : button == BTN_RIGHT ? 3 : 0;
    if (!b) return;
    if (down) serial_ = serial, serialWindow_ = pointerWindow_;
    pushPointer(down ? EventKind::ButtonDown : EventKind::ButtonUp, b);
}

// A frame ends what the pointer did at one moment: the wheel's turn in it
// is one event, by its notches where the wheel has them, else by its
// smooth steps (15 of the compositor's units a notch, as a wheel's click
// is told), down being positive on Wayland and up to the layer.
void WaylandBackend::pointerFrame() {
    int delta = wheelNotches_ ? -wheelNotches_ * 120 : (int)(-wheelSmooth_ * 120 / 15);
    wheelNotches_ = 0, wheelSmooth_ = 0;
    if (delta) pushPointer(EventKind::Wheel, 0, delta);
}

void WaylandBackend::pushPointer(EventKind kind, unsigned button, int delta) {
    NativeWindow *w = find(pointerWindow_);
    if (!w) return;
    Event e;
    e.x = pointerX_, e.y = pointerY_;
    e.rootX = w->x + pointerX_, e.rootY = w->y + pointerY_;
    e.button = button;
    e.delta = delta;
    e.mods = mods();
    events_.push(kind, w->id, &e);
}

void WaylandBackend::setCursor(NativeId id, Cursor cursor) {
    NativeWindow *w = find(id);
    if (!w || w->cursor == cursor) return;
    w->cursor = cursor;
    if (id == pointerWindow_) showCursor();
}

// The cursor theme is loaded when the pointer first comes in, not at
// start-up; the library's own cursors stand in for a missing theme.
void WaylandBackend::showCursor() {
    cursorPending_ = false;
    NativeWindow *w = find(pointerWindow_);
    if (!w || !pointer_) return;
    if (!cursorTheme_) {
        if (!cursorLib_ && !(cursorLib_ = openCursorLibrary())) return;
        const char *size = getenv("XCURSOR_SIZE");
        int px = size && atoi(size) > 0 ? atoi(size) : 24;
        cursorTheme_ = cursorLib_->theme_load(getenv("XCURSOR_THEME"), px * wholeScale_, shm_);
        if (!cursorTheme_) return;
        cursorSurface_ = wl_compositor_create_surface(compositor_);
    }
    wl_cursor *c = cursorLib_->theme_get_cursor(cursorTheme_, kCursorNames[(int)w->cursor]);
    if (!c) c = cursorLib_->theme_get_cursor(cursorTheme_, kCursorNames[0]);
    if (!c || !c->image_count) return;
    wl_cursor_image *image = c->images[0];
    wl_buffer *buffer = cursorLib_->image_get_buffer(image);
    if (!buffer) return;
    wl_surface_set_buffer_scale(cursorSurface_, wholeScale_);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, (int32_t)image->width, (int32_t)image->height);
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_,
                          (int32_t)image->hotspot_x / wholeScale_,
                          (int32_t)image->hotspot_y / wholeScale_);
    wl_display_flush(dpy_);
}

// The compositor is gone: nothing of the program can go on.
void WaylandBackend::fail() {
    fprintf(stderr, "%s: lost the connection to the Wayland compositor\n",
            program_invocation_short_name);
    fflush(stderr);
    _exit(1);
}

// Reads what the compositor sent within timeoutMs and runs its listeners;
// true when the wake file's input ended the wait first.
bool WaylandBackend::dispatch(int timeoutMs) {
    while (wl_display_prepare_read(dpy_) != 0)
        if (wl_display_dispatch_pending(dpy_) < 0) fail();
    if (wl_display_flush(dpy_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(dpy_);
        fail();
    }
    pollfd fds[2] = {{wl_display_get_fd(dpy_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    nfds_t count = wakeFd_ >= 0 ? 2 : 1;
    int n;
    while ((n = poll(fds, count, timeoutMs)) < 0 && errno == EINTR) {}
    if (n > 0 && fds[0].revents) {
        if (wl_display_read_events(dpy_) < 0) fail();
    } else {
        wl_display_cancel_read(dpy_);
    }
    if (wl_display_dispatch_pending(dpy_) < 0) fail();
    return count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
}

bool WaylandBackend::nextEvent(Event &event, int timeoutMs) {
    auto gather = [this] {
        if (wl_display_dispatch_pending(dpy_) < 0) fail();
        repeat();
    };
    return events_.next(event, timeoutMs, gather, [this](int left) {
        if (left != 0 && !setUpFinished_) {
            finishSetUp();
            if (setUpFinished_) return false;
        }
        if (repeatCode_) {
            int untilRepeat = std::max(0, (int)(int32_t)(nextRepeat_ - now()));
            left = left < 0 ? untilRepeat : std::min(left, untilRepeat);
        }
        return dispatch(left);
    });
}

}  // namespace display::wayland
