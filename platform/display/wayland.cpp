// The Wayland backend: each native window is a wl_surface of our own
// pixels, a toplevel without the compositor's decorations (the layer draws
// its own frame) or, for a menu, a popup placed exactly where the layer
// put it.  The compositor places toplevels; the layer is told the first
// output's size as the screen and the outputs' largest scale as the DPI.
#include "wayland_backend.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "viewporter-client.h"
#include "xdg-activation-v1-client.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace display::wayland {

namespace {

template <typename T>
T *bind(wl_registry *registry, uint32_t name, const wl_interface *interface, uint32_t version,
        uint32_t wanted) {
    return (T *)wl_registry_bind(registry, name, interface, version < wanted ? version : wanted);
}

const wl_registry_listener kRegistry = {
    [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
        ((WaylandBackend *)data)->global(registry, name, interface, version);
    },
    [](void *data, wl_registry *, uint32_t name) { ((WaylandBackend *)data)->globalRemoved(name); },
};

const wl_output_listener kOutput = {
    [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *,
       const char *, int32_t transform) { ((Output *)data)->turned = transform % 2 == 1; },
    [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
        int w = sideOrNone(width), h = sideOrNone(height);
        if (!(flags & WL_OUTPUT_MODE_CURRENT) || !w || !h) return;
        ((Output *)data)->modeW = w;
        ((Output *)data)->modeH = h;
    },
    [](void *, wl_output *) {},
    [](void *data, wl_output *, int32_t scale) {
        ((Output *)data)->scale = std::clamp(scale, 1, kMaxScale);
    },
    nullptr,  // name and description: bound at version 2, never sent
    nullptr,
};

const zxdg_output_v1_listener kXdgOutput = {
    [](void *, zxdg_output_v1 *, int32_t, int32_t) {},
    [](void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
        int w = sideOrNone(width), h = sideOrNone(height);
        if (!w || !h) return;
        ((Output *)data)->logicalW = w;
        ((Output *)data)->logicalH = h;
    },
    [](void *, zxdg_output_v1 *) {},
    nullptr,  // name and description: bound at version 1, never sent
    nullptr,
};

const wl_callback_listener kOutputsAnswered = {
    [](void *data, wl_callback *, uint32_t) { ((WaylandBackend *)data)->outputsAnswered(); },
};

const xdg_wm_base_listener kWmBase = {
    [](void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// A window's listeners are given the window; its surface knows the backend.
WaylandBackend *backendOf(NativeWindow *w) {
    return (WaylandBackend *)wl_proxy_get_user_data((wl_proxy *)w->surface);
}

const xdg_surface_listener kXdgSurface = {
    [](void *data, xdg_surface *, uint32_t serial) {
        auto *w = (NativeWindow *)data;
        backendOf(w)->configured(*w, serial);
    },
};

const xdg_toplevel_listener kToplevel = {
    [](void *data, xdg_toplevel *, int32_t, int32_t, wl_array *states) {
        auto *w = (NativeWindow *)data;
        bool activated = false;
        const auto *s = (const uint32_t *)states->data;
        for (size_t i = 0; i < states->size / sizeof *s; i++)
            if (s[i] == XDG_TOPLEVEL_STATE_ACTIVATED) activated = true;
        backendOf(w)->toplevelState(*w, activated);
    },
    [](void *data, xdg_toplevel *) {
        auto *w = (NativeWindow *)data;
        backendOf(w)->closeRequested(*w);
    },
    [](void *, xdg_toplevel *, int32_t, int32_t) {},  // bounds: the program sizes its windows
    [](void *data, xdg_toplevel *, wl_array *capabilities) {
        backendOf((NativeWindow *)data)->toplevelCapabilities(capabilities);
    },
};

const xdg_popup_listener kPopup = {
    [](void *, xdg_popup *, int32_t, int32_t, int32_t, int32_t) {},
    [](void *data, xdg_popup *) {
        auto *w = (NativeWindow *)data;
        backendOf(w)->popupDone(*w);
    },
    nullptr,  // repositioned: sent only after a reposition, which is never asked
};

const wl_buffer_listener kBuffer = {
    [](void *data, wl_buffer *) {
        auto *b = (Buffer *)data;
        b->busy = false;
        b->backend->released(*b);
    },
};

}  // namespace

Output::~Output() {
    if (xdg) zxdg_output_v1_destroy(xdg);
    wl_proxy_destroy((wl_proxy *)output);
}

Buffer::~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (data) munmap(data, bytes);
}

WaylandBackend::~WaylandBackend() {
    while (!windows_.empty()) destroy(windows_.begin()->first);
    for (auto &[offer, text] : offers_) wl_data_offer_destroy(offer);
    if (source_) wl_data_source_destroy(source_);
    if (keymapFd_ >= 0) close(keymapFd_);
    if (compose_) xk_->compose_state_unref(compose_);
    if (state_) xk_->state_unref(state_);
    if (keymap_) xk_->keymap_unref(keymap_);
    if (xkb_) xk_->context_unref(xkb_);
    if (cursorTheme_) cursorLib_->theme_destroy(cursorTheme_);
    outputs_.clear();
    // The connection goes next: only our side of each object is let go.
    void *proxies[] = {outputsAsked_, cursorSurface_, keyboard_, pointer_, dataDevice_,
                       dataManager_, viewporter_, activation_, decorations_, wmBase_,
                       outputManager_, seat_, shm_, compositor_, registry_};
    for (void *p : proxies)
        if (p) wl_proxy_destroy((wl_proxy *)p);
    wl_display_disconnect(dpy_);
}

void WaylandBackend::global(wl_registry *registry, uint32_t name, const char *interface,
                            uint32_t version) {
    std::string i = interface;
    if (i == "wl_compositor") {
        compositor_ = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (i == "wl_shm") {
        shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (i == "wl_seat" && !seat_) {
        seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        seatName_ = name;
        if (listed_) watchSeat();  // a seat that came after the start
    } else if (i == "wl_output") {
        auto o = std::make_unique<Output>();
        o->name = name;
        o->output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(o->output, &kOutput, o.get());
        outputs_.push_back(std::move(o));
    } else if (i == "zxdg_output_manager_v1") {
        outputManager_ = bind<zxdg_output_manager_v1>(registry, name,
                                                      &zxdg_output_manager_v1_interface, version, 1);
    } else if (i == "xdg_wm_base") {
        wmBase_ = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 5);
        xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
    } else if (i == "zxdg_decoration_manager_v1") {
        decorations_ = bind<zxdg_decoration_manager_v1>(registry, name,
                                                        &zxdg_decoration_manager_v1_interface,
                                                        version, 1);
    } else if (i == "xdg_activation_v1") {
        activation_ = bind<xdg_activation_v1>(registry, name, &xdg_activation_v1_interface, version, 1);
    } else if (i == "wp_viewporter") {
        viewporter_ = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (i == "wl_data_device_manager") {
        dataManager_ = bind<wl_data_device_manager>(registry, name,
                                                    &wl_data_device_manager_interface, version, 3);
    }
}

// An output unplugged goes from the list (the scale chosen at the start
// stays: the DPI is the process's); the seat that goes takes its keyboard,
// its pointer and its clipboard along.
void WaylandBackend::globalRemoved(uint32_t name) {
    std::erase_if(outputs_, [name](const std::unique_ptr<Output> &o) { return o->name == name; });
    if (seat_ && name == seatName_) dropSeat();
}

// One round trip, for the globals.  What they say at once (the outputs'
// sizes and scales, the seat's devices) is asked for here and waited for
// only when the DPI or the screen is first wanted: the compositor answers
// while the program reads its profile.
bool WaylandBackend::setUp(std::string &why) {
    registry_ = wl_display_get_registry(dpy_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    if (wl_display_roundtrip(dpy_) < 0) {
        why = "the Wayland compositor closed the connection";
        return false;
    }
    if (!compositor_ || !shm_ || !wmBase_) {
        why = "the Wayland compositor has no xdg_wm_base, wl_compositor or wl_shm";
        return false;
    }
    listed_ = true;
    if (seat_) watchSeat();
    if (outputManager_)
        for (auto &o : outputs_) {
            o->xdg = zxdg_output_manager_v1_get_xdg_output(outputManager_, o->output);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutput, o.get());
        }
    outputsAsked_ = wl_display_sync(dpy_);
    wl_callback_add_listener(outputsAsked_, &kOutputsAnswered, this);
    wl_display_flush(dpy_);
    // A launcher hands its token down in XDG_ACTIVATION_TOKEN; one that
    // knows only X's startup notification gives its id, which Wayland
    // compositors take as a token too.
    for (const char *name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        if (const char *token = getenv(name); token && *token) activationToken_ = token;
        // The token is ours alone: a program we start must not use it.
        unsetenv(name);
    }
    return true;
}

void WaylandBackend::outputsAnswered() {
    wl_callback_destroy(outputsAsked_);
    outputsAsked_ = nullptr;
}

// A connection that fails on the way leaves the outputs it has heard of.
void WaylandBackend::learnOutputs() {
    if (scaleChosen_) return;
    while (outputsAsked_ && wl_display_dispatch(dpy_) >= 0) {}
    scaleChosen_ = true;
    chooseScale();
}

// The DPI is fixed for the life of the process, so the scale is chosen
// once.  An output scaled by 1.5 says 2 in wl_output but shows 1.5 of its
// pixels to each of the compositor's, and a picture drawn at 144 DPI then
// goes to the screen pixel for pixel, where one at 192 would be shrunk and
// blurred; a fraction needs the viewporter to say the picture's size.
// With outputs of several scales the largest wins: the window may open on
// any of them, and a picture shrunk for a lesser one stays sharp where one
// enlarged for a greater would not.  The screen is the first output, on
// our scale.
void WaylandBackend::chooseScale() {
    scale120_ = 120;
    for (auto &o : outputs_) {
        int scale = o->scale * 120, modeW = o->turned ? o->modeH : o->modeW;
        if (viewporter_ && o->logicalW > 0 && modeW > 0) {
            int fraction = (modeW * 120 + o->logicalW / 2) / o->logicalW;
            if (fraction >= 120 && fraction <= scale) scale = fraction;
        }
        scale120_ = std::max(scale120_, scale);
    }
    wholeScale_ = (scale120_ + 119) / 120;
    if (outputs_.empty() || outputs_[0]->modeW <= 0) return;
    const Output &first = *outputs_[0];
    int logicalW = first.logicalW, logicalH = first.logicalH;
    if (logicalW <= 0 || logicalH <= 0) {
        logicalW = (first.turned ? first.modeH : first.modeW) / first.scale;
        logicalH = (first.turned ? first.modeW : first.modeH) / first.scale;
    }
    // A mode smaller than its own scale says a side of no pixels: a screen
    // is at least one pixel each way, or placing a window divides by none.
    screenW_ = std::max(1, logicalW * scale120_ / 120), screenH_ = std::max(1, logicalH * scale120_ / 120);
}

NativeWindow *WaylandBackend::find(NativeId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

NativeWindow *WaylandBackend::bySurface(wl_surface *surface) {
    if (!surface || wl_proxy_get_user_data((wl_proxy *)surface) != this) return nullptr;
    for (auto &[id, w] : windows_)
        if (w.surface == surface) return &w;
    return nullptr;
}

NativeId WaylandBackend::create(int x, int y, int w, int h, const std::string &title) {
    learnOutputs();
    NativeId id = next_++;
    NativeWindow &nw = windows_[id];
    nw.id = id;
    nw.x = x, nw.y = y, nw.w = w < 1 ? 1 : w, nw.h = h < 1 ? 1 : h;
    nw.title = kernel::utf8Sanitise(title);
    nw.surface = wl_compositor_create_surface(compositor_);
    wl_proxy_set_user_data((wl_proxy *)nw.surface, this);
    if (scale120_ > 120 && viewporter_)
        nw.viewport = wp_viewporter_get_viewport(viewporter_, nw.surface);
    return id;
}

void WaylandBackend::destroy(NativeId id) {
    NativeWindow *w = find(id);
    if (!w) return;
    dropRole(*w);
    if (w->viewport) wp_viewport_destroy(w->viewport);
    wl_surface_destroy(w->surface);
    w->buffers.clear();
    if (keyboardWindow_ == id) keyboardWindow_ = 0;
    if (reportedFocus_ == id) reportedFocus_ = 0;
    if (pointerWindow_ == id) pointerWindow_ = 0;
    if (serialWindow_ == id) serialWindow_ = 0;
    windows_.erase(id);
    events_.removeIf([id](const Event &e) { return e.window == id; });
    wl_display_flush(dpy_);
}

void WaylandBackend::setRole(NativeId id, Role role, NativeId owner) {
    NativeWindow *w = find(id);
    if (!w) return;
    w->role = role;
    w->owner = owner;
}

// The toplevel's size is its own: the same minimum and maximum, so that a
// tiling compositor floats it at that size instead of tiling it.
void WaylandBackend::setSizeLimits(NativeWindow &w) {
    if (!w.toplevel) return;
    int lw = toLogical(w.w), lh = toLogical(w.h);
    xdg_toplevel_set_min_size(w.toplevel, lw, lh);
    xdg_toplevel_set_max_size(w.toplevel, lw, lh);
}

// On a scaled output the pixels are the output's: the surface shows them
// at the compositor's size.
void WaylandBackend::setViewport(NativeWindow &w) {
    if (w.viewport) {
        wp_viewport_set_destination(w.viewport, toLogical(w.w), toLogical(w.h));
    } else if (wholeScale_ > 1 && w.w % wholeScale_ == 0 && w.h % wholeScale_ == 0) {
        wl_surface_set_buffer_scale(w.surface, wholeScale_);
    }
}

void WaylandBackend::makeRole(NativeWindow &w) {
    w.configured = false;
    w.xdg = xdg_wm_base_get_xdg_surface(wmBase_, w.surface);
    xdg_surface_add_listener(w.xdg, &kXdgSurface, &w);
    if (w.role != Role::Menu || !makePopup(w)) {
        w.toplevel = xdg_surface_get_toplevel(w.xdg);
        xdg_toplevel_add_listener(w.toplevel, &kToplevel, &w);
        xdg_toplevel_set_title(w.toplevel, w.title.c_str());
        xdg_toplevel_set_app_id(w.toplevel, "forkopen");
        NativeWindow *o = w.role == Role::Owned ? find(w.owner) : nullptr;
        if (o && o->toplevel) xdg_toplevel_set_parent(w.toplevel, o->toplevel);
        setSizeLimits(w);
        // The frame and caption are ours: the compositor draws none.
        if (decorations_) {
            w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations_,
                                                                              w.toplevel);
            zxdg_toplevel_decoration_v1_set_mode(w.decoration,
                                                 ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        }
    }
    setViewport(w);
    wl_surface_commit(w.surface);
}

// A menu opens from the window the user just pressed on (or typed into),
// at the place the layer gave it against that window's own coordinates,
// and takes the pointer and keyboard until it closes.  False when there
// is no window to open it from.
bool WaylandBackend::makePopup(NativeWindow &w) {
    NativeWindow *p = find(serialWindow_);
    if (!p || !p->toplevel) p = find(keyboardWindow_);
    if (!p || !p->toplevel) {
        p = nullptr;
        for (auto &[id, c] : windows_)
            if (c.toplevel) p = &c;
    }
    if (!p) return false;
    w.parent = p->id;
    xdg_positioner *pos = xdg_wm_base_create_positioner(wmBase_);
    xdg_positioner_set_size(pos, toLogical(w.w), toLogical(w.h));
    xdg_positioner_set_anchor_rect(pos, (w.x - p->x) * 120 / scale120_,
                                   (w.y - p->y) * 120 / scale120_, 1, 1);
    xdg_positioner_set_anchor(pos, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(pos, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    w.popup = xdg_surface_get_popup(w.xdg, p->xdg, pos);
    xdg_positioner_destroy(pos);
    xdg_popup_add_listener(w.popup, &kPopup, &w);
    if (seat_ && serial_) xdg_popup_grab(w.popup, seat_, serial_);
    return true;
}

// A chooser started from a launcher comes with the launcher's token: the
// compositor gives the focus to the first window shown with it.
void WaylandBackend::activateFromLauncher(NativeWindow &w) {
    if (!activation_ || activationToken_.empty()) return;
    xdg_activation_v1_activate(activation_, activationToken_.c_str(), w.surface);
    activationToken_.clear();
}

void WaylandBackend::dropRole(NativeWindow &w) {
    // A popup goes before the window it opened from.
    for (auto &[id, c] : windows_)
        if (c.popup && c.parent == w.id) dropRole(c);
    if (w.decoration) zxdg_toplevel_decoration_v1_destroy(w.decoration);
    if (w.popup) xdg_popup_destroy(w.popup);
    if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
    if (w.xdg) xdg_surface_destroy(w.xdg);
    w.decoration = nullptr, w.popup = nullptr, w.toplevel = nullptr, w.xdg = nullptr;
    w.configured = false;
    // Without a role the surface must hold no buffer.
    wl_surface_attach(w.surface, nullptr, 0, 0);
    wl_surface_commit(w.surface);
}

void WaylandBackend::configured(NativeWindow &w, uint32_t serial) {
    xdg_surface_ack_configure(w.xdg, serial);
    if (w.configured) return;
    w.configured = true;
    if (Buffer *b = w.waiting) {
        w.waiting = nullptr;
        commit(w, b, {0, 0, b->width, b->height});
    } else {
        events_.push(EventKind::Expose, w.id);
    }
    if (w.toplevel) activateFromLauncher(w);
}

void WaylandBackend::toplevelState(NativeWindow &w, bool activated) {
    // The compositor tells no client that it minimized it; a window shown
    // active again is one the user brought back.
    if (activated && w.iconic) {
        w.iconic = false;
        events_.push(EventKind::Restored, w.id);
    }
}

// Sent before a toplevel's first configure, from version 5 on.
void WaylandBackend::toplevelCapabilities(wl_array *capabilities) {
    minimizes_ = false;
    for (auto *c = (uint32_t *)capabilities->data;
         (const char *)c < (const char *)capabilities->data + capabilities->size; c++)
        if (*c == XDG_TOPLEVEL_WM_CAPABILITIES_MINIMIZE) minimizes_ = true;
}

void WaylandBackend::closeRequested(NativeWindow &w) {
    events_.push(EventKind::CloseRequest, w.id);
}

// The compositor closed the menu (a click on another client): to the
// layer that is a click outside the menu, which closes it.
void WaylandBackend::popupDone(NativeWindow &w) {
    Event e;
    e.button = 1;
    e.x = e.y = e.rootX = e.rootY = -32768;
    events_.push(EventKind::ButtonDown, w.id, &e);
    events_.push(EventKind::ButtonUp, w.id, &e);
}

// Maps the window: its role goes to the compositor, which answers with a
// configure; the first picture waits for that.  The focus is the
// compositor's to give, and it gives it to a new toplevel.
void WaylandBackend::map(NativeId id, bool iconic) {
    NativeWindow *w = find(id);
    if (!w) return;
    if (!w->mapped()) makeRole(*w);
    if (iconic && w->toplevel) {
        xdg_toplevel_set_minimized(w->toplevel);
        w->iconic = true;
    } else {
        w->iconic = false;
    }
    wl_display_flush(dpy_);
}

void WaylandBackend::unmap(NativeId id) {
    NativeWindow *w = find(id);
    if (!w || !w->mapped()) return;
    dropRole(*w);
    w->waiting = nullptr;
    wl_display_flush(dpy_);
}

void WaylandBackend::iconify(NativeId id) {
    NativeWindow *w = find(id);
    if (!w || !w->toplevel) return;
    w->iconic = true;
    xdg_toplevel_set_minimized(w->toplevel);
    wl_display_flush(dpy_);
}

// Only the size is the client's to change; the new limits go with the
// next picture, which has the new size.
void WaylandBackend::move(NativeId id, int x, int y, int width, int height) {
    NativeWindow *w = find(id);
    if (!w) return;
    w->x = x, w->y = y;
    width = width < 1 ? 1 : width, height = height < 1 ? 1 : height;
    if (width == w->w && height == w->h) return;
    w->w = width, w->h = height;
    setSizeLimits(*w);
    setViewport(*w);
}

// The compositor moves a toplevel itself, from the press that is going on.
bool WaylandBackend::dragMove(NativeId id) {
    NativeWindow *w = find(id);
    if (!w || !w->toplevel || !seat_ || !serial_) return false;
    xdg_toplevel_move(w->toplevel, seat_, serial_);
    wl_display_flush(dpy_);
    return true;
}

void WaylandBackend::setTitle(NativeId id, const std::string &title) {
    NativeWindow *w = find(id);
    if (!w) return;
    w->title = kernel::utf8Sanitise(title);
    if (w->toplevel) xdg_toplevel_set_title(w->toplevel, w->title.c_str());
}

// A buffer of the size that the compositor does not hold, made when all
// are held: a compositor may keep two at once, and a redraw never waits.
// Null when the window has all the buffers it may have and the compositor
// holds every one.
Buffer *WaylandBackend::freeBuffer(NativeWindow &w, int width, int height) {
    std::erase_if(w.buffers, [&](const std::unique_ptr<Buffer> &b) {
        return !b->busy && !b->lent && (b->width != width || b->height != height) &&
               b.get() != w.waiting;
    });
    for (auto &b : w.buffers)
        if (!b->busy && !b->lent && b->width == width && b->height == height) return b.get();
    if (w.buffers.size() >= kMaxBuffers) return nullptr;
    auto b = std::make_unique<Buffer>();
    b->backend = this, b->window = w.id;
    b->width = width, b->height = height;
    b->bytes = (size_t)width * (size_t)height * 4;
    int fd = memfd_create("forkopen", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, (off_t)b->bytes) < 0) {
        close(fd);
        return nullptr;
    }
    void *data = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->data = (uint32_t *)data;
    wl_shm_pool *pool = wl_shm_create_pool(shm_, fd, (int32_t)b->bytes);
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &kBuffer, b.get());
    w.buffers.push_back(std::move(b));
    return w.buffers.back().get();
}

void WaylandBackend::released(Buffer &b) {
    NativeWindow *w = find(b.window);
    if (!w || !w->starved) return;
    w->starved = false;
    events_.push(EventKind::Expose, w->id);
}

void WaylandBackend::commit(NativeWindow &w, Buffer *b, const Rect &damage) {
    wl_surface_attach(w.surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(w.surface, damage.x, damage.y, damage.w, damage.h);
    wl_surface_commit(w.surface);
    b->busy = true;
    wl_display_flush(dpy_);
}

// A window's first picture is drawn here, in a buffer the compositor will
// be shown, so that it goes on screen without a copy.  A buffer is lent
// one at a time: a new canvas, or a present of other pixels, ends the one
// before.
uint32_t *WaylandBackend::canvas(NativeId id, int width, int height) {
    NativeWindow *w = find(id);
    if (!w || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    for (auto &b : w->buffers) b->lent = false;
    Buffer *b = freeBuffer(*w, width, height);
    if (!b) return nullptr;
    b->lent = true;
    return b->data;
}

// The whole picture goes into a free buffer (a buffer the compositor
// released may be any frames old), unless it was drawn in the buffer lent
// for it, and the changed rectangle is what the compositor is told to
// look at again.  A picture larger than any output
// is none to show; one that finds every buffer held waits for the
// compositor to let one go, and is then asked for again, whole.
void WaylandBackend::present(NativeId id, const Pixels &p, const Rect &dirty) {
    NativeWindow *w = find(id);
    if (!w || !p.data || p.width <= 0 || p.height <= 0) return;
    if (p.width > kMaxSide || p.height > kMaxSide) return;
    Buffer *b = nullptr;
    for (auto &c : w->buffers) {
        if (c->lent && c->data == p.data && c->width == p.width && c->height == p.height) b = c.get();
        c->lent = false;
    }
    if (!b) {
        if (!(b = freeBuffer(*w, p.width, p.height))) {
            w->starved = true;
            return;
        }
        memcpy(b->data, p.data, b->bytes);
    }
    if (!w->configured) {
        // Until the compositor has answered the role, the picture waits.
        w->waiting = b;
        return;
    }
    commit(*w, b, dirty);
}

}  // namespace display::wayland
