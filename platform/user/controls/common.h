// What the four controls share: the per-window state table, the outcome a
// behaviour function hands back, and the window procedure's frame that
// paints and notifies for it.
//
// Every control is split in two: a behaviour function takes a message and
// changes the control's state, saying what to repaint and which
// notifications to send; a paint function draws the state and changes
// nothing.  The frame sends the notifications last, after the state is
// whole, because a parent's handler may do anything to the control
// (set its text, move the focus, destroy it).
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "gdi/font.h"
#include "gdi/painter.h"

namespace controls {

// The four window procedures, registered from the table in classes.cpp.
LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

struct Outcome {
    bool handled = true;      // false: the message goes to DefWindowProc alone
    bool passOn = false;      // DefWindowProc as well, and its result is returned
    LRESULT result = 0;
    bool repaint = false;     // the control's own client area
    bool eraseUnder = false;  // the parent's area under the control, and so the control
    WORD notes[2] = {};
    int noteCount = 0;

    void notify(WORD code) {
        if (noteCount < 2) notes[noteCount++] = code;
    }
    static Outcome unhandled() {
        Outcome o;
        o.handled = false;
        return o;
    }
    static Outcome value(LRESULT r) {
        Outcome o;
        o.result = r;
        return o;
    }
};

// The state of every live control of one class, by window.  A state is
// made afresh on WM_CREATE, so a handle that is used again after a window
// died never finds the old window's state.
template <class State>
class Registry {
public:
    State &reset(HWND hwnd) { return states_[hwnd] = State{}; }
    State *find(HWND hwnd) {
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : &it->second;
    }
    void erase(HWND hwnd) { states_.erase(hwnd); }

private:
    std::map<HWND, State> states_;  // a node map: a state stays put while others come and go
};

LRESULT finish(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const Outcome &o);
void beginPainting(HWND hwnd, HFONT font, PAINTSTRUCT &ps);

// The window procedure's frame.  State needs an HFONT `font`.
template <class State, class Behave, class Paint>
LRESULT dispatch(Registry<State> &states, Behave behave, Paint paint, HWND hwnd, UINT message,
                 WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) states.reset(hwnd);
    State *s = states.find(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        if (GetCapture() == hwnd) ReleaseCapture();
        states.erase(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        beginPainting(hwnd, s->font, ps);
        gdi::Painter p(ps.hdc);
        if (p.ok()) paint(hwnd, *s, p, ps.hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return finish(hwnd, message, wParam, lParam, behave(hwnd, *s, message, wParam, lParam));
}

// Window facts.
DWORD styleOf(HWND hwnd);
RECT clientOf(HWND hwnd);
std::string textOf(HWND hwnd);
POINT pointOf(LPARAM lParam);  // a mouse message's client position, signed
bool contains(const RECT &r, POINT pt);
bool shiftDown();
bool ctrlDown();       // Ctrl without Alt: Ctrl+Alt types characters on some keyboards
uint32_t textColour(HWND hwnd);  // black, or grey when the control is disabled

gdi::Font &fontFor(HFONT font);

// Text without regard to case: the letters A to Z fold, every other byte
// stands for itself.
char foldCase(char c);
int compareNoCase(const std::string &a, const std::string &b);
bool startsWithNoCase(const std::string &text, const char *prefix);

// The end of the character at i, by the layer's one UTF-8 rule
// (kernel/utf8.h), as the font draws it.
size_t nextChar(const std::string &text, size_t i);
size_t previousChar(const std::string &text, size_t i);
// The first character boundary at or after i.
size_t snapToChar(const std::string &text, size_t i);

}  // namespace controls
