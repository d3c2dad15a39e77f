// Smooth scrolling: a touchpad or a fine wheel tells XInput2 of small
// steps that the core protocol rounds to whole notches of buttons 4 and 5.
// libXi is opened at the wheel's first notch, not at start-up, since most
// starts end with a click or a key and never scroll.  From then on our
// windows take their presses, releases and motion through XInput2, which
// replaces the core events of those kinds; the notches the server makes
// of a smooth device's steps come marked as copies and are left out, but
// for the first after the pointer came in, whose step only set where the
// device's axis stood.
#include "x11_backend.h"

#include <X11/extensions/XInput2.h>

#include <cmath>
#include <map>
#include <set>

#include "kernel/library.h"
#include "x11_scroll.h"

namespace display::x11 {

struct Input2 {
    void *library = nullptr;
    int opcode = 0;
    Status (*queryVersion)(Display *, int *, int *) = nullptr;
    int (*selectEvents)(Display *, Window, XIEventMask *, int) = nullptr;
    XIDeviceInfo *(*queryDevice)(Display *, int, int *) = nullptr;
    void (*freeDeviceInfo)(XIDeviceInfo *) = nullptr;
    std::map<int, ScrollAxis> axes;  // by the device the events come from
    // Devices whose last step only said where their axis stood (the first
    // after the pointer came in): the notch the server made of it is the
    // only news of that step, and counts.
    std::set<int> unscrolled;
};

void Input2Deleter::operator()(Input2 *input2) const {
    if (input2->library) dlclose(input2->library);
    delete input2;
}

namespace {

// The device's vertical scroll axis; number -1 when it has none.
ScrollAxis axisOf(Display *dpy, Input2 &in, int device) {
    ScrollAxis axis;
    int count = 0;
    XIDeviceInfo *info = in.queryDevice(dpy, device, &count);
    for (int d = 0; d < count; d++)
        for (int c = 0; c < info[d].num_classes; c++) {
            const XIAnyClassInfo *any = info[d].classes[c];
            if (any->type != XIScrollClass) continue;
            const auto *scroll = reinterpret_cast<const XIScrollClassInfo *>(any);
            if (scroll->scroll_type != XIScrollTypeVertical) continue;
            axis.number = scroll->number;
            axis.increment = scroll->increment;
        }
    if (info) in.freeDeviceInfo(info);
    return axis;
}

// How far the event's device scrolled since its last event, in the
// layer's unit; 0 when it did not.
int smoothTurn(Display *dpy, Input2 &in, const XIDeviceEvent &d) {
    auto it = in.axes.find(d.sourceid);
    if (it == in.axes.end()) it = in.axes.emplace(d.sourceid, axisOf(dpy, in, d.sourceid)).first;
    ScrollAxis &axis = it->second;
    const XIValuatorState &v = d.valuators;
    if (axis.number < 0 || axis.number >= v.mask_len * 8 || !XIMaskIsSet(v.mask, axis.number)) return 0;
    // The values hold only the valuators the mask names, in order.
    int index = 0;
    for (int i = 0; i < axis.number; i++) index += XIMaskIsSet(v.mask, i) ? 1 : 0;
    if (!axis.known) in.unscrolled.insert(d.sourceid);
    else in.unscrolled.erase(d.sourceid);
    return scrollDelta(axis, v.values[index]);
}

// A press or release the server made of a smooth device's steps, which
// their motion already told.
bool isCopy(Input2 &in, const XIDeviceEvent &d) {
    if (!(d.flags & XIPointerEmulated)) return false;
    if (d.evtype == XI_ButtonPress && (d.detail == 4 || d.detail == 5) && in.unscrolled.erase(d.sourceid))
        return false;
    return true;
}

}  // namespace

void X11Backend::startInput2() {
    input2Tried_ = true;
    int opcode, firstEvent, firstError;
    if (!XQueryExtension(dpy_, "XInputExtension", &opcode, &firstEvent, &firstError)) return;
    std::unique_ptr<Input2, Input2Deleter> in(new Input2);
    std::string why;  // without libXi the wheel keeps its whole notches
    in->library = kernel::openLibrary("libXi.so.6", RTLD_LAZY | RTLD_LOCAL,
                              {{"XIQueryVersion", &in->queryVersion},
                               {"XISelectEvents", &in->selectEvents},
                               {"XIQueryDevice", &in->queryDevice},
                               {"XIFreeDeviceInfo", &in->freeDeviceInfo}},
                              why);
    if (!in->library) return;
    in->opcode = opcode;
    // Scroll axes came with version 2.1.
    int major = 2, minor = 1;
    if (in->queryVersion(dpy_, &major, &minor) != Success || major * 10 + minor < 21) return;
    input2_ = std::move(in);
    for (auto &[id, w] : windows_) selectInput2(w.xid);
}

void X11Backend::selectInput2(Window xid) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_ButtonPress);
    XISetMask(bits, XI_ButtonRelease);
    XISetMask(bits, XI_Motion);
    XIEventMask mask{XIAllMasterDevices, (int)sizeof bits, bits};
    input2_->selectEvents(dpy_, xid, &mask, 1);
}

void X11Backend::forgetScrollPositions() {
    if (!input2_) return;
    for (auto &[device, axis] : input2_->axes) axis.known = false;
}

void X11Backend::translateInput2(XEvent &xev) {
    if (!input2_ || xev.xcookie.extension != input2_->opcode || !XGetEventData(dpy_, &xev.xcookie)) return;
    const auto &d = *static_cast<const XIDeviceEvent *>(xev.xcookie.data);
    NativeWindow *w = find((NativeId)d.event);
    if (w && (d.evtype == XI_ButtonPress || d.evtype == XI_ButtonRelease || d.evtype == XI_Motion)) {
        Event e;
        e.x = (int)std::floor(d.event_x), e.y = (int)std::floor(d.event_y);
        e.rootX = (int)std::floor(d.root_x), e.rootY = (int)std::floor(d.root_y);
        e.mods = modsOf((unsigned)d.mods.effective);
        if (d.evtype == XI_Motion) {
            if (int delta = smoothTurn(dpy_, *input2_, d)) {
                Event turn = e;
                turn.delta = delta;
                events_.push(EventKind::Wheel, (NativeId)w->xid, &turn);
            }
            translatePointer(*w, MotionNotify, 0, e);
        } else if (!isCopy(*input2_, d)) {
            if (d.evtype == XI_ButtonPress) inputTime_ = d.time;
            translatePointer(*w, d.evtype == XI_ButtonPress ? ButtonPress : ButtonRelease, (unsigned)d.detail, e);
        }
    }
    XFreeEventData(dpy_, &xev.xcookie);
}

}  // namespace display::x11
