// A small Wayland compositor of the tests' own, over libwayland-server: it
// has the globals the backend binds, answers each role with a configure,
// gives the seat a keyboard and a pointer, and otherwise only records what
// the client asks and sends what a test tells it to, hostile values
// included.  It serves on a thread of its own; a test reads its state and
// sends events under its lock (with()), and waits for a state with
// waitFor().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct wl_client;
struct wl_display;
struct wl_global;
struct wl_resource;

namespace fake {

// What an output says when it is bound.
struct OutputInfo {
    int32_t modeW = 1024, modeH = 768, scale = 1, transform = 0;
    int32_t logicalW = 0, logicalH = 0;  // 0: the mode over the scale
};

// What the compositor says before the client has anything to show: set
// before start().
struct Setup {
    std::vector<OutputInfo> outputs{OutputInfo{}};
    int32_t repeatRate = 25, repeatDelay = 600;
    // The keymap sent to each keyboard: a file of these bytes, stated to
    // be keymapSize long (0: the file's own size).  Empty: a real keymap.
    std::string keymap;
    uint32_t keymapSize = 0;
    bool keymapInPipe = false;  // sent as a pipe, not a file
    bool holdBuffers = false;   // never release a buffer
    bool enterKeyboard = true;  // give the first toplevel the keyboard once it has a picture
    // The token a committed activation token request is answered with;
    // empty: none is ever answered.
    std::string activationToken;
};

// An activation token the client asked for, as it set it up.
struct TokenRequest {
    wl_resource *resource = nullptr;
    uint32_t serial = 0;
    wl_resource *surface = nullptr;
    std::string appId;
    bool committed = false;
};

struct Surface {
    wl_resource *resource = nullptr;
    wl_resource *pending = nullptr;  // the buffer attached since the last commit
    wl_resource *xdg = nullptr;      // its xdg_surface, once it has a role
    wl_resource *toplevel = nullptr;
    int commits = 0;                  // commits that showed a buffer
    int width = 0, height = 0;        // of the last buffer shown
    std::set<wl_resource *> buffers;  // the live buffers it has been shown with
    int buffersMade = 0;              // how many buffers it has been shown with, in all
    wl_resource *firstBuffer = nullptr;  // the first buffer it was shown with
    std::vector<uint32_t> firstPicture;  // and that buffer's pixels as it was committed
};

class FakeCompositor {
public:
    explicit FakeCompositor(Setup setup = {});
    ~FakeCompositor();

    // Serves on a socket named name in runtimeDir (for a client process),
    // or on one end of a socket pair, whose other end is returned (for a
    // client in this process: wl_display_connect_to_fd).
    void listen(const std::string &runtimeDir, const std::string &name);
    int connectPair();
    void start();

    // Runs f on the compositor's state, under its lock.
    // What f sent is on its way to the client when this returns.
    template <typename F>
    auto with(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto result = f(*this);
        flush();
        return result;
    }
    // Waits up to ms for cond (run under the lock) to hold.
    bool waitFor(const std::function<bool(FakeCompositor &)> &cond, int ms);

    // The state, read under the lock.
    std::vector<Surface *> toplevels();  // in the order they were made
    Surface *surfaceOf(wl_resource *surface);
    wl_resource *keyboard = nullptr, *pointer = nullptr, *dataDevice = nullptr;
    wl_resource *cursorSurface = nullptr;  // the one the client set as its cursor
    int keyboardsReleased = 0;
    std::vector<int> receivedFds;  // the pipes a paste asked us to write into
    std::vector<TokenRequest> tokens;
    uint32_t inputSerial = 0;  // of the latest key or button sent
    size_t buffersAlive() const { return buffersAlive_; }
    // A shared-memory buffer's pixels as they are now.
    static std::vector<uint32_t> pixelsOf(wl_resource *buffer);
    bool clientGone() const { return clientGone_; }

    // Events, sent under the lock.
    void key(uint32_t evdevCode, bool down);
    void keyboardEnter(wl_resource *surface);
    void pointerEnter(wl_resource *surface, double x, double y);
    void pointerButton(uint32_t button, bool down);
    void close(Surface &toplevel);
    void releaseBuffers();
    void removeSeat();
    void removeOutputs();
    // A selection of text: an offer of type that the client may read.
    void offerSelection(const char *type);
    void configure(Surface &toplevel, int32_t width, int32_t height, const std::string &states);
    void outputScale(int32_t scale);

    // What the dispatcher and the globals call.
    void request(wl_resource *target, const char *interface, uint32_t opcode, void *args,
                 wl_resource *created);
    void watch(wl_client *client);
    void forget();
    void bound(wl_resource *resource);
    void bufferMade(wl_resource *buffer);
    void bufferGone(wl_resource *buffer);

private:
    void flush();
    void sendKeymap(wl_resource *keyboard);
    void serve();

    Setup setup_;
    wl_display *display_ = nullptr;
    wl_client *client_ = nullptr;
    wl_global *seatGlobal_ = nullptr;
    std::vector<wl_global *> outputGlobals_;
    std::mutex mutex_;
    std::thread thread_;
    bool stop_ = false;
    bool clientGone_ = false;
    uint32_t serial_ = 1;
    std::map<wl_resource *, Surface> surfaces_;
    std::vector<wl_resource *> order_;  // surfaces that became toplevels
    std::set<wl_resource *> held_;      // buffers shown and not released
    size_t buffersAlive_ = 0;
    bool keyboardEntered_ = false;
    std::map<wl_resource *, size_t> outputIndex_;  // bound outputs, by their place in the setup
    std::vector<std::shared_ptr<void>> owned_;      // the globals' and listeners' records
};

}  // namespace fake
