// The layer's side of the loaded module's C boundary, over a table of the
// test's own: what the module hands over arrives whole, as the layer's
// own types.
#include "display/module_backend.h"
#include "display/module_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Plays the module's part so that the layer's wrapper can be tested without one. The table's
// functions all work on this one global, since lambdas turned into C function pointers can carry
// no state of their own. A test fills it, wraps the table with moduleBackend, calls the wrapper
// and compares what comes back or what landed here. The state outlives each test.
struct Module {
    std::vector<forkopen_monitor> monitors;
    std::string clipboard, title, appId, token;
    forkopen_event event{};
    bool closed = false;
} module;

// An opaque handle for the wrapper to hand back; the table's functions ignore it and use the
// global.
forkopen_backend *const kBackend = reinterpret_cast<forkopen_backend *>(&module);

forkopen_backend_table table() {
    forkopen_backend_table t{};
    t.close = [](forkopen_backend *) { module.closed = true; };
    // The full count is returned even when fewer fit: 12 monitors with a capacity of 8 write 8 and
    // return 12, so a caller can tell that its array was too small.
    t.monitors = [](forkopen_backend *, forkopen_monitor *out, int capacity) {
        int count = static_cast<int>(module.monitors.size());
        for (int i = 0; i < count && i < capacity; i++) out[i] = module.monitors[static_cast<size_t>(i)];
        return count;
    };
    t.next_event = [](forkopen_backend *, forkopen_event *e, int) {
        *e = module.event;
        return 1;
    };
    // The pointer leads into the module's own string and holds only until the clipboard changes;
    // the length goes separately because the text may contain zeros.
    t.clipboard_text = [](forkopen_backend *, size_t *length) -> const char * {
        *length = module.clipboard.size();
        return module.clipboard.data();
    };
    t.set_clipboard_text = [](forkopen_backend *, const char *text, size_t length) {
        module.clipboard.assign(text, length);
    };
    t.set_title = [](forkopen_backend *, uint32_t, const char *title, size_t length) {
        module.title.assign(title, length);
    };
    t.launch_token = [](forkopen_backend *, const char *appId, size_t appIdLength, size_t *length) -> const char * {
        module.appId.assign(appId, appIdLength);
        *length = module.token.size();
        return module.token.data();
    };
    return t;
}

TEST(ModuleBackend, AnEventCrossesFieldForField) {
    display::Event sent;
    sent.kind = display::EventKind::Wheel;
    sent.window = 7, sent.x = -3, sent.y = 4, sent.button = 2, sent.delta = -120, sent.vk = 0x41;
    sent.mods = display::ModShift | display::ModAlt, sent.time = 123456, sent.rootX = 900, sent.rootY = -5;
    // Three bytes: two for one UTF-8 character, and the literal's terminating zero, which
    // EXPECT_STREQ needs.
    memcpy(sent.text, "\xC3\xA9", 3);
    module.event = display::toModuleEvent(sent);
    const forkopen_backend_table t = table();
    auto backend = display::moduleBackend(&t, kBackend);
    display::Event got;
    ASSERT_TRUE(backend->nextEvent(got, 0));
    EXPECT_EQ(got.kind, sent.kind);
    EXPECT_EQ(got.window, sent.window);
    EXPECT_EQ(got.x, sent.x);
    EXPECT_EQ(got.y, sent.y);
    EXPECT_EQ(got.button, sent.button);
    EXPECT_EQ(got.delta, sent.delta);
    EXPECT_EQ(got.vk, sent.vk);
    EXPECT_EQ(got.mods, sent.mods);
    EXPECT_STREQ(got.text, sent.text);
    EXPECT_EQ(got.time, sent.time);
    EXPECT_EQ(got.rootX, sent.rootX);
    EXPECT_EQ(got.rootY, sent.rootY);
}

TEST(ModuleBackend, ManyMonitorsAndTextWithAZeroArriveWhole) {
    // An earlier test's backend sets closed as it is destroyed, and the check inside the block
    // needs it false.
    module = Module{};
    for (int i = 0; i < 12; i++) module.monitors.push_back({i * 100, 0, 100, 50, i == 9});
    const forkopen_backend_table t = table();
    {
        auto backend = display::moduleBackend(&t, kBackend);
        std::vector<display::Monitor> got = backend->monitors();
        ASSERT_EQ(got.size(), 12u);
        EXPECT_EQ(got[11].rect.x, 1100);
        EXPECT_TRUE(got[9].primary);
        EXPECT_FALSE(got[0].primary);

        // The length keeps all 7 bytes; from the bare literal the string would end after "one" and
        // test nothing about zeros.
        const std::string text("one\0two", 7);
        backend->setClipboardText(text);
        EXPECT_EQ(module.clipboard, text);
        EXPECT_EQ(backend->clipboardText(), text);
        backend->setTitle(1, text);
        EXPECT_EQ(module.title, text);
        // A launch's app ID goes in, its token comes out.
        module.token = "token-1";
        kernel::Launch launch;
        launch.appId = "org.example.Viewer";
        display::HandOff handOff = backend->handOff(launch);
        EXPECT_EQ(module.appId, launch.appId);
        EXPECT_EQ(handOff.activationToken, "token-1");
        EXPECT_EQ(handOff.startupId, "");
        EXPECT_FALSE(module.closed);
    }
    EXPECT_TRUE(module.closed) << "the layer's backend gone, the module's is let go";
}

}  // namespace
