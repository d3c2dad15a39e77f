// The clipboard through wl_data_device: while the program's text is on it
// we are the source and write it to whoever asks; reading asks the
// selection's offer for text through a pipe and waits a bounded while for
// a bounded number of bytes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "wayland_backend.h"

namespace display::wayland {

namespace {

WaylandBackend *self(void *data) { return (WaylandBackend *)data; }

// The names text goes by, best first.
const char *const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT",
                                  "STRING"};

// Its place among our names, or -1 for what is not text.
int textRank(const char *type) {
    for (int i = 0; i < (int)std::size(kTextTypes); i++)
        if (!strcmp(kTextTypes[i], type)) return i;
    return -1;
}

const wl_data_offer_listener kOffer = {
    [](void *data, wl_data_offer *offer, const char *type) { self(data)->offer(offer, type); },
    [](void *, wl_data_offer *, uint32_t) {},
    [](void *, wl_data_offer *, uint32_t) {},
};

const wl_data_device_listener kDevice = {
    [](void *data, wl_data_device *, wl_data_offer *offer) {
        wl_data_offer_add_listener(offer, &kOffer, data);
    },
    [](void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t, wl_data_offer *) {},
    [](void *, wl_data_device *) {},
    [](void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {},
    [](void *, wl_data_device *) {},
    [](void *data, wl_data_device *, wl_data_offer *offer) { self(data)->selection(offer); },
};

const wl_data_source_listener kSource = {
    [](void *, wl_data_source *, const char *) {},
    [](void *data, wl_data_source *, const char *type, int32_t fd) {
        self(data)->sendClipboard(type, fd);
    },
    [](void *data, wl_data_source *source) { self(data)->clipboardCancelled(source); },
    [](void *, wl_data_source *) {},
    [](void *, wl_data_source *) {},
    [](void *, wl_data_source *, uint32_t) {},
};

}  // namespace

void WaylandBackend::watchClipboard() {
    dataDevice_ = wl_data_device_manager_get_data_device(dataManager_, seat_);
    wl_data_device_add_listener(dataDevice_, &kDevice, this);
}

void WaylandBackend::offer(wl_data_offer *o, const char *type) {
    std::string &best = offers_[o];
    int rank = textRank(type);
    if (rank >= 0 && (best.empty() || rank < textRank(best.c_str()))) best = type;
}

// The selection's old offer is done with; a drag's offers never become
// the selection, and we take none.
void WaylandBackend::selection(wl_data_offer *o) {
    for (auto it = offers_.begin(); it != offers_.end();) {
        if (it->first != o) {
            wl_data_offer_destroy(it->first);
            it = offers_.erase(it);
        } else {
            ++it;
        }
    }
    selection_ = o;
}

std::string WaylandBackend::clipboardText() {
    if (source_) return clipboard_;
    if (!selection_ || offers_[selection_].empty()) return {};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) < 0) return {};
    wl_data_offer_receive(selection_, offers_[selection_].c_str(), fds[1]);
    wl_display_flush(dpy_);
    close(fds[1]);
    std::string text;
    uint32_t deadline = now() + 500;
    while (text.size() < kMaxPaste) {
        int left = (int)(deadline - now());
        if (left <= 0) break;
        pollfd fd{fds[0], POLLIN, 0};
        int n = poll(&fd, 1, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buf[4096];
        ssize_t got = read(fds[0], buf, std::min(sizeof buf, kMaxPaste - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buf, (size_t)got);
    }
    close(fds[0]);
    // A character the limit cut in two is dropped, not shown as stray
    // bytes; the sanitised text is cut again, since a stray byte grows.
    std::string_view got = text;
    if (text.size() >= kMaxPaste) got = kernel::utf8WithoutCutEnd(got);
    return std::string(kernel::utf8Prefix(kernel::utf8Sanitise(got), kMaxPaste));
}

void WaylandBackend::setClipboardText(const std::string &text) {
    clipboard_ = text;
    if (!dataManager_ || !dataDevice_) return;
    if (source_) wl_data_source_destroy(source_);
    source_ = wl_data_device_manager_create_data_source(dataManager_);
    wl_data_source_add_listener(source_, &kSource, this);
    for (const char *t : kTextTypes) wl_data_source_offer(source_, t);
    wl_data_device_set_selection(dataDevice_, source_, serial_);
    wl_display_flush(dpy_);
}

// Another client reads our text: it goes down the pipe whole.  A reader
// that goes away must not end us with SIGPIPE.
void WaylandBackend::sendClipboard(const char *, int fd) {
    std::string bytes = kernel::utf8Sanitise(clipboard_);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (size_t)n;
    }
    sigaction(SIGPIPE, &old, nullptr);
    close(fd);
}

void WaylandBackend::clipboardCancelled(wl_data_source *source) {
    wl_data_source_destroy(source);
    if (source == source_) source_ = nullptr;
}

}  // namespace display::wayland
