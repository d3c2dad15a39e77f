// The events a backend has read from its window system and not yet handed
// to the layer, in order and stamped by one clock, and the wait for the
// next one: the same for X11 and Wayland, which differ only in how they
// read and how they wait.
#pragma once

#include <deque>

#include "display.h"

namespace display {

// Milliseconds of the monotonic clock: the events' time and the backends' now().
uint32_t monotonicMs();

class EventQueue {
public:
    // An event of the kind for the window (its other fields from from),
    // stamped now.
    void push(EventKind kind, NativeId id, const Event *from = nullptr);
    bool has(EventKind kind, NativeId id) const;
    // Motion folds: only where the pointer is now matters, so the
    // window's motion last in the queue gives way to a newer one.
    void dropLastMotion(NativeId id);
    template <typename Match>
    void removeIf(Match match) {
        std::erase_if(events_, match);
    }

    // The next event, waiting up to timeoutMs (-1: as long as it takes);
    // false when none came.  gather() turns what the window system has
    // sent into events; wait(left) waits up to left ms (-1: without end)
    // for more, 0 only reading what is there, and is true when the further
    // file the backend was given (Backend::wakeOn) has input.  When the
    // time is up, or that file woke the wait, what has arrived meanwhile
    // still counts.
    template <typename Gather, typename Wait>
    bool next(Event &event, int timeoutMs, Gather gather, Wait wait) {
        uint32_t start = monotonicMs();
        for (;;) {
            gather();
            if (take(event)) return true;
            int left = timeoutMs < 0 ? -1 : timeoutMs - static_cast<int>(monotonicMs() - start);
            if (timeoutMs >= 0 && left <= 0) {
                wait(0);
                gather();
                return take(event);
            }
            if (wait(left)) {
                gather();
                return take(event);
            }
        }
    }

private:
    bool take(Event &event);

    std::deque<Event> events_;
};

}  // namespace display
