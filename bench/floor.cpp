// The floor: the least an Xlib program does to put a window on the screen
// and draw in it.  It maps one window without a background, as Forkopen's
// is, so that the server paints nothing at the map: the first drawing the
// watcher sees is the floor's own (a white fill and one line, when the
// window is exposed).  Then it waits to be killed.  What a chooser costs
// beyond this is its own doing.
#include <X11/Xlib.h>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 100, 100, 240, 80, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixmap | CWEventMask, &attributes);
    XStoreName(display, window, "floor");
    XMapWindow(display, window);
    GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XSetForeground(display, gc, WhitePixel(display, screen));
            XFillRectangle(display, window, gc, 0, 0, 240, 80);
            XSetForeground(display, gc, BlackPixel(display, screen));
            XDrawLine(display, window, gc, 20, 40, 220, 40);
            XFlush(display);
        }
    }
}
