// The focus a program we start is handed on Wayland: an xdg-activation
// token that the compositor makes for our surface and the serial of the
// key or click that chose the program.  The program shows its first
// window with it, and the compositor gives that window the focus the
// user's input earned.
#include "wayland_backend.h"

#include "xdg-activation-v1-client.h"

namespace display::wayland {
namespace {

// The compositor makes the token at once; one that does not answer within
// this time must not hold up the start, which then goes without one.
constexpr uint32_t kTokenWaitMs = 200;

struct Awaited {
    std::string token;
    bool done = false;
};

const xdg_activation_token_v1_listener kToken = {
    [](void *data, xdg_activation_token_v1 *, const char *token) {
        auto *awaited = static_cast<Awaited *>(data);
        awaited->token = token ? token : "";
        awaited->done = true;
    },
};

}  // namespace

std::string WaylandBackend::launchToken(const std::string &appId) {
    if (!activation_) return "";
    // The surface of the window the input went to, else the one with the
    // keyboard: the program chosen by it takes the focus from that window.
    NativeWindow *w = find(serialWindow_);
    if (!w || !w->surface) w = find(keyboardWindow_);
    Awaited awaited;
    xdg_activation_token_v1 *token = xdg_activation_v1_get_activation_token(activation_);
    xdg_activation_token_v1_add_listener(token, &kToken, &awaited);
    if (seat_ && serial_) xdg_activation_token_v1_set_serial(token, serial_, seat_);
    if (w && w->surface) xdg_activation_token_v1_set_surface(token, w->surface);
    if (!appId.empty()) xdg_activation_token_v1_set_app_id(token, appId.c_str());
    xdg_activation_token_v1_commit(token);
    uint32_t deadline = now() + kTokenWaitMs;
    for (int32_t left; !awaited.done && (left = (int32_t)(deadline - now())) > 0;) dispatch(left);
    // Destroyed, an answer that comes late is dropped.
    xdg_activation_token_v1_destroy(token);
    return awaited.token;
}

}  // namespace display::wayland
