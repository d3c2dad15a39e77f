// The floor: the least an Xlib program does to put a window on the screen
// and draw in it.  It maps one window without a background, as Forkopen's
// is, so that the server paints nothing at the map: the first drawing the
// watcher sees is the floor's own (a white fill and one line, when the
// window is exposed).  Then it waits to be killed.  What a chooser costs
// beyond this is its own doing.
//
// Given a width and a height, the window has that size and its picture is
// one XPutImage of the whole window, as Forkopen sends its pictures: the
// floor of a picture that size.  Nothing of the C++ library is used, so that
// the floor maps no more than libX11 and the C library.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int width = argc > 2 ? std::atoi(argv[1]) : 240, height = argc > 2 ? std::atoi(argv[2]) : 80;
    bool picture = argc > 2 && width > 0 && height > 0;
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 100, 100, width, height, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWEventMask, &attributes);
    XStoreName(display, window, "floor");
    XMapWindow(display, window);
    GC gc = DefaultGC(display, screen);
    XImage *image = nullptr;
    if (picture) {
        char *pixels = (char *)std::malloc(size_t(width) * size_t(height) * 4);
        if (!pixels)
            return 1;
        for (size_t i = 0; i < size_t(width) * size_t(height) * 4; i++)
            pixels[i] = char(0xFF);
        image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                             pixels, width, height, 32, width * 4);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            if (image) {
                XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
            } else {
                XSetForeground(display, gc, WhitePixel(display, screen));
                XFillRectangle(display, window, gc, 0, 0, 240, 80);
                XSetForeground(display, gc, BlackPixel(display, screen));
                XDrawLine(display, window, gc, 20, 40, 220, 40);
            }
            XFlush(display);
        }
    }
}
