// One table for every kind of handle.  Values are unique across kinds and
// handed out round-robin, so a stale handle is not soon reused and a handle of
// the wrong kind is told apart: both make the calls that get them do nothing.
#pragma once

#include <cstdint>

namespace handles {

enum class Kind : uint8_t { None, Window, Menu, DC, Brush, Font, Pen, Cursor, Icon, Instance };

// Returns 0 when the table is full.
uint16_t allocate(Kind kind, void *object);
void release(uint16_t handle);
void *lookup(Kind kind, uint16_t handle);
Kind kindOf(uint16_t handle);

template <class T>
T *get(Kind kind, uint16_t handle) {
    return static_cast<T *>(lookup(kind, handle));
}

}  // namespace handles
