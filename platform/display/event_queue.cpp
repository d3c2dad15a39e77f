/*
 * Keeps events first in, first out, stamped as they are pushed.
 */
#include "event_queue.h"

#include <time.h>

namespace display {

uint32_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Wraps after about 49.7 days; unsigned subtraction of two stamps stays right across the wrap.
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

void EventQueue::push(EventKind kind, NativeId id, const Event *from) {
    Event e = from ? *from : Event{};
    e.kind = kind;
    e.window = id;
    e.time = monotonicMs();
    events_.push_back(e);
}

bool EventQueue::has(EventKind kind, NativeId id) const {
    for (const Event &e : events_)
        if (e.kind == kind && e.window == id) return true;
    return false;
}

void EventQueue::dropLastMotion(NativeId id) {
    // Looks at the last event only, so a motion queued before a click stays there and the click
    // keeps its place.
    if (!events_.empty() && events_.back().kind == EventKind::Motion && events_.back().window == id)
        events_.pop_back();
}

bool EventQueue::take(Event &event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

}  // namespace display
