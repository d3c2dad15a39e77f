// The queue both real backends read into, and its wait for the next event.
#include "display/event_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using display::Event;
using display::EventKind;
using display::EventQueue;

// The gather does nothing and the wait reports no wake, so with a timeout of 0 next() hands over
// what is already queued and then returns false, which ends the loop.
std::vector<EventKind> drain(EventQueue &q) {
    std::vector<EventKind> kinds;
    Event e;
    while (q.next(e, 0, [] {}, [](int) { return false; })) kinds.push_back(e.kind);
    return kinds;
}

TEST(EventQueue, KeepsOrderFoldsMotionAndForgetsAWindow) {
    EventQueue q;
    Event at;
    at.x = 5;
    q.push(EventKind::Motion, 1);
    q.push(EventKind::Motion, 2);
    q.dropLastMotion(1);  // not the last one: stays
    // Window 2's motion is the last event now, so this one goes. The push below takes its place
    // with x = 5, which tells the new motion from the dropped one.
    q.dropLastMotion(2);
    q.push(EventKind::Motion, 2, &at);
    q.push(EventKind::Expose, 1);
    q.dropLastMotion(1);  // the last is no motion
    EXPECT_TRUE(q.has(EventKind::Expose, 1));
    EXPECT_FALSE(q.has(EventKind::Expose, 2));

    Event e;
    ASSERT_TRUE(q.next(e, 0, [] {}, [](int) { return false; }));
    EXPECT_EQ(e.kind, EventKind::Motion);
    EXPECT_EQ(e.window, 1u);
    ASSERT_TRUE(q.next(e, 0, [] {}, [](int) { return false; }));
    EXPECT_EQ(e.window, 2u);
    EXPECT_EQ(e.x, 5) << "the fields given go along";
    EXPECT_NE(e.time, 0u);

    q.push(EventKind::KeyDown, 3);
    // Window 1's Expose and window 3's KeyDown are still queued here, so only the KeyDown may be
    // left to drain.
    q.removeIf([](const Event &gone) { return gone.window == 1; });
    EXPECT_EQ(drain(q), std::vector<EventKind>{EventKind::KeyDown});
}

TEST(EventQueue, WaitsUntilAnEventIsGatheredOrTheWaitIsWoken) {
    struct Case {
        const char *what;
        int timeoutMs;
        int arrivesAfterWaits;  // the gather after this many waits finds it; -1 never
        bool got;
        std::vector<int> waits;
        bool woken = false;  // each wait says the further file has input
    } cases[] = {
        {"queued already", 0, 0, true, {}},
        {"nothing, no time", 0, -1, false, {0}},
        {"read in the last look", 0, 1, true, {0}},
        {"without end, the third wait", -1, 3, true, {-1, -1, -1}},
        {"woken with nothing come: ends as if the time were up", -1, -1, false, {-1}, true},
        {"woken with an event come: it counts", -1, 1, true, {-1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EventQueue q;
        std::vector<int> waits;
        Event e;
        bool got = q.next(
            e, c.timeoutMs,
            [&] {
                // The count of waits so far serves as the clock. With 3, the gathers after 0, 1
                // and 2 waits find nothing and the next one pushes; -1 never matches a size. With
                // a timeout of 0 and a count of 1, the event arrives only if next() gathers again
                // after its wait.
                if (static_cast<int>(waits.size()) == c.arrivesAfterWaits) q.push(EventKind::KeyDown, 7);
            },
            [&](int left) {
                // Timeouts of 0 and -1 must reach the wait unchanged, so the recorded list can be
                // compared exactly.
                waits.push_back(left);
                return c.woken;
            });
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(waits, c.waits);
        if (got) {
            EXPECT_EQ(e.window, 7u);
        }
    }
}

}  // namespace
