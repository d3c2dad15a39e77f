// The Wayland backend's handlers on whatever a compositor may tell: the
// fake compositor states outputs, a repeat rate and a keymap of the
// input's choosing, then sends keys, configures, pointer events, scales
// and buffer releases in the order the input gives, while the backend
// reads them.  It must neither crash nor spin, and what it makes of the
// outputs stays within what a display can be.
#include <fuzzer/FuzzedDataProvider.h>
#include <linux/input-event-codes.h>

#include <csignal>

#include <vector>

#include "fuzz_support.h"
#include "support/wayland_in_process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    fake::Setup setup;
    setup.outputs.clear();
    for (int i = in.ConsumeIntegralInRange(1, 2); i > 0; i--) {
        fake::OutputInfo o;
        o.modeW = in.ConsumeIntegral<int32_t>(), o.modeH = in.ConsumeIntegral<int32_t>();
        o.scale = in.ConsumeIntegral<int32_t>(), o.transform = in.ConsumeIntegral<int32_t>();
        o.logicalW = in.ConsumeIntegral<int32_t>(), o.logicalH = in.ConsumeIntegral<int32_t>();
        setup.outputs.push_back(o);
    }
    setup.repeatRate = in.ConsumeIntegral<int32_t>();
    setup.repeatDelay = in.ConsumeIntegral<int32_t>();
    if (in.ConsumeBool()) {
        setup.keymap = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(1, 4096));
        if (setup.keymap.empty()) setup.keymap = "x";
        setup.keymapSize = in.ConsumeIntegral<uint32_t>();
        setup.keymapInPipe = in.ConsumeBool();
    }
    setup.holdBuffers = in.ConsumeBool();

    signal(SIGPIPE, SIG_IGN);
    fake::InProcess p{setup};
    FUZZ_CHECK(p.backend != nullptr, "the backend started: %s", p.error.c_str());
    display::Backend &b = *p.backend;
    FUZZ_CHECK(b.dpi() >= 96 && b.dpi() <= 96 * 8, "a DPI of %d", b.dpi());
    FUZZ_CHECK(b.screenWidth() > 0 && b.screenWidth() <= 16384 * 8 && b.screenHeight() > 0 &&
                   b.screenHeight() <= 16384 * 8,
               "a screen of %d x %d", b.screenWidth(), b.screenHeight());

    const int w = 200, h = 100;
    display::NativeId id = p.window(w, h);
    std::vector<uint32_t> pixels((size_t)w * h, 0x00c0c0c0);
    display::Pixels picture{pixels.data(), w, h};
    b.present(id, picture, {0, 0, w, h});
    display::Event e;
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; op++) {
        int32_t a = in.ConsumeIntegral<int32_t>(), c = in.ConsumeIntegral<int32_t>();
        bool yes = in.ConsumeBool();
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            p.fc.with([&](fake::FakeCompositor &f) { return f.key((uint32_t)a % 600, yes), 0; });
            break;
        case 1: {
            std::string states = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 17));
            p.fc.with([&](fake::FakeCompositor &f) {
                if (auto t = f.toplevels(); !t.empty()) f.configure(*t[0], a, c, states);
                return 0;
            });
            break;
        }
        case 2:
            p.fc.with([&](fake::FakeCompositor &f) {
                auto t = f.toplevels();
                wl_resource *s = yes && f.cursorSurface ? f.cursorSurface
                                 : t.empty()            ? nullptr
                                                        : t[0]->resource;
                if (s) f.pointerEnter(s, (int16_t)a, (int16_t)c);
                return 0;
            });
            break;
        case 3:
            p.fc.with([&](fake::FakeCompositor &f) {
                return f.pointerButton(BTN_LEFT + (uint32_t)a % 3, yes), 0;
            });
            break;
        case 4: p.fc.with([](fake::FakeCompositor &f) { return f.releaseBuffers(), 0; }); break;
        case 5: p.fc.with([&](fake::FakeCompositor &f) { return f.outputScale(a), 0; }); break;
        case 6: b.present(id, picture, {0, 0, w, h}); break;
        case 7: b.nextEvent(e, 1); break;  // a wait: the keymap and the cursor come with it
        }
        for (int i = 0; i < 16 && b.nextEvent(e, 0); i++) {}
    }
    b.destroy(id);
    return 0;
}
