// The fake compositor: one dispatcher serves every request of every
// object, since all it does is record a few and answer the roles; the
// shared memory is libwayland-server's own, so the buffers the client
// makes are real ones.
#include "fake_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// The protocols beyond the core, from the code the build generates.
extern "C" {
extern const wl_interface xdg_wm_base_interface;
extern const wl_interface zxdg_output_manager_v1_interface;
extern const wl_interface xdg_activation_v1_interface;
}

namespace fake {

namespace {

// Request and event numbers of the protocols beyond the core, in the
// order their descriptions list them.
enum : uint32_t {
    // Numbers start over for each interface, and requests and events count separately, so equal
    // values here do not clash. request() therefore compares the interface's name before it looks
    // at the opcode.
    kGetXdgSurface = 2,       // xdg_wm_base
    kGetToplevel = 1,         // xdg_surface
    kGetPopup = 2,
    kSurfaceConfigure = 0,    // xdg_surface event
    kToplevelConfigure = 0,   // xdg_toplevel events
    kToplevelClose = 1,
    kPopupConfigure = 0,      // xdg_popup event
    kGetXdgOutput = 1,        // zxdg_output_manager_v1
    kXdgOutputLogicalSize = 1,  // zxdg_output_v1 events
    kXdgOutputDone = 2,
    kActivated = 4,           // xdg_toplevel's state
    kGetActivationToken = 1,  // xdg_activation_v1
    kTokenSetSerial = 0,      // xdg_activation_token_v1
    kTokenSetAppId = 1,
    kTokenSetSurface = 2,
    kTokenCommit = 3,
    kTokenDone = 0,           // its event
};

// Declared ahead because make() installs dispatch() and dispatch() calls make() for new objects.
int dispatch(const void *, void *target, uint32_t opcode, const wl_message *message,
             wl_argument *args);

// A resource of ours: every request goes to the one dispatcher.
wl_resource *make(wl_client *client, const wl_interface *interface, int version, uint32_t id,
                  FakeCompositor *fc) {
    wl_resource *r = wl_resource_create(client, interface, version, id);
    if (!r) throw std::runtime_error("the fake compositor cannot make a resource");
    // The compositor is the resource's user data, with no destroy callback: a resource points at
    // it but does not own it.
    wl_resource_set_dispatcher(r, dispatch, nullptr, fc, nullptr);
    return r;
}

// Walks the signature and the arguments side by side. For "no", the 'n' at argument 0 is made into
// a resource and the 'o' at argument 1 is only stepped over, so request() finds the existing
// object in args[1].
int dispatch(const void *, void *target, uint32_t opcode, const wl_message *message,
             wl_argument *args) {
    auto *r = (wl_resource *)target;
    auto *fc = (FakeCompositor *)wl_resource_get_user_data(r);
    // Each new object of the request becomes a resource of its interface.
    wl_resource *created = nullptr;
    int arg = 0;
    for (const char *c = message->signature; *c; c++) {
        // A digit states the version the message dates from and '?' marks the next argument as
        // nullable. Neither is an argument, so counting them would shift the index into types and
        // args.
        if (*c == '?' || (*c >= '0' && *c <= '9')) continue;
        if (*c == 'n' && message->types[arg])
            created = make(wl_resource_get_client(r), message->types[arg],
                           wl_resource_get_version(r), args[arg].n, fc);
        arg++;
    }
    // The request is recorded before the resource is destroyed, so request() can still compare the
    // pointer and clear what refers to it.
    fc->request(r, wl_resource_get_class(r), opcode, args, created);
    if (!strcmp(message->name, "destroy") || !strcmp(message->name, "release"))
        wl_resource_destroy(r);
    return 0;
}

// The bind data of one global. libwayland keeps only the raw pointer, so the constructor also
// stores the record in owned_ for as long as the compositor lives.
struct Global {
    FakeCompositor *fc;
    const wl_interface *interface;
    int version;
};

void bindGlobal(wl_client *client, void *data, uint32_t version, uint32_t id) {
    auto *g = (Global *)data;
    wl_resource *r = make(client, g->interface, (int)version, id, g->fc);
    g->fc->bound(r);
}

// Serves two uses: one record per client listens for new resources through created, and one per
// buffer listens for its end through gone. wl_container_of gets from the listener back to the
// record, so a record must not move once its listener is linked.
struct BufferWatch {
    wl_listener created, gone;
    FakeCompositor *fc;
};

// A real keymap, as a compositor of a US keyboard sends it.
std::string makeUsKeymap() {
    xkb_context *ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *map = ctx ? xkb_keymap_new_from_names(ctx, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                          : nullptr;
    char *text = map ? xkb_keymap_get_as_string(map, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    // The terminating NUL is counted in, so the size sent with the keymap covers it. It also makes
    // a successful result at least one byte long, which leaves an empty string to mean failure.
    std::string out = text ? std::string(text, strlen(text) + 1) : std::string();
    free(text);
    if (map) xkb_keymap_unref(map);
    if (ctx) xkb_context_unref(ctx);
    if (out.empty()) throw std::runtime_error("the fake compositor cannot make a keymap");
    return out;
}

// Compiled on first use and then shared by the later calls, since building a keymap is slow next
// to sending one.
const std::string &usKeymap() {
    static const std::string keymap = makeUsKeymap();
    return keymap;
}

// The count is cut to 32 bits and wraps after about 49 days, so two values may only be compared
// through their signed difference, as waitFor() does.
uint32_t millis() {
    using namespace std::chrono;
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Sets up the display and its globals but takes no client and starts no thread; listen() or
// connectPair() and then start() do that. The versions given are upper limits: a client may bind
// lower, hence the version checks before newer events.
FakeCompositor::FakeCompositor(Setup setup) : setup_(std::move(setup)) {
    display_ = wl_display_create();
    if (!display_ || wl_display_init_shm(display_) != 0)
        throw std::runtime_error("the fake compositor cannot start");
    auto global = [&](const wl_interface *interface, int version) {
        auto g = std::make_shared<Global>(Global{this, interface, version});
        owned_.push_back(g);
        return wl_global_create(display_, interface, version, g.get(), bindGlobal);
    };
    global(&wl_compositor_interface, 4);
    global(&xdg_wm_base_interface, 2);
    global(&wl_data_device_manager_interface, 3);
    global(&zxdg_output_manager_v1_interface, 1);
    global(&xdg_activation_v1_interface, 1);
    seatGlobal_ = global(&wl_seat_interface, 5);
    for (size_t i = 0; i < setup_.outputs.size(); i++)
        outputGlobals_.push_back(global(&wl_output_interface, 2));
}

// The thread is stopped and joined first, because the rest touches the display without the lock.
// Destroying the clients runs the listeners, which call forget() and bufferGone(), so it has to
// happen here while the maps and owned_ still exist.
FakeCompositor::~FakeCompositor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    if (thread_.joinable()) thread_.join();
    // Descriptors still in the list are closed here, so a test that closes one itself must also
    // take it out of receivedFds.
    for (int fd : receivedFds) ::close(fd);
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
}

namespace {

// The created listener hangs on the display and the gone listener on a client; a record has just
// one of them linked.
struct ClientWatch {
    wl_listener created, gone;
    FakeCompositor *fc;
};

void onClientCreated(wl_listener *l, void *data) {
    auto *w = wl_container_of(l, (ClientWatch *)nullptr, created);
    w->fc->watch((wl_client *)data);
}

void onResourceCreated(wl_listener *l, void *data) {
    auto *w = wl_container_of(l, (BufferWatch *)nullptr, created);
    auto *r = (wl_resource *)data;
    // The signal comes for resources of other interfaces too, and only buffers are counted.
    if (strcmp(wl_resource_get_class(r), "wl_buffer") != 0) return;
    // This record belongs to the buffer rather than to owned_: its own gone listener deletes it
    // when the buffer is destroyed.
    auto *gone = new BufferWatch{{}, {}, w->fc};
    gone->gone.notify = [](wl_listener *g, void *resource) {
        auto *bw = wl_container_of(g, (BufferWatch *)nullptr, gone);
        bw->fc->bufferGone((wl_resource *)resource);
        // Unlinked before the delete, or the signal's list would still point into freed memory.
        wl_list_remove(&g->link);
        delete bw;
    };
    wl_resource_add_destroy_listener(r, &gone->gone);
    w->fc->bufferMade(r);
}

}  // namespace

// The client's buffers are counted as it makes them, and its end forgets
// every resource it had.
void FakeCompositor::watch(wl_client *client) {
    // Reached from onClientCreated() for a socket client and straight from connectPair()
    // otherwise. It must run before the client's first request is dispatched, or buffers made
    // earlier would go uncounted.
    client_ = client;
    auto buffers = std::make_shared<BufferWatch>(BufferWatch{{}, {}, this});
    buffers->created.notify = onResourceCreated;
    wl_client_add_resource_created_listener(client, &buffers->created);
    auto end = std::make_shared<ClientWatch>(ClientWatch{{}, {}, this});
    end->gone.notify = [](wl_listener *l, void *) {
        auto *w = wl_container_of(l, (ClientWatch *)nullptr, gone);
        w->fc->forget();
    };
    wl_client_add_destroy_listener(client, &end->gone);
    owned_.push_back(buffers);
    owned_.push_back(end);
}

void FakeCompositor::forget() {
    // buffersAlive_ is not reset here, since each buffer's own destroy listener counts it down.
    // The counters and the token list also stay, so a test can read them after the client has
    // left.
    clientGone_ = true;
    surfaces_.clear();
    order_.clear();
    held_.clear();
    outputIndex_.clear();
    keyboard = pointer = dataDevice = cursorSurface = nullptr;
}

void FakeCompositor::listen(const std::string &runtimeDir, const std::string &name) {
    // libwayland places a socket with a plain name in this directory. The variable is set for the
    // whole process and replaces any earlier value.
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    if (wl_display_add_socket(display_, name.c_str()) != 0)
        throw std::runtime_error("the fake compositor cannot listen on " + name);
    auto w = std::make_shared<ClientWatch>(ClientWatch{{}, {}, this});
    w->created.notify = onClientCreated;
    wl_display_add_client_created_listener(display_, &w->created);
    owned_.push_back(w);
}

// The first end goes to the wl_client, which closes it; the returned end belongs to the caller.
int FakeCompositor::connectPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw std::runtime_error("the fake compositor has no socket pair");
    wl_client *client = wl_client_create(display_, fds[0]);
    if (!client) throw std::runtime_error("the fake compositor cannot take its client");
    watch(client);
    return fds[1];
}

// Once the thread runs, the state may only be touched under the lock, so the setup and the
// connection come before this call.
void FakeCompositor::start() { thread_ = std::thread([this] { serve(); }); }

// The lock is held while requests are dispatched, so request() and the listeners run under it. It
// is dropped for the poll, which is when a test's with() can get in.
void FakeCompositor::serve() {
    wl_event_loop *loop = wl_display_get_event_loop(display_);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            // A timeout of 0 handles what is ready and returns, so the lock is not held while
            // idle.
            wl_event_loop_dispatch(loop, 0);
            wl_display_flush_clients(display_);
        }
        pollfd fd{wl_event_loop_get_fd(loop), POLLIN, 0};
        // Client input ends the wait early; otherwise the 5 ms limit bounds how long the
        // destructor waits for stop_ to be noticed.
        poll(&fd, 1, 5);
    }
}

void FakeCompositor::flush() { wl_display_flush_clients(display_); }

// The condition is tried at least once, even with ms at 0. It runs inside with(), so it must not
// call with() or waitFor() itself: the mutex is not recursive.
bool FakeCompositor::waitFor(const std::function<bool(FakeCompositor &)> &cond, int ms) {
    uint32_t deadline = millis() + (uint32_t)ms;
    for (;;) {
        if (with(cond)) return true;
        // The signed difference survives a wrap: with a deadline of 5 and a clock at 0xFFFFFFFE it
        // is -7, so the wait goes on.
        if ((int32_t)(millis() - deadline) >= 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A surface whose toplevel was destroyed stays in order_ until the surface itself goes, so it is
// filtered out here. The pointers lead into the map and hold until their surface is erased, so
// they should not be kept past the lock without care.
std::vector<Surface *> FakeCompositor::toplevels() {
    std::vector<Surface *> out;
    for (wl_resource *r : order_)
        if (auto it = surfaces_.find(r); it != surfaces_.end() && it->second.toplevel)
            out.push_back(&it->second);
    return out;
}

Surface *FakeCompositor::surfaceOf(wl_resource *surface) {
    auto it = surfaces_.find(surface);
    return it == surfaces_.end() ? nullptr : &it->second;
}

void FakeCompositor::bufferMade(wl_resource *) { buffersAlive_++; }

std::vector<uint32_t> FakeCompositor::pixelsOf(wl_resource *buffer) {
    wl_shm_buffer *b = buffer ? wl_shm_buffer_get(buffer) : nullptr;
    // Null and buffers that are not shared memory both give an empty picture.
    if (!b) return {};
    wl_shm_buffer_begin_access(b);
    auto *data = (const uint32_t *)wl_shm_buffer_get_data(b);
    // Whole rows are copied, padding included: a stride of 64 bytes and a height of 2 give 16 * 2
    // = 32 values. A pixel's index is thus y * stride / 4 + x, not y * width + x.
    std::vector<uint32_t> out(data, data + (size_t)wl_shm_buffer_get_stride(b) / 4 * wl_shm_buffer_get_height(b));
    wl_shm_buffer_end_access(b);
    return out;
}

void FakeCompositor::bufferGone(wl_resource *buffer) {
    buffersAlive_--;
    // Taken out of held_ and of pending, so no later release or commit uses a destroyed resource.
    // buffersMade keeps its count, as it is a total over time.
    held_.erase(buffer);
    for (auto &[r, s] : surfaces_) {
        s.buffers.erase(buffer);
        if (s.pending == buffer) s.pending = nullptr;
    }
}

void FakeCompositor::bound(wl_resource *r) {
    std::string c = wl_resource_get_class(r);
    if (c == "wl_seat") {
        wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER);
        if (wl_resource_get_version(r) >= 2) wl_seat_send_name(r, "seat0");
    } else if (c == "wl_output") {
        // The globals were made in the order of the outputs; the bound
        // ones are told in the order they come.
        size_t i = 0;
        // Takes the place after the highest one in use. With two outputs the first bind gets 0 and
        // the second 1; a third would get 2 and is held at 1 by the next line.
        for (auto &[res, index] : outputIndex_) i = std::max(i, index + 1);
        i = std::min(i, setup_.outputs.size() - 1);
        outputIndex_[r] = i;
        const OutputInfo &o = setup_.outputs[i];
        wl_output_send_geometry(r, 0, 0, 300, 200, 0, "fake", "output", o.transform);
        wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, o.modeW, o.modeH, 60000);
        if (wl_resource_get_version(r) >= 2) {
            wl_output_send_scale(r, o.scale);
            wl_output_send_done(r);
        }
    }
}

void FakeCompositor::sendKeymap(wl_resource *kb) {
    std::string bytes = setup_.keymap.empty() ? usKeymap() : setup_.keymap;
    // A size in the setup replaces the true one in the event only; the bytes written stay the
    // same, so a test can state more or less than the file holds.
    uint32_t size = setup_.keymapSize ? setup_.keymapSize : (uint32_t)bytes.size();
    int fd = -1;
    if (setup_.keymapInPipe) {
        int p[2];
        // Non-blocking, with at most 4096 bytes written, so that filling the pipe cannot stall the
        // thread while it holds the lock.
        if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe");
        (void)!write(p[1], bytes.data(), std::min<size_t>(bytes.size(), 4096));
        ::close(p[1]);
        fd = p[0];
    } else {
        fd = memfd_create("fake-keymap", MFD_CLOEXEC);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size())
            throw std::runtime_error("the fake compositor cannot write its keymap");
    }
    // libwayland duplicates the descriptor when it queues the event, so ours can be closed right
    // after.
    wl_keyboard_send_keymap(kb, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    ::close(fd);
    if (wl_resource_get_version(kb) >= 4)
        wl_keyboard_send_repeat_info(kb, setup_.repeatRate, setup_.repeatDelay);
}

// Runs under the lock from dispatch(). Requests with no branch here are accepted and ignored. For
// a request that makes an object, created is its new resource; otherwise it is null.
void FakeCompositor::request(wl_resource *r, const char *interface, uint32_t opcode, void *data,
                             wl_resource *created) {
    auto *args = (wl_argument *)data;
    std::string i = interface;
    if (i == "wl_compositor" && opcode == 0) {
        surfaces_[created].resource = created;
    } else if (i == "wl_surface") {
        Surface *s = surfaceOf(r);
        if (!s) return;
        if (opcode == 0) {  // destroy
            std::erase(order_, r);
            surfaces_.erase(r);
        } else if (opcode == 1) {  // attach
            // Attaching null clears pending, and a commit without a pending buffer is skipped. The
            // surface then keeps its last size, and commits does not grow.
            s->pending = args[0].o ? (wl_resource *)args[0].o : nullptr;
        } else if (opcode == 6 && s->pending) {  // commit
            wl_resource *shown = s->pending;
            s->pending = nullptr;
            s->commits++;
            // insert() reports whether the buffer is new to the set, so showing two buffers in
            // turn for ten commits gives commits 10 and buffersMade 2.
            if (s->buffers.insert(shown).second) s->buffersMade++;
            if (wl_shm_buffer *b = wl_shm_buffer_get(shown))
                s->width = wl_shm_buffer_get_width(b), s->height = wl_shm_buffer_get_height(b);
            // Copied during the commit, before the client can learn of a release and draw over the
            // buffer.
            if (!s->firstBuffer) s->firstBuffer = shown, s->firstPicture = pixelsOf(shown);
            // The buffer shown before is let go, as a compositor does once
            // it has the new one, unless the test holds them all.
            if (!setup_.holdBuffers)
                for (wl_resource *b : std::set<wl_resource *>(held_))
                    if (b != shown && s->buffers.count(b)) {
                        wl_buffer_send_release(b);
                        held_.erase(b);
                    }
            held_.insert(shown);
            // keyboardEntered_ makes this happen once, so later commits do not move the focus a
            // test has set.
            if (s->toplevel && setup_.enterKeyboard && keyboard && !keyboardEntered_)
                keyboardEnter(r);
        }
    } else if (i == "wl_seat") {
        if (opcode == 0) pointer = created;
        if (opcode == 1) {
            keyboard = created;
            // Sent as soon as the keyboard exists, ahead of any enter or key event that depends on
            // it.
            sendKeymap(created);
        }
    } else if (i == "wl_keyboard" && opcode == 0) {
        keyboardsReleased++;
        // A keyboard released after a newer one was made must not clear the newer pointer.
        if (r == keyboard) keyboard = nullptr;
    } else if (i == "wl_pointer") {
        // A null surface hides the cursor; the last surface set stays on record.
        if (opcode == 0) cursorSurface = args[1].o ? (wl_resource *)args[1].o : cursorSurface;
        if (opcode == 1 && r == pointer) pointer = nullptr;
    } else if (i == "xdg_wm_base" && opcode == kGetXdgSurface) {
        if (Surface *s = surfaceOf((wl_resource *)args[1].o)) s->xdg = created;
    } else if (i == "xdg_surface") {
        Surface *s = nullptr;
        // The map is keyed by wl_surface, so the owner of an xdg_surface has to be searched for.
        for (auto &[res, sur] : surfaces_)
            if (sur.xdg == r) s = &sur;
        if (!s) return;
        if (opcode == 0) {
            s->xdg = nullptr;
        } else if (opcode == kGetToplevel) {
            s->toplevel = created;
            order_.push_back(s->resource);
            uint32_t activated = kActivated;
            // A size of 0 by 0 leaves the choice to the client. The states travel as raw bytes,
            // here those of a single 32-bit value.
            configure(*s, 0, 0, std::string((const char *)&activated, sizeof activated));
        } else if (opcode == kGetPopup) {
            wl_resource_post_event(created, kPopupConfigure, 0, 0, 100, 100);
            // The xdg_surface configure closes the sequence, so it follows the popup's own event.
            wl_resource_post_event(r, kSurfaceConfigure, serial_++);
        }
    } else if (i == "xdg_toplevel" && opcode == 0) {
        for (auto &[res, sur] : surfaces_)
            if (sur.toplevel == r) sur.toplevel = nullptr;
    } else if (i == "zxdg_output_manager_v1" && opcode == kGetXdgOutput) {
        auto it = outputIndex_.find((wl_resource *)args[1].o);
        if (it == outputIndex_.end()) return;
        const OutputInfo &o = setup_.outputs[it->second];
        int32_t w = o.logicalW, h = o.logicalH;
        // Without a logical size it is worked out from the mode: 1024 by 768 at scale 2 gives 512
        // by 384. A scale of 0 or less counts as 1, which avoids a division by zero.
        if (!w || !h) {
            int scale = o.scale > 0 ? o.scale : 1;
            w = o.modeW / scale, h = o.modeH / scale;
        }
        wl_resource_post_event(created, kXdgOutputLogicalSize, w, h);
        wl_resource_post_event(created, kXdgOutputDone);
    } else if (i == "wl_data_device_manager" && opcode == 1) {
        dataDevice = created;
    } else if (i == "wl_data_device" && opcode == 2 && r == dataDevice) {
        dataDevice = nullptr;
    } else if (i == "wl_data_offer" && opcode == 1) {
        // The descriptor is now the compositor's to close; the destructor does so.
        receivedFds.push_back(args[1].h);
    } else if (i == "xdg_activation_v1" && opcode == kGetActivationToken) {
        TokenRequest asked;
        asked.resource = created;
        tokens.push_back(asked);
    } else if (i == "xdg_activation_token_v1") {
        auto t = std::find_if(tokens.begin(), tokens.end(), [r](const TokenRequest &q) { return q.resource == r; });
        if (t == tokens.end()) return;
        if (opcode == kTokenSetSerial) t->serial = args[0].u;
        if (opcode == kTokenSetAppId) t->appId = args[0].s ? args[0].s : "";
        if (opcode == kTokenSetSurface) t->surface = (wl_resource *)args[0].o;
        if (opcode == kTokenCommit) {
            t->committed = true;
            if (!setup_.activationToken.empty())
                wl_resource_post_event(r, kTokenDone, setup_.activationToken.c_str());
        }
        // The entry stays for the test to read, but its resource is cleared so that a later token
        // at the same address cannot match it.
        if (opcode == kTokenCommit + 1) t->resource = nullptr;  // destroy
    }
}

// Does nothing unless the surface has both its toplevel and its xdg_surface. The states go out
// first, since the client applies them on the xdg_surface configure that follows.
void FakeCompositor::configure(Surface &s, int32_t width, int32_t height,
                               const std::string &states) {
    if (!s.toplevel || !s.xdg) return;
    wl_array a;
    wl_array_init(&a);
    if (!states.empty()) memcpy(wl_array_add(&a, states.size()), states.data(), states.size());
    wl_resource_post_event(s.toplevel, kToplevelConfigure, width, height, &a);
    wl_array_release(&a);
    wl_resource_post_event(s.xdg, kSurfaceConfigure, serial_++);
}

void FakeCompositor::keyboardEnter(wl_resource *surface) {
    if (!keyboard) return;
    keyboardEntered_ = true;
    wl_array keys;
    wl_array_init(&keys);
    wl_keyboard_send_enter(keyboard, serial_++, surface, &keys);
    wl_keyboard_send_modifiers(keyboard, serial_++, 0, 0, 0, 0);
}

void FakeCompositor::key(uint32_t code, bool down) {
    if (!keyboard) return;
    // Noted before the send uses and advances it: with serial_ at 7, the event and inputSerial are
    // both 7 and serial_ becomes 8. A test can match this with the serial of a token request.
    inputSerial = serial_;
    wl_keyboard_send_key(keyboard, serial_++, millis(), code,
                         down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void FakeCompositor::pointerEnter(wl_resource *surface, double x, double y) {
    if (!pointer) return;
    wl_pointer_send_enter(pointer, serial_++, surface, wl_fixed_from_double(x),
                          wl_fixed_from_double(y));
    // Version 5 groups pointer events into frames, and a client may wait for the frame before it
    // acts.
    if (wl_resource_get_version(pointer) >= 5) wl_pointer_send_frame(pointer);
}

void FakeCompositor::pointerButton(uint32_t button, bool down) {
    if (!pointer) return;
    inputSerial = serial_;
    wl_pointer_send_button(pointer, serial_++, millis(), button,
                           down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    if (wl_resource_get_version(pointer) >= 5) wl_pointer_send_frame(pointer);
}

void FakeCompositor::close(Surface &s) {
    // Only asks: the toplevel stays until the client destroys it.
    if (s.toplevel) wl_resource_post_event(s.toplevel, kToplevelClose);
}

void FakeCompositor::releaseBuffers() {
    // Includes the buffer now on show, not just the earlier ones.
    for (wl_resource *b : held_) wl_buffer_send_release(b);
    held_.clear();
}

// Removal withdraws the global but leaves bound seats and keyboards alive. It may be done once:
// libwayland aborts on a second removal.
void FakeCompositor::removeSeat() { wl_global_remove(seatGlobal_); }

void FakeCompositor::removeOutputs() {
    for (wl_global *g : outputGlobals_) wl_global_remove(g);
}

void FakeCompositor::offerSelection(const char *type) {
    if (!dataDevice) return;
    // Id 0 lets the server choose the id, as this object is not asked for by the client. The offer
    // is introduced first, then given its type, and only then named as the selection.
    wl_resource *offer = make(wl_resource_get_client(dataDevice), &wl_data_offer_interface,
                              wl_resource_get_version(dataDevice), 0, this);
    wl_data_device_send_data_offer(dataDevice, offer);
    wl_data_offer_send_offer(offer, type);
    wl_data_device_send_selection(dataDevice, offer);
}

void FakeCompositor::outputScale(int32_t scale) {
    // Only bound outputs are told; setup_ is unchanged, so a later xdg_output request still
    // answers from the old scale.
    for (auto &[r, index] : outputIndex_) {
        wl_output_send_scale(r, scale);
        wl_output_send_done(r);
    }
}

}  // namespace fake
