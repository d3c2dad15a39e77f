// A window's picture in one request.  XPutImage never sends more than 256 KB
// in a request, BIG-REQUESTS or not: a larger picture (a dialog at 192 DPI)
// goes as bands, and the screen shows its upper part before its lower.
// Where the server takes BIG-REQUESTS, which Xlib turns on as it connects,
// the rectangle goes as one PutImage of the extended length instead, so
// the picture lands whole.
#include "x11_backend.h"

#include <X11/Xlibint.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace display::x11 {
namespace {

// PutImage with BIG-REQUESTS' length: the usual request, its 16-bit
// length zero, and a 32-bit length after the first word.
struct BigPutImage {
    CARD8 reqType, format;
    CARD16 zero;
    CARD32 length;
    CARD32 drawable, gc;
    CARD16 width, height;
    INT16 dstX, dstY;
    CARD8 leftPad, depth;
    CARD16 pad;
};
static_assert(sizeof(BigPutImage) == sizeof(xPutImageReq) + 4);

bool nativeOrder(Display *dpy) {
    uint32_t one = 1;
    return ImageByteOrder(dpy) == (*(unsigned char *)&one ? LSBFirst : MSBFirst);
}

}  // namespace

bool putWhole(Display *dpy, Window xid, GC gc, int depth, const Pixels &p, const Rect &r) {
    size_t bytes = (size_t)r.w * 4 * (size_t)r.h;
    size_t request = sizeof(BigPutImage) + bytes;
    if (sizeof(xPutImageReq) + bytes <= (size_t)dpy->max_request_size * 4) return false;
    if (dpy->bigreq_size == 0 || request > (size_t)dpy->bigreq_size * 4 || !nativeOrder(dpy)) return false;
    // Whole rows are one run of the layer's pixels; a narrower rectangle's
    // rows are gathered first.
    size_t width = (size_t)p.width, left = (size_t)r.x, columns = (size_t)r.w, height = (size_t)r.h;
    const uint32_t *rows = p.data + (size_t)r.y * width;
    std::vector<uint32_t> gathered;
    if (left != 0 || columns != width) {
        gathered.resize(columns * height);
        for (size_t y = 0; y < height; y++)
            std::memcpy(&gathered[y * columns], rows + y * width + left, columns * 4);
        rows = gathered.data();
    }
    LockDisplay(dpy);
    xPutImageReq *req;
    GetReqExtra(PutImage, 4, req);
    auto *big = reinterpret_cast<BigPutImage *>(req);
    big->reqType = X_PutImage;
    big->format = ZPixmap;
    big->zero = 0;
    big->length = (CARD32)(request / 4);
    big->drawable = (CARD32)xid;
    big->gc = (CARD32)gc->gid;
    big->width = (CARD16)r.w;
    big->height = (CARD16)r.h;
    big->dstX = (INT16)r.x;
    big->dstY = (INT16)r.y;
    big->leftPad = 0;
    big->depth = (CARD8)depth;
    big->pad = 0;
    _XSend(dpy, (const char *)rows, (long)bytes);
    UnlockDisplay(dpy);
    SyncHandle();
    return true;
}

}  // namespace display::x11
