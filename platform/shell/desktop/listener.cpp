// The hidden window that hears [Extensions] change.
#include "shell/desktop/listener.h"

#include <windows.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>

#include "kernel/exec.h"
#include "kernel/profile.h"
#include "shell/desktop/mime_database.h"
#include "shell/desktop/sync.h"

namespace shell {
namespace {

const char kClass[] = "ShellDesktopSync";

std::string program;
// The [Extensions] commands as last heard, so that a change tells which
// suffixes were just associated.
std::map<std::string, std::string> commands;

std::map<std::string, std::string> readCommands() {
    std::map<std::string, std::string> now;
    for (const std::string &key : profile::keys("Extensions").value_or(std::vector<std::string>{}))
        now[mime::upperCase(key)] = profile::find("Extensions", key).value_or("");
    return now;
}

bool blank(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A suffix just associated whose files the desktop runs as programs is
// left alone by the sync; the user who associated it hears so at once,
// over the window that made the change.
void tellLeftAlone(const std::map<std::string, std::string> &now) {
    if (!sync::enabled()) return;
    for (const auto &[suffix, command] : now) {
        auto before = commands.find(suffix);
        if (blank(command) || (before != commands.end() && before->second == command)) continue;
        std::vector<std::string> refused = sync::launchableTypes(mime::typesOfSuffix(suffix));
        if (refused.empty()) continue;
        std::string text = "The association of \"." + suffix +
                           "\" is in WIN.INI, but the desktop was left alone: its files are " +
                           refused.front() + ", which the desktop starts as programs.";
        MessageBox(GetActiveWindow(), text.c_str(), "Desktop", MB_ICONINFORMATION | MB_OK);
    }
}

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_WININICHANGE) return DefWindowProc(hwnd, message, wParam, lParam);
    // No section named means any section may have changed.
    if (lParam && lstrcmpi((LPCSTR)lParam, "Extensions") != 0) return 0;
    std::map<std::string, std::string> now = readCommands();
    std::string why;
    if (sync::enabled() && !startSync(program, why)) std::fprintf(stderr, "forkopen: the desktop sync: %s\n", why.c_str());
    tellLeftAlone(now);
    commands = std::move(now);
    return 0;
}

}  // namespace

bool startSync(const std::string &syncProgram, std::string &why) {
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
    commands = readCommands();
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
