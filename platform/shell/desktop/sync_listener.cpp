// The hidden window that hears [Extensions] change.  It only starts the
// sync: reading the MIME database and the desktop's files is the sync's
// work, in a process of its own, so that a program that links this window
// carries none of it.
#include "shell/desktop/sync_listener.h"

#include <windows.h>

#include <cstdio>

#include "shell/desktop/sync_process.h"

namespace shell {
namespace {

const char kClass[] = "ShellDesktopSync";

std::string program;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_WININICHANGE) return DefWindowProc(hwnd, message, wParam, lParam);
    // No section named means any section may have changed.
    if (lParam && lstrcmpi((LPCSTR)lParam, "Extensions") != 0) return 0;
    std::string why;
    if (program.empty()) program = winopenPath();
    if (!startSync(program, why, SyncStart::FromDialog)) std::fprintf(stderr, "forkopen: the desktop sync: %s\n", why.c_str());
    return 0;
}

}  // namespace

void listen(const std::string &syncProgram) {
    program = syncProgram;
    static bool listening = false;
    if (listening) return;
    listening = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = ListenerProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    CreateWindow(kClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

void listen() { listen(std::string()); }

}  // namespace shell
