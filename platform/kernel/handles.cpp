#include "handles.h"

#include <vector>

namespace handles {
namespace {

struct Slot {
    Kind kind = Kind::None;
    void *object = nullptr;
};

// 0 is null and 0xFFFF is HWND_BROADCAST: neither is ever handed out.
constexpr uint32_t kFirst = 1, kLast = 0xFFFE;

// Never destroyed: a static destructor that runs at exit may still release
// a handle, and the objects that live for the whole run stay reachable
// through it (the leak checker counts them as held, not lost).
std::vector<Slot> &table() {
    static auto *slots = new std::vector<Slot>(0x10000);
    return *slots;
}
uint32_t last = 0;

}  // namespace

uint16_t allocate(Kind kind, void *object) {
    auto &slots = table();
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
