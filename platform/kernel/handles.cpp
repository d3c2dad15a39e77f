#include "handles.h"


namespace handles {
namespace {

struct Slot {
    Kind kind = Kind::None;
    void *object = nullptr;
};

// 0 is null and 0xFFFF is HWND_BROADCAST: neither is ever handed out.
constexpr uint32_t kFirst = 1, kLast = 0xFFFE;

// Zero-filled and never written at start-up, so the pages a small program
// never touches cost it nothing.
Slot slots[0x10000];

Slot *table() { return slots; }
uint32_t last = 0;

}  // namespace

uint16_t allocate(Kind kind, void *object) {
    Slot *slots = table();
    for (uint32_t tries = 0; tries < kLast; tries++) {
        last = last >= kLast ? kFirst : last + 1;
        if (slots[last].kind == Kind::None) {
            slots[last] = {kind, object};
            return static_cast<uint16_t>(last);
        }
    }
    return 0;
}

void release(uint16_t handle) {
    if (handle >= kFirst && handle <= kLast) table()[handle] = {};
}

void *lookup(Kind kind, uint16_t handle) {
    if (handle < kFirst || handle > kLast) return nullptr;
    const Slot &slot = table()[handle];
    return slot.kind == kind ? slot.object : nullptr;
}

Kind kindOf(uint16_t handle) {
    if (handle < kFirst || handle > kLast) return Kind::None;
    return table()[handle].kind;
}

}  // namespace handles
