// The layer's side of the C boundary: each call of display::Backend goes
// to the module's table with C types, and what comes back is copied into
// the layer's own strings and vectors at once.
#include "module_backend.h"

#include <algorithm>

#include "module_event.h"

namespace display {
namespace {

// Forwards calls on the layer's Backend interface to a table of C functions, with the module's
// handle as the first argument. Enums go out as int, strings as pointer and length, and text,
// monitors and events that come back are copied. The canvas is the exception: its pointer is
// handed on as it is, to be drawn in. The destructor closes the handle through the same table, so
// the module's code must stay loaded until then.
class ModuleBackend final : public Backend {
public:
    ModuleBackend(const forkopen_backend_table *table, forkopen_backend *b) : t_(*table), b_(b) {}
    ~ModuleBackend() override { t_.close(b_); }

    int screenWidth() override { return t_.screen_width(b_); }
    int screenHeight() override { return t_.screen_height(b_); }
    int dpi() override { return t_.dpi(b_); }
    std::vector<Monitor> monitors() override {
        std::vector<forkopen_monitor> got(8);
        int count = t_.monitors(b_, got.data(), static_cast<int>(got.size()));
        if (count > static_cast<int>(got.size())) {
            got.resize(static_cast<size_t>(count));
            // The second answer may differ from the first, so the smaller count wins. With 10
            // reported and room made for 10, a second answer of 12 reads 10 entries and one of 9
            // reads 9, so the loop below stays inside the vector.
            count = std::min(count, t_.monitors(b_, got.data(), count));
        }
        std::vector<Monitor> out;
        for (int i = 0; i < count; i++) {
            const forkopen_monitor &m = got[static_cast<size_t>(i)];
            out.push_back({{m.x, m.y, m.w, m.h}, m.primary != 0});
        }
        return out;
    }
    bool pointer(int &x, int &y) override { return t_.pointer(b_, &x, &y) != 0; }

    NativeId create(int x, int y, int w, int h, const std::string &title) override {
        return t_.create(b_, x, y, w, h, title.data(), title.size());
    }
    void destroy(NativeId id) override { t_.destroy(b_, id); }
    void setRole(NativeId id, Role role, NativeId owner) override {
        t_.set_role(b_, id, static_cast<int>(role), owner);
    }
    void map(NativeId id, bool iconic) override { t_.map(b_, id, iconic); }
    void unmap(NativeId id) override { t_.unmap(b_, id); }
    void iconify(NativeId id) override { t_.iconify(b_, id); }
    void raise(NativeId id) override { t_.raise(b_, id); }
    void focus(NativeId id) override { t_.focus(b_, id); }
    void move(NativeId id, int x, int y, int w, int h) override { t_.move(b_, id, x, y, w, h); }
    bool dragMove(NativeId id) override { return t_.drag_move(b_, id) != 0; }
    bool canIconify() override { return t_.can_iconify(b_) != 0; }
    bool canPlace() override { return t_.can_place(b_) != 0; }
    bool wakeOn(int fd) override { return t_.wake_on(b_, fd) != 0; }
    void setTitle(NativeId id, const std::string &title) override {
        t_.set_title(b_, id, title.data(), title.size());
    }
    void setIcon(NativeId id, int w, int h, const uint32_t *argb) override {
        t_.set_icon(b_, id, w, h, argb);
    }
    void setCursor(NativeId id, Cursor cursor) override {
        t_.set_cursor(b_, id, static_cast<int>(cursor));
    }
    void present(NativeId id, const Pixels &p, const Rect &d) override {
        // The pixel pointer itself crosses, not a copy: the Wayland backend's present compares it
        // with the buffer lent by canvas, and skips its own copy when they match.
        t_.present(b_, id, p.data, p.width, p.height, d.x, d.y, d.w, d.h);
    }
    uint32_t *canvas(NativeId id, int width, int height) override {
        return t_.canvas(b_, id, width, height);
    }
    bool lendsCanvas() const override { return true; }
    bool nextEvent(Event &event, int timeoutMs) override {
        // Zeroed first, so a field the module leaves unset reads as zero. When no event comes, the
        // caller's event stays untouched.
        forkopen_event c{};
        if (!t_.next_event(b_, &c, timeoutMs)) return false;
        event = fromModuleEvent(c);
        return true;
    }
    uint32_t now() override { return t_.now(b_); }
    std::string clipboardText() override {
        size_t length = 0;
        const char *text = t_.clipboard_text(b_, &length);
        // The length decides where the text ends, so a zero byte inside does not cut it short;
        // null gives an empty string.
        return text ? std::string(text, length) : std::string();
    }
    void setClipboardText(const std::string &text) override {
        t_.set_clipboard_text(b_, text.data(), text.size());
    }
    HandOff handOff(const kernel::Launch &launch) override {
        size_t length = 0;
        const char *token = t_.launch_token(b_, launch.appId.data(), launch.appId.size(), &length);
        return {"", token ? std::string(token, length) : std::string()};
    }

private:
    // Copied from the constructor's pointer, which must not be null and is not needed afterwards.
    const forkopen_backend_table t_;
    forkopen_backend *b_;
};

}  // namespace

std::unique_ptr<Backend> moduleBackend(const forkopen_backend_table *table, forkopen_backend *backend) {
    return std::make_unique<ModuleBackend>(table, backend);
}

}  // namespace display
