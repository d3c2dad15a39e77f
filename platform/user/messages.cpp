// Messages sent and posted: a sent one is handled at once, a posted one
// waits in the queue, with the quit behind them all.  The loop takes them
// (loop.cpp); the windows send and the input posts (a close asked for
// by the window system, the characters a key types), so this sits below
// both.
#include "internal.h"

namespace user {

bool takePosted(MSG &msg) {
    auto &posted = core().posted;
    while (!posted.empty()) {
        MSG m = posted.front();
        posted.pop_front();
        if (m.hwnd == HWND_BROADCAST) {
            for (HWND t : std::vector<HWND>(topLevels())) PostMessage(t, m.message, m.wParam, m.lParam);
            continue;
        }
        if (m.hwnd && !find(m.hwnd)) continue;
        msg = m;
        return true;
    }
    return false;
}

bool hasPosted() { return !core().posted.empty(); }

bool takeQuit(int &exitCode) {
    if (!core().quitPending) return false;
    core().quitPending = false;
    exitCode = core().quitCode;
    return true;
}

}  // namespace user

using namespace user;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != HWND_BROADCAST && hwnd != 0 && !find(hwnd)) return FALSE;
    display::Backend *b = display::current();
    core().posted.push_back({hwnd, message, wParam, lParam, b ? b->now() : 0, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    core().quitPending = true;
    core().quitCode = exitCode;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Every top-level window of the process, each handled before the
        // call returns.
        std::vector<HWND> all = topLevels();
        for (HWND t : all)
            if (find(t)) call(t, message, wParam, lParam);
        return 0;
    }
    return call(hwnd, message, wParam, lParam);
}
