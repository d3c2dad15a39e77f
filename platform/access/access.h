// The bridge between the layer and an assistive technology: the layer's
// windows as objects on the desktop's accessibility bus (AT-SPI2), spoken
// through sd-bus.  Nothing of it is loaded or connected unless assistive
// technology is on, and then only once the first picture is on the
// screen.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "sdbus.h"
#include "tree.h"

namespace accessibility {

// Hands the layer its hooks; the program's start-up calls it once.  Whether
// assistive technology is on is asked at the first wait of the message
// loop, after the first paint: FORKOPEN_ACCESSIBILITY=1 forces the bridge
// on, =0 off; otherwise the session bus's org.a11y.Status decides.
void install();

// The connection (bus.cpp); connected() is false until the bridge is on.
bool connected();
const SdBus &library();
sd_bus *connection();
const std::string &busName();  // ours, for object references
// Work an assistive technology asked for that sends messages to the
// program's windows: done after its request was answered, outside the
// bus's dispatch, since it may run a modal loop that serves the bus again.
void later(std::function<void()> work);

// The requests (interfaces.cpp): 1 when answered, 0 for no such method.
int answer(const SdBus &sd, sd_bus_message *m);
// The desktop the registry put the application under.
void setDesktop(const char *name, const char *path);

// The layer's hooks, turned into events on the bus (events.cpp).
void watch();    // the bridge is on: what is there now is the known state
void unwatch();  // and off again
void shown(HWND hwnd, bool visible);
void destroyed(HWND hwnd);
void focused(HWND old, HWND now);
void activated(HWND hwnd, bool active);
void changed(HWND hwnd);
void menu(HWND menuWindow, int n);
void scrolled(HWND hwnd, int dy);
// An AT-SPI2 event signal from the object, with its detail, two numbers
// and one value: an int, a string or an object reference.
struct Value {
    char type = 'i';  // 'i', 's' or 'r' (a reference)
    int number = 0;
    std::string text;
    Node node;
    static Value string(std::string s) {
        Value v;
        v.type = 's';
        v.text = std::move(s);
        return v;
    }
    static Value ref(const Node &n) {
        Value v;
        v.type = 'r';
        v.node = n;
        return v;
    }
};
void emit(const Node &node, const char *interface, const char *member, const char *detail,
          int detail1, int detail2, const Value &value);

}  // namespace accessibility
