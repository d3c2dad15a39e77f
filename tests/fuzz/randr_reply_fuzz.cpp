// Any RandR monitors reply: its first four bytes are the count the server
// states, the rest its data.  Nothing is read beyond the data, every
// monitor found has an area, and no more are found than the data holds.
#include <cstring>

#include "display/x11_randr_reply.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint32_t count = 0;
    if (size >= 4) memcpy(&count, data, 4);
    size_t length = size >= 4 ? size - 4 : 0;
    // A copy of just the data, so that a read beyond it is one ASan sees.
    std::string bytes(reinterpret_cast<const char *>(data) + (size - length), length);
    std::vector<char> exact(bytes.begin(), bytes.end());
    auto monitors = display::x11::monitorsInReply(exact.data(), exact.size(), count);
    FUZZ_CHECK(monitors.size() <= count && monitors.size() <= length / 24,
               "%zu monitors from %zu bytes", monitors.size(), length);
    for (const display::Monitor &m : monitors)
        FUZZ_CHECK(m.rect.w > 0 && m.rect.h > 0 && m.rect.w <= 65535 && m.rect.h <= 65535,
                   "a monitor of %d x %d", m.rect.w, m.rect.h);
    return 0;
}
