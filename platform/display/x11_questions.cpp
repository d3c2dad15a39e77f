// The start-up's questions to the server: RandR's opcode and the atoms go
// out together in setUp, and their answers are taken where they are first
// needed (takeAnswers), so that the round trip runs while the layer starts
// (its profile, its classes) rather than before it.  The requests go out
// through Xlib's own macros, as XInternAtoms would send them, with one
// handler that takes every answer as Xlib reads it in.
#include "x11_backend.h"

#include <X11/Xlibint.h>
#include <X11/extensions/randr.h>

#include <cstring>

namespace display::x11 {
namespace {

struct Questions {
    _XAsyncHandler handler;
    unsigned long randr = 0;      // the sequence of QueryExtension
    unsigned long firstAtom = 0;  // and of the first InternAtom
    std::vector<Atom *> slots;    // where each atom's answer goes
    size_t left = 0;              // answers still to come
    int opcode = -1;              // 0: no RandR
};
Questions questions;

Bool takeAnswer(Display *dpy, xReply *rep, char *buf, int len, XPointer data) {
    auto *q = (Questions *)data;
    unsigned long sequence = dpy->last_request_read;
    bool randr = sequence == q->randr;
    if (!randr && (sequence < q->firstAtom || sequence - q->firstAtom >= q->slots.size())) return False;
    q->left--;
    // An error goes on to the error handler, as any request's does.
    if (rep->generic.type == X_Error) {
        if (randr) q->opcode = 0;
        return False;
    }
    if (!randr) {
        *q->slots[sequence - q->firstAtom] = ((xInternAtomReply *)rep)->atom;
        return True;
    }
    xQueryExtensionReply reply;
    auto *r = (xQueryExtensionReply *)_XGetAsyncReply(
        dpy, (char *)&reply, rep, buf, len, (SIZEOF(xQueryExtensionReply) - SIZEOF(xReply)) >> 2, True);
    q->opcode = r->present ? r->major_opcode : 0;
    return True;
}

// A request whose one argument is a name: QueryExtension and InternAtom.
template <typename Request>
void askByName(Display *dpy, Request *req, const char *name) {
    auto n = (CARD16)strlen(name);
    req->nbytes = n;
    req->length = (CARD16)(req->length + ((n + 3) >> 2));
    Data(dpy, name, (long)n);
}

}  // namespace

void X11Backend::ask(const char *const *names, Atom *const *slots, size_t count) {
    Display *dpy = dpy_;  // the request macros name it so
    LockDisplay(dpy);
    xQueryExtensionReq *query;
    GetReq(QueryExtension, query);
    askByName(dpy, query, RANDR_NAME);
    questions.randr = dpy->request;
    for (size_t i = 0; i < count; i++) {
        xInternAtomReq *req;
        GetReq(InternAtom, req);
        req->onlyIfExists = False;
        askByName(dpy, req, names[i]);
        if (i == 0) questions.firstAtom = dpy->request;
    }
    questions.slots.assign(slots, slots + count);
    questions.left = count + 1;
    questions.handler.next = dpy->async_handlers;
    questions.handler.handler = takeAnswer;
    questions.handler.data = (XPointer)&questions;
    dpy->async_handlers = &questions.handler;
    UnlockDisplay(dpy);
    XFlush(dpy_);
}

// Whatever Xlib reads runs the handler; what has not come yet is waited
// for on the connection.  The handler goes only when every answer is in,
// since it must not go while one of its replies may still come.
void X11Backend::takeAnswers() {
    if (answered_) return;
    while (questions.left > 0) {
        XEventsQueued(dpy_, QueuedAfterReading);
        if (questions.left == 0) break;
        waitReadable(-1);
    }
    Display *dpy = dpy_;
    LockDisplay(dpy);
    DeqAsyncHandler(dpy, &questions.handler);
    UnlockDisplay(dpy);
    randrOpcode_ = questions.opcode;
    answered_ = true;
}

}  // namespace display::x11
