// A paste from a client that sends without end, or that trickles and
// never finishes: the backend reads a bounded number of bytes for a
// bounded time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/wayland_in_process.h"

namespace {

using namespace std::chrono;

struct PasteCase {
    const char *name;
    size_t chunk;  // bytes a write
    int pauseMs;   // between writes
    size_t atMost;
    bool faces;  // "a", then four-byte characters: the limit falls inside one
};

class PasteTest : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, IsBoundedInBytesAndTime) {
    signal(SIGPIPE, SIG_IGN);
    fake::InProcess p{fake::Setup{}};
    ASSERT_TRUE(p.backend) << p.error;
    p.window(100, 50);
    ASSERT_TRUE(p.fc.waitFor([](fake::FakeCompositor &c) { return c.dataDevice != nullptr; }, 5000));
    p.fc.with([](fake::FakeCompositor &c) {
        c.offerSelection("text/plain;charset=utf-8");
        return 0;
    });
    // The other client: it writes into each pipe it is asked to fill
    // until the reader closes it.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::string bytes(GetParam().chunk, 'x');
        if (GetParam().faces) {
            bytes = "a";
            while (bytes.size() < GetParam().chunk) bytes += "\xF0\x9F\x98\x80";
            bytes.resize(GetParam().chunk);
        }
        while (!done) {
            int fd = p.fc.with([](fake::FakeCompositor &c) {
                if (c.receivedFds.empty()) return -1;
                int f = c.receivedFds.back();
                c.receivedFds.pop_back();
                return f;
            });
            if (fd < 0) {
                std::this_thread::sleep_for(milliseconds(1));
                continue;
            }
            while (!done && write(fd, bytes.data(), bytes.size()) > 0)
                std::this_thread::sleep_for(milliseconds(GetParam().pauseMs));
            close(fd);
        }
    });
    // The selection reaches the backend with its next reads.
    std::string text;
    milliseconds took{};
    for (int i = 0; i < 100 && text.empty(); i++) {
        display::Event e;
        p.backend->nextEvent(e, 10);
        auto start = steady_clock::now();
        text = p.backend->clipboardText();
        took = duration_cast<milliseconds>(steady_clock::now() - start);
    }
    done = true;
    writer.join();
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), GetParam().atMost);
    EXPECT_LT(took.count(), 1000);
    if (GetParam().faces) {
        std::string whole = "a";
        while (whole.size() + 4 <= 64 * 1024) whole += "\xF0\x9F\x98\x80";
        EXPECT_TRUE(text == whole) << "the paste does not end on the last whole character";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteTest,
                         testing::Values(PasteCase{"Endless", 65536, 0, 64 * 1024, false},
                                         PasteCase{"Trickling", 1, 20, 64, false},
                                         PasteCase{"CutInsideACharacter", 65536, 0, 64 * 1024, true}),
                         [](const testing::TestParamInfo<PasteCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
