// The life of a window: creation, destruction, showing, moving, its text,
// and where it and its client area lie.  Classes are in class.cpp, the
// window words in window_words.cpp.
#include "internal.h"
#include "access_hooks.h"

#include <algorithm>

#include "kernel/handles.h"
#include "look.h"
#include "procs.h"

namespace user {
namespace {

void sendSize(HWND hwnd, WPARAM kind) {
    Window *w = find(hwnd);
    if (!w) return;
    RECT c = clientInWindow(*w);
    if (kind == SIZEICONIC) c = {0, 0, 0, 0};  // an icon has no client area to speak of
    call(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
}

// A window whose first picture the display can take without a copy
// (canvas) has its pixels made only if it needs them after all.
void resizeSurface(Window &w) {
    display::Backend *b = display::current();
    w.surface.resize(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top, look::kWhite,
                     b && b->lendsCanvas() && isTopLevel(w));
}

// A top-level window that is shown for the first time, or restored from an
// icon, learns its size before anything of it is on screen.
void showTopLevel(HWND hwnd, int show) {
    Window *w = find(hwnd);
    bool minimize = show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
    bool wasIconic = w->iconic;
    if (minimize) {
        if (w->iconic && w->visible) return;
        w->iconic = true;
        w->shownOnce = true;
        sendSize(hwnd, SIZEICONIC);
        if (!(w = find(hwnd))) return;
        bool wasVisible = w->visible;
        w->visible = true;
        ensureNative(*w);
        if (wasVisible)
            display::current()->iconify(w->native);
        else
            display::current()->map(w->native, true);
        giveOwedIcon(*w);
        deactivate(hwnd);
        return;
    }
    bool first = !w->shownOnce;
    if (w->visible && !w->iconic) {
        if (show != SW_SHOWNOACTIVATE && show != SW_SHOWNA) activate(hwnd, WA_ACTIVE);
        return;
    }
    w->shownOnce = true;
    w->iconic = false;
    if (first || wasIconic) {
        sendSize(hwnd, SIZENORMAL);
        if (!(w = find(hwnd))) return;
    }
    w->visible = true;
    invalidateAll(*w);
    ensureNative(*w);
    display::current()->map(w->native, false);
    // The first picture is drawn where the display shows it from, when it
    // can lend that memory (a Wayland compositor's buffer): after the map,
    // so that the compositor readies the window meanwhile.
    if (w->surface.unmade())
        w->surface.lend(display::current()->canvas(w->native, w->surface.width, w->surface.height));
    if (show != SW_SHOWNOACTIVATE && show != SW_SHOWNA) activate(hwnd, WA_ACTIVE);
}

void destroyTree(HWND hwnd) {
    Window *w = find(hwnd);
    if (!w) return;
    w->destroying = true;
    call(hwnd, WM_DESTROY, 0, 0);
    if (!(w = find(hwnd))) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) destroyTree(k);
    if (!(w = find(hwnd))) return;
    call(hwnd, WM_NCDESTROY, 0, 0);
    if (!(w = find(hwnd))) return;
    if (Window *p = find(w->parent)) {
        auto &c = p->children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
    if (w->systemMenu && dropSystemMenu) dropSystemMenu(hwnd);  // its own copy goes with it
    if (w->native) display::current()->destroy(w->native);
    auto &tops = core().topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    handles::release(hwnd);
    delete w;
}

}  // namespace

void (*dropSystemMenu)(HWND hwnd) = nullptr;
const AccessHooks *accessHooks = nullptr;
WNDPROCFN defaultProc = nullptr;

Core &core() {
    static Core state;
    return state;
}

Window *find(HWND hwnd) { return handles::get<Window>(handles::Kind::Window, hwnd); }

bool isTopLevel(const Window &w) { return !(w.style & WS_CHILD); }

Window *topLevelOf(HWND hwnd) {
    Window *w = find(hwnd);
    while (w && !isTopLevel(*w)) w = find(w->parent);
    return w;
}

const std::vector<HWND> &topLevels() { return core().topLevels; }

RECT insets(const Window &w) {
    const look::Metrics &m = look::metrics();
    RECT r{0, 0, 0, 0};
    // An overlapped window always has a caption; a caption comes with a
    // one-pixel frame, a dialog frame alone with the wider band.
    bool caption = hasCaption(w);
    int frame = 0;
    if (caption)
        frame = m.border;
    else if (w.style & WS_DLGFRAME)
        frame = m.dlgFrame;
    else if (w.style & WS_BORDER)
        frame = m.border;
    r.left = r.top = r.right = r.bottom = frame;
    if (caption) r.top += m.caption;
    if ((w.style & WS_VSCROLL) && w.vscroll.shown()) r.right += m.scrollWidth - (frame ? m.border : 0);
    return r;
}

bool hasCaption(const Window &w) {
    return (w.style & WS_CAPTION) == WS_CAPTION || (isTopLevel(w) && !(w.style & WS_POPUP));
}

RECT clientInWindow(const Window &w) {
    RECT in = insets(w);
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT r{in.left, in.top, std::max<int>(in.left, width - in.right),
           std::max<int>(in.top, height - in.bottom)};
    return r;
}

POINT windowOrigin(const Window &w) {
    if (isTopLevel(w)) return {0, 0};
    Window *p = find(w.parent);
    if (!p) return {0, 0};
    POINT c = clientOrigin(*p);
    return {c.x + w.rect.left, c.y + w.rect.top};
}

POINT clientOrigin(const Window &w) {
    POINT o = windowOrigin(w);
    RECT c = clientInWindow(w);
    return {o.x + c.left, o.y + c.top};
}

bool canIconify() { return !display::current() || display::current()->canIconify(); }
bool canPlace() { return !display::current() || display::current()->canPlace(); }

// As on the platform, a top-level window is put where the whole of it is on
// the screen; one larger than the screen keeps its top-left corner on it,
// so that its caption can always be reached and the window moved.  A side
// at or before the origin goes to it whatever the screen, which is not
// asked then: a window made at the start (the desktop sync's) does not
// wait for the display to say its size.
RECT keepOnScreen(RECT r) {
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = 0, y = 0;
    if (r.left > 0) x = std::max(0, std::min<int>(r.left, GetSystemMetrics(SM_CXSCREEN) - width));
    if (r.top > 0) y = std::max(0, std::min<int>(r.top, GetSystemMetrics(SM_CYSCREEN) - height));
    return {x, y, x + width, y + height};
}

void markDirty(Window &w, const gdi::Box &box) {
    Window *top = topLevelOf(w.hwnd);
    if (!top) return;
    top->dirty = top->dirty.unite(box.intersect(top->surface.bounds()));
}

LRESULT call(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = find(hwnd);
    if (!w) return 0;
    WNDPROCFN proc = procs::windowProc(w->proc);
    if (!proc) return defaultProc ? defaultProc(hwnd, message, wParam, lParam) : 0;
    return proc(hwnd, message, wParam, lParam);
}

}  // namespace user

using namespace user;

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    Class *cls = findClass(className);
    if (!cls) return 0;
    if ((style & WS_CHILD) && !find(parent)) return 0;
    auto *w = new Window;
    w->hwnd = handles::allocate(handles::Kind::Window, w);
    if (!w->hwnd) {
        delete w;
        return 0;
    }
    HWND hwnd = w->hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~(WS_VISIBLE | WS_DISABLED);
    w->enabled = !(style & WS_DISABLED);
    w->text = title ? title : "";
    w->instance = instance;
    w->extra.assign(std::max(0, cls->wc.cbWndExtra), 0);
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = menuOrId;
        find(parent)->children.push_back(hwnd);
    } else {
        w->owner = find(parent) ? parent : 0;
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
        core().topLevels.push_back(hwnd);
    }
    w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    if (!(style & WS_CHILD)) {
        w->rect = keepOnScreen(w->rect);
        resizeSurface(*w);
    }

    CREATESTRUCT cs{param, instance, menuOrId, parent, height, width, y, x, (LONG)style, title,
                    className};
    if (call(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!find(hwnd)) return 0;
    if (style & WS_CHILD) sendSize(hwnd, SIZENORMAL);
    if ((style & WS_VISIBLE) && find(hwnd)) ShowWindow(hwnd, SW_SHOW);
    return find(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = find(hwnd);
    if (!w || w->destroying) return FALSE;
    // From here on the window takes no focus: a parent that hands the focus
    // on to it as it goes must find it refused.
    w->destroying = true;
    if (w->visible) ShowWindow(hwnd, SW_HIDE);
    if (!(w = find(hwnd))) return TRUE;
    // Popups owned by this window go with it.
    if (isTopLevel(*w)) {
        std::vector<HWND> owned;
        for (HWND t : core().topLevels)
            if (Window *o = find(t); o && o->owner == hwnd) owned.push_back(t);
        for (HWND o : owned) DestroyWindow(o);
    }
    focusGone(hwnd);
    if (accessHooks) accessHooks->destroyed(hwnd);
    destroyTree(hwnd);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int show) {
    Window *w = find(hwnd);
    if (!w) return FALSE;
    BOOL was = w->visible;
    if (!isTopLevel(*w)) {
        bool want = show != SW_HIDE;
        if (want == w->visible) return was;
        if (!want) {
            focusGone(hwnd);
            if (!(w = find(hwnd))) return was;
        }
        w->visible = want;
        if (Window *p = find(w->parent)) {
            RECT r = w->rect;
            invalidateClient(*p, &r, true);
        }
        if (accessHooks) accessHooks->shown(hwnd, want);
        return was;
    }
    if (show == SW_HIDE) {
        if (!w->visible) return was;
        w->visible = false;
        if (w->native) display::current()->unmap(w->native);
        deactivate(hwnd);
        focusGone(hwnd);
        if (accessHooks && find(hwnd)) accessHooks->shown(hwnd, false);
        return was;
    }
    showTopLevel(hwnd, show);
    if (accessHooks && !was && find(hwnd)) accessHooks->shown(hwnd, true);
    return was;
}

void UpdateWindow(HWND hwnd) {
    Window *top = topLevelOf(hwnd);
    if (!top) return;
    // Paint this window and its children now, parents first.
    for (;;) {
        HWND next = 0;
        std::vector<HWND> stack{hwnd};
        while (!stack.empty() && !next) {
            HWND h = stack.back();
            stack.pop_back();
            Window *w = find(h);
            if (!w || !w->visible) continue;
            if (w->hasUpdate || w->ncDirty) next = h;
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
        }
        if (!next) break;
        Window *w = find(next);
        if (w->ncDirty) paintFrame(*w);
        if (w->hasUpdate)
            call(next, WM_PAINT, 0, 0);
        if ((w = find(next)) && w->hasUpdate) ValidateRect(next, nullptr);  // a handler that never painted
    }
}

namespace user {

void moveWindow(HWND hwnd, int x, int y, int width, int height, bool onScreen) {
    Window *w = find(hwnd);
    if (!w) return;
    width = std::max(0, width);
    height = std::max(0, height);
    if (isTopLevel(*w) && hasCaption(*w)) {
        // A captioned window is never smaller than its frame, as on the
        // platform: at least both caption boxes show.
        const look::Metrics &m = look::metrics();
        width = std::max(width, 2 * m.captionBox + 2 * m.border + 2);
        height = std::max(height, m.caption + 2 * m.border);
    }
    RECT old = w->rect;
    RECT now{x, y, x + width, y + height};
    if (onScreen && isTopLevel(*w)) {
        now = keepOnScreen(now);
        x = now.left;
        y = now.top;
    }
    bool sized = old.right - old.left != width || old.bottom - old.top != height;
    bool moved = old.left != x || old.top != y;
    if (!sized && !moved) return;
    w->rect = now;
    if (isTopLevel(*w)) {
        if (sized) {
            resizeSurface(*w);
            invalidateAll(*w);
        }
        if (w->native) {
            const display::Rect &screen = display::screen();
            display::current()->move(w->native, screen.x + x, screen.y + y, width, height);
        }
    } else if (Window *p = find(w->parent)) {
        if (w->visible) {
            invalidateClient(*p, &old, true);
            invalidateAll(*w);
        }
    }
    if (sized) sendSize(hwnd, w->iconic ? SIZEICONIC : SIZENORMAL);
}

}  // namespace user

// What moves or changes size is always painted again: a surface has no
// stale pixels worth keeping, so the repaint flag changes nothing.  Where
// the program puts a window, it stays on the screen.
void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    moveWindow(hwnd, x, y, width, height, true);
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    if (!find(hwnd)) return;
    SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!find(hwnd) || !buffer || size <= 0) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLength(HWND hwnd) {
    if (!find(hwnd)) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

void GetWindowRect(HWND hwnd, LPRECT rect) {
    Window *w = find(hwnd);
    if (!w || !rect) return;
    if (isTopLevel(*w)) {
        *rect = w->rect;
        return;
    }
    POINT o{0, 0};
    ClientToScreen(w->parent, &o);
    *rect = {o.x + w->rect.left, o.y + w->rect.top, o.x + w->rect.right, o.y + w->rect.bottom};
}

void GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = find(hwnd);
    if (!w || !rect) return;
    RECT c = clientInWindow(*w);
    *rect = {0, 0, c.right - c.left, c.bottom - c.top};
}

