/* startup_listener: writes each startup notification message broadcast on
 * the X display's root window as one line on standard output, as it comes
 * whole.  xprop -spy reads properties only, and these messages are client
 * messages in pieces of 20 bytes.  "listening" is the first line, once the
 * root's messages are ours to see. */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A message being put together, by the window that sends it. */
struct Piece {
    Window from;
    char text[4096];
    size_t length;
};

int main(void) {
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "startup_listener: cannot open the display\n");
        return 1;
    }
    Atom begin = XInternAtom(dpy, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(dpy, "_NET_STARTUP_INFO", False);
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    XSync(dpy, False);
    printf("listening\n");
    fflush(stdout);
    struct Piece pieces[16];
    memset(pieces, 0, sizeof pieces);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != ClientMessage || ev.xclient.format != 8) continue;
        Atom type = ev.xclient.message_type;
        if (type != begin && type != more) continue;
        struct Piece *p = NULL;
        for (int i = 0; i < 16 && !p; i++)
            if (pieces[i].from == ev.xclient.window) p = &pieces[i];
        if (type == begin) {
            if (!p)
                for (int i = 0; i < 16 && !p; i++)
                    if (!pieces[i].from) p = &pieces[i];
            if (!p) continue;
            p->from = ev.xclient.window;
            p->length = 0;
        }
        if (!p) continue;
        for (int i = 0; i < 20; i++) {
            char c = ev.xclient.data.b[i];
            if (c == '\0') {
                printf("%.*s\n", (int)p->length, p->text);
                fflush(stdout);
                p->from = 0;
                break;
            }
            if (p->length < sizeof p->text) p->text[p->length++] = c;
        }
    }
}
