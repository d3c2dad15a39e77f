// The hourglass, made of plain requests.  Xlib's own calls for a cursor
// made of bitmaps (XCreateBitmapFromData, XCreatePixmap of depth 1,
// XCreatePixmapCursor) each call a hook that loads libXcursor, and with it
// libXrender and libXfixes, to see whether the bitmaps match a themed
// cursor: 120 KB and a third of a millisecond for a picture of 64 bytes.
#include "x11_backend.h"

#include <X11/Xlibint.h>

#include <cstring>
#include <string>

namespace display::x11 {
namespace {

constexpr int kSize = 16;

// A 16 by 16 bitmap's rows, each bit x set where the row's character x is
// one of on, laid out as the server takes an XY image: rows padded to the
// bitmap pad, bits in units of the bitmap unit, each unit in the server's
// bit and byte order.
std::string bitmapBytes(Display *dpy, const char *const rows[kSize], const char *on,
                        bool spanned) {
    int unit = BitmapUnit(dpy), pad = BitmapPad(dpy);
    int rowBytes = (kSize + pad - 1) / pad * pad / 8;
    std::string bytes((size_t)rowBytes * kSize, '\0');
    for (int y = 0; y < kSize; y++) {
        std::string row = rows[y];
        size_t first = row.find_first_of(on), last = row.find_last_of(on);
        for (int x = 0; x < kSize; x++) {
            bool set = spanned ? first != std::string::npos && (size_t)x >= first && (size_t)x <= last
                               : std::strchr(on, row[x]) != nullptr;
            if (!set) continue;
            int bit = BitmapBitOrder(dpy) == LSBFirst ? x % unit : unit - 1 - x % unit;
            int byteInUnit = ImageByteOrder(dpy) == LSBFirst ? bit / 8 : unit / 8 - 1 - bit / 8;
            bytes[(size_t)y * rowBytes + x / unit * (unit / 8) + byteInUnit] |= (char)(1 << (bit % 8));
        }
    }
    return bytes;
}

Pixmap bitmap(Display *dpy, Window root, const std::string &bytes) {
    Pixmap pixmap = XAllocID(dpy);
    LockDisplay(dpy);
    xCreatePixmapReq *create;
    GetReq(CreatePixmap, create);
    create->depth = 1;
    create->pid = (CARD32)pixmap;
    create->drawable = (CARD32)root;
    create->width = create->height = kSize;
    UnlockDisplay(dpy);
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    LockDisplay(dpy);
    xPutImageReq *put;
    GetReq(PutImage, put);
    put->drawable = (CARD32)pixmap;
    put->gc = (CARD32)gc->gid;
    put->width = put->height = kSize;
    put->dstX = put->dstY = 0;
    put->leftPad = 0;
    put->depth = 1;
    put->format = XYPixmap;
    put->length = (CARD16)(put->length + bytes.size() / 4);
    _XSend(dpy, bytes.data(), (long)bytes.size());
    UnlockDisplay(dpy);
    SyncHandle();
    XFreeGC(dpy, gc);
    return pixmap;
}

}  // namespace

// The hourglass is our own picture, in the 3.x look: the desktop's themed
// one is an animation whose frames cost more memory than the rest of the
// program's pictures together, for a cursor that shows a millisecond.
::Cursor X11Backend::hourglass() {
    static const char *const rows[kSize] = {
        "XXXXXXXXXXXXXXX.", "X.............X.", "XXXXXXXXXXXXXXX.", ".X...........X..",
        ".X.XXXXXXXXX.X..", "..X.XXXXXXX.X...", "...X.XXXXX.X....", "....X.XXX.X.....",
        "....X..X..X.....", "...X...X...X....", "..X....X....X...", ".X....XXX....X..",
        ".X..XXXXXXX..X..", "XXXXXXXXXXXXXXX.", "X.............X.", "XXXXXXXXXXXXXXX.",
    };
    // Black where the picture has ink; the shape covers each row from its
    // first ink to its last, so the glass is white inside.
    Display *dpy = dpy_;  // the request macros name it so
    Pixmap source = bitmap(dpy, root_, bitmapBytes(dpy, rows, "X", false));
    Pixmap mask = bitmap(dpy, root_, bitmapBytes(dpy, rows, "X", true));
    ::Cursor cursor = XAllocID(dpy);
    LockDisplay(dpy);
    xCreateCursorReq *req;
    GetReq(CreateCursor, req);
    req->cid = (CARD32)cursor;
    req->source = (CARD32)source;
    req->mask = (CARD32)mask;
    req->foreRed = req->foreGreen = req->foreBlue = 0;
    req->backRed = req->backGreen = req->backBlue = 0xFFFF;
    req->x = 7;
    req->y = 8;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, source);
    XFreePixmap(dpy, mask);
    return cursor;
}

}  // namespace display::x11
