// Window classes: registered by name, found again without regard to case.
#include <cstring>
#include <memory>

#include "gdi/dc.h"
#include "kernel/handles.h"
#include "procs.h"
#include "internal.h"

namespace user {
namespace {

// Only A to Z fold, so the result does not depend on the locale. The lengths are compared first,
// which keeps the loop inside both strings.
bool sameName(const std::string &a, LPCSTR b) {
    if (!b) return false;
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

}  // namespace

Class *findClass(LPCSTR name) {
    for (auto &c : core().classes)
        if (sameName(c->name, name)) return c.get();
    return nullptr;
}

}  // namespace user

using namespace user;

// Names are unique without regard to case: once "edit" is registered, "EDIT" gets FALSE and the
// first class stays as it was.
BOOL RegisterClass(const WNDCLASS *wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    if (findClass(wc->lpszClassName)) return FALSE;
    auto c = std::make_unique<Class>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    c->proc = procs::forWindow(wc->lpfnWndProc);
    uint32_t pixel;
    // A small number is a system colour plus one, so 6 gives systemColor 5, unless it happens to
    // be the handle of a real brush. A real brush's colour goes into a brush of the class's own.
    if (wc->hbrBackground > 0 && wc->hbrBackground <= 31 &&
        handles::kindOf(wc->hbrBackground) != handles::Kind::Brush)
        c->systemColor = wc->hbrBackground - 1;
    else if (gdi::brushColor(wc->hbrBackground, pixel))
        c->background = CreateSolidBrush(gdi::toColorRef(pixel));
    core().classes.push_back(std::move(c));
    return TRUE;
}
