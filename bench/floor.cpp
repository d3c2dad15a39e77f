// The floor: the least an Xlib program does to put a window on the screen
// and draw in it.  It maps one window, draws one line when the window is
// exposed, and waits to be killed.  What a chooser costs beyond this is
// its own doing.
#include <X11/Xlib.h>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 240, 80, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "floor");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XDrawLine(display, window, gc, 20, 40, 220, 40);
            XFlush(display);
        }
    }
}
