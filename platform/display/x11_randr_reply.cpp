// The RandR monitors reply: whatever count and sizes the server states,
// nothing is read beyond the data it sent.
#include "x11_randr_reply.h"

#include <X11/X.h>
#include <X11/extensions/randrproto.h>

#include <cstring>

namespace display::x11 {

std::vector<Monitor> monitorsInReply(const char *data, size_t size, uint32_t count) {
    std::vector<Monitor> out;
    size_t at = 0;
    for (uint32_t i = 0; i < count && size - at >= sz_xRRMonitorInfo; i++) {
        xRRMonitorInfo m;
        memcpy(&m, data + at, sz_xRRMonitorInfo);
        at += sz_xRRMonitorInfo;
        size_t outputs = (size_t)m.noutput * 4;
        if (size - at < outputs) break;
        at += outputs;
        // A monitor of no width or height holds no window and no pointer.
        if (m.width == 0 || m.height == 0) continue;
        out.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0});
    }
    return out;
}

}  // namespace display::x11
