// The hidden window that hears [Extensions] change.  It only starts the
// sync: reading the MIME database and the desktop's files is the sync's
// work, in a process of its own, so that a program that links this window
// carries none of it.
#include "shell/desktop/listener.h"

#include <windows.h>

#include <unistd.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstdio>

#include "kernel/exec.h"
#include "kernel/profile.h"
#include "shell/desktop/xdg.h"

namespace shell {
namespace {

const char kClass[] = "ShellDesktopSync";

std::string program;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_WININICHANGE) return DefWindowProc(hwnd, message, wParam, lParam);
    // No section named means any section may have changed.
    if (lParam && lstrcmpi((LPCSTR)lParam, "Extensions") != 0) return 0;
    std::string why;
    if (!followsThisProfile()) return 0;
    if (!kernel::startDetached({program, "--sync", "--from-dialog"}, why)) std::fprintf(stderr, "forkopen: the desktop sync: %s\n", why.c_str());
    return 0;
}

}  // namespace

bool followsThisProfile() {
    const char *set = std::getenv("WININI");
    if (!set || !*set) return true;
    std::string config = xdg::configHome();
    if (config.empty()) return false;
    struct stat a, b;
    std::string ours = profile::path(), usual = config + "/win.ini";
    if (ours == usual) return true;
    return stat(ours.c_str(), &a) == 0 && stat(usual.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool startSync(const std::string &syncProgram, std::string &why) {
    if (!followsThisProfile()) return true;
    return kernel::startDetached({syncProgram, "--sync"}, why);
}

std::string opener() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "winopen";
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "winopen";
}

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

}  // namespace shell