void ClientToScreen(HWND hwnd, POINT *pt) {
    Window *w = find(hwnd);
    Window *top = topLevelOf(hwnd);
    if (!w || !top || !pt) return;
    POINT c = clientOrigin(*w);
    pt->x += top->rect.left + c.x;
    pt->y += top->rect.top + c.y;
}

void ScreenToClient(HWND hwnd, POINT *pt) {
    Window *w = find(hwnd);
    Window *top = topLevelOf(hwnd);
    if (!w || !top || !pt) return;
    POINT c = clientOrigin(*w);
    pt->x -= top->rect.left + c.x;
    pt->y -= top->rect.top + c.y;
}

void AdjustWindowRect(LPRECT rect, DWORD style, BOOL) {
    if (!rect) return;
    Window probe;
    probe.style = style;
    RECT in = insets(probe);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
    for (Window *w = find(hwnd); w; w = find(w->parent)) {
        if (!w->visible) return FALSE;
        if (isTopLevel(*w)) return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = find(hwnd);
    return w && w->enabled;
}

BOOL IsIconic(HWND hwnd) {
    Window *w = find(hwnd);
    return w && w->iconic;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = find(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = !w->enabled;
    bool want = enable != FALSE;
    if (w->enabled == want) return wasDisabled;
    w->enabled = want;
    if (!want) focusGone(hwnd);
    call(hwnd, WM_ENABLE, want, 0);
    return wasDisabled;
}

HWND GetParent(HWND hwnd) {
    Window *w = find(hwnd);
    if (!w) return 0;
    return isTopLevel(*w) ? w->owner : w->parent;
}

int GetSystemMetrics(int index) {
    display::Backend *b = display::current();
    // One monitor, not the whole of a screen that spans several: what is
    // centred on it is centred before the user's eyes.  The screen needs
    // no font.
    if (index == SM_CXSCREEN) return b ? display::screen().w : 640;
    if (index == SM_CYSCREEN) return b ? display::screen().h : 480;
    const look::Metrics &m = look::metrics();
    switch (index) {
    case SM_CXVSCROLL: return m.scrollWidth;
    case SM_CYHSCROLL: return m.scrollWidth;
    case SM_CYCAPTION: return m.caption + m.border;
    case SM_CXBORDER: case SM_CYBORDER: return m.border;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return m.dlgFrame;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return m.scrollArrow;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return m.iconSize;
    case SM_CYMENU: return m.menuItem;
    case SM_CYVSCROLL: case SM_CXHSCROLL: return m.scrollArrow;
    case SM_CXSIZE: case SM_CYSIZE: return m.captionBox;
    }
    return 0;
}
