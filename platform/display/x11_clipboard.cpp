// The clipboard: we own the CLIPBOARD selection while the program's text
// is on it and answer other clients from nextEvent; reading asks the
// owner and waits a bounded while for its answer.
// First: it takes the layer's names that Xlib's macros would spoil.
#include "x11_backend.h"

#include <X11/Xatom.h>

#include <iterator>

#include "kernel/utf8.h"
#include "x11_text.h"

namespace display::x11 {

// Asked for at the clipboard's first use, in one round trip: a start that
// never copies or pastes does without them.  Until then no selection is
// ours, and nothing asks for one.
void X11Backend::clipboardAtoms() {
    if (atoms_.clipboard) return;
    const char *names[] = {"CLIPBOARD", "TARGETS", "TEXT", "FORKOPEN_SELECTION", "INCR"};
    Atom found[std::size(names)] = {};
    XInternAtoms(dpy_, (char **)names, (int)std::size(names), False, found);
    atoms_.clipboard = found[0], atoms_.targets = found[1], atoms_.text = found[2];
    atoms_.incoming = found[3], atoms_.incr = found[4];
}

void X11Backend::setClipboardText(const std::string &text) {
    clipboardAtoms();
    clipboard_ = text;
    XSetSelectionOwner(dpy_, atoms_.clipboard, helper_, CurrentTime);
    ownsClipboard_ = XGetSelectionOwner(dpy_, atoms_.clipboard) == helper_;
}

std::string X11Backend::clipboardText() {
    clipboardAtoms();
    Window owner = XGetSelectionOwner(dpy_, atoms_.clipboard);
    if (owner == helper_) return clipboard_;
    if (owner == None) return {};
    uint32_t deadline = now() + 500;
    std::string text;
    // Invalid bytes and Latin-1 grow on the way to UTF-8: the limit holds
    // for what comes out too.
    if (convertClipboard(atoms_.utf8, text, deadline))
        return std::string(kernel::utf8Prefix(kernel::utf8Sanitise(text), kMaxPaste));
    if (convertClipboard(XA_STRING, text, deadline))
        return std::string(kernel::utf8Prefix(fromLatin1(text), kMaxPaste));
    return {};
}

// Asks the owner for the clipboard in one form and waits a while for it.
bool X11Backend::convertClipboard(Atom target, std::string &out, uint32_t deadline) {
    XDeleteProperty(dpy_, helper_, atoms_.incoming);
    XConvertSelection(dpy_, atoms_.clipboard, target, atoms_.incoming, helper_, CurrentTime);
    XEvent ev;
    do {
        if (!waitFor(helper_, SelectionNotify, ev, deadline)) return false;
    } while (ev.xselection.target != target);
    if (ev.xselection.property == None) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    // The owner may have set a property of any size, and Xlib would hold
    // all we ask for: we ask for no more than a paste takes.  The server
    // deletes the property only when nothing of it is left, so the rest we
    // delete ourselves.
    bool ok = XGetWindowProperty(dpy_, helper_, atoms_.incoming, 0, kMaxPaste / 4, True,
                                 AnyPropertyType, &type, &format, &count, &after,
                                 &data) == Success &&
              data && format == 8 && type != atoms_.incr;
    if (after) XDeleteProperty(dpy_, helper_, atoms_.incoming);
    // Text too big for one property comes piecewise (INCR); a clipboard of
    // the program's texts never needs it.
    if (ok) {
        std::string_view got((const char *)data, count);
        bool cutText = after && target == atoms_.utf8;
        out.assign(cutText ? kernel::utf8WithoutCutEnd(got) : got);
    }
    if (data) XFree(data);
    return ok;
}

void X11Backend::answerSelection(const XSelectionRequestEvent &r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = dpy_;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    // Old clients name no property; the target is the property then.
    Atom property = r.property != None ? r.property : r.target;
    if (r.selection == atoms_.clipboard && ownsClipboard_) {
        if (r.target == atoms_.targets) {
            Atom targets[] = {atoms_.targets, atoms_.utf8, XA_STRING, atoms_.text};
            XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            (unsigned char *)targets, 4);
            reply.property = property;
        } else if (r.target == atoms_.utf8 || r.target == atoms_.text || r.target == XA_STRING) {
            bool old = r.target == XA_STRING;
            std::string bytes = old ? latin1(clipboard_) : kernel::utf8Sanitise(clipboard_);
            if ((long)bytes.size() < XMaxRequestSize(dpy_) * 4 - 64) {
                XChangeProperty(dpy_, r.requestor, property, old ? XA_STRING : atoms_.utf8, 8,
                                PropModeReplace, (const unsigned char *)bytes.data(),
                                (int)bytes.size());
                reply.property = property;
            }
        }
    }
    XSendEvent(dpy_, r.requestor, False, NoEventMask, (XEvent *)&reply);
    XFlush(dpy_);
}


}  // namespace display::x11
