// Runs Forkopen in-process on the headless backend, as a person would use
// it: a script of steps, each run when the program waits for input, puts in
// keys and clicks and looks at what the screen shows.  WIN.INI is a file of
// the test's own; started programs are recorder scripts on PATH that write
// their arguments down.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/state.h"
#include "kernel/exec.h"
#include "support/files.h"
#include "support/headless_screen.h"

struct Scenario {
    HeadlessScreen screen;
    TempDir temp{"scenario"};
    std::string dir = temp.path;
    std::vector<std::function<void()>> steps;
    size_t next = 0;

    explicit Scenario(const std::string &profile, int width = 640, int height = 480, int dpi = 96)
        : screen(width, height, dpi) {
        putFile(dir + "/win.ini", profile);
        setenv("WININI", (dir + "/win.ini").c_str(), 1);
        std::string path = dir + "/bin:" + (getenv("PATH") ? getenv("PATH") : "");
        setenv("PATH", path.c_str(), 1);
        std::filesystem::create_directories(dir + "/bin");
        screen.screen->idle = [this] {
            if (next >= steps.size()) return false;
            steps[next++]();
            return true;
        };
    }

    // A program on PATH that writes its arguments, one a line, to NAME.args.
    void recorder(const std::string &name) {
        std::string file = dir + "/bin/" + name;
        std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/"
                            << name << ".args.tmp'\nmv '" << dir << "/" << name << ".args.tmp' '" << dir << "/" << name
                            << ".args'\n";
        (void)system(("chmod +x '" + file + "'").c_str());
    }

    // Programs on PATH that do nothing, one for each name of a list as it
    // is spelt: the names a test types into the Associate dialog, which
    // checks that it could start them.
    void installed(const std::string &programs) {
        std::istringstream names(programs);
        for (std::string name; names >> name;) {
            std::string file = dir + "/bin/" + name;
            std::ofstream(file) << "#!/bin/sh\n";
            std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
        }
    }

    // Desktop entries, file name and text each, in an applications folder
    // of the scenario's own, which the desktop's folders then name alone.
    void applications(const std::vector<std::pair<std::string, std::string>> &entries) {
        std::string apps = dir + "/sys/applications";
        std::filesystem::create_directories(apps);
        for (const auto &[name, text] : entries) putFile(apps + "/" + name, text);
        setenv("XDG_DATA_HOME", (dir + "/home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (dir + "/sys").c_str(), 1);
    }

    // What the recorder NAME was started with, once it has run; empty when
    // it did not run within three seconds, since the program runs in a
    // process of its own.  Only for a start that must have happened: that
    // nothing started is for nothingStarted().
    std::vector<std::string> started(const std::string &name) {
        std::string file = dir + "/" + name + ".args";
        for (int waited = 0; waited <= 3000; waited += 10) {
            std::ifstream in(file);
            if (in) {
                std::vector<std::string> args;
                for (std::string line; std::getline(in, line);) args.push_back(line);
                return args;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // What WinExec started, "file argument" each, recorded by the layer at
    // the moment of the start, so this is complete as soon as it returns.
    static std::vector<std::string> launches() { return kernel::startedPrograms(); }

    // Fails the test, naming what was started, when anything was.
    static void nothingStarted() {
        std::string all;
        for (const std::string &l : launches()) all += "\n  " + l;
        EXPECT_TRUE(launches().empty()) << "started:" << all;
    }

    std::string profile() {
        std::ifstream in(dir + "/win.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Scenario &then(std::function<void()> step) {
        steps.push_back(std::move(step));
        return *this;
    }

    int run(const char *commandLine) {
        std::string copy = commandLine;
        return WinMain(screen.instance, 0, copy.data(), SW_SHOWNORMAL);
    }

    // ---------------------------------------------------------- what shows

    static std::string text(HWND hwnd) {
        char buffer[512] = "";
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    static RECT rect(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }

    // Visible top-level windows, oldest first.
    static std::vector<HWND> shownWindows() {
        std::vector<HWND> out;
        for (HWND t : user::topLevels())
            if (IsWindowVisible(t)) out.push_back(t);
        return out;
    }

    static HWND mainWindow() {
        for (HWND t : user::topLevels())
            if (user::Window *w = user::find(t); w && w->cls && w->cls->name == "forkopen") return t;
        return 0;
    }

    static std::vector<HWND> children(HWND parent) {
        user::Window *w = user::find(parent);
        return w ? w->children : std::vector<HWND>{};
    }

    // The newest visible window that is not the main window: a message
    // box or dialog.
    static HWND topBox() {
        HWND found = 0;
        for (HWND t : shownWindows())
            if (t != mainWindow()) found = t;
        return found;
    }

    // All text of a box: its caption and every child's text.
    static std::string boxText(HWND box) {
        std::string all = text(box);
        for (HWND c : children(box)) all += "\n" + text(c);
        return all;
    }

    // The texts of a window's children, in creation order.
    static std::vector<std::string> childTexts(HWND parent) {
        std::vector<std::string> out;
        for (HWND c : children(parent)) out.push_back(text(c));
        return out;
    }

    // Every line of a list box, in its order.
    static std::vector<std::string> listLines(HWND list) {
        std::vector<std::string> out;
        int count = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            char text[400] = "";
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    }

    // A message box is a caption and, among its children, the whole text.
    static bool isMessageBox(HWND box, const std::string &caption, const std::string &message) {
        if (!box || text(box) != caption) return false;
        for (HWND c : children(box))
            if (text(c) == message) return true;
        return false;
    }

    // ------------------------------------------------------------- pixels

    const display::Headless::Window *presented(HWND hwnd) { return screen.screen->window(screen.native(hwnd)); }

    // How often a top-level window's pixels went to the screen.
    int presents(HWND hwnd) {
        const display::Headless::Window *n = presented(hwnd);
        return n ? n->presents : 0;
    }

    // A pixel of a window's client area as its own picture on the screen
    // holds it: windows over it do not matter.
    uint32_t clientPixel(HWND hwnd, int x, int y) {
        const display::Headless::Window *n = presented(hwnd);
        if (!n) return 0xFFFFFFFFu;
        POINT p = screen.screenPoint(hwnd, x, y);
        int px = p.x - n->x, py = p.y - n->y;
        if (px < 0 || py < 0 || px >= n->w || py >= n->h) return 0xFFFFFFFFu;
        return n->pixels[(size_t)py * n->w + px];
    }

    // The client area's pixels inside a rectangle, row by row.
    std::vector<uint32_t> clientPixels(HWND hwnd, RECT r) {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) out.push_back(clientPixel(hwnd, x, y));
        return out;
    }
    std::vector<uint32_t> clientPixels(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        return clientPixels(hwnd, r);
    }

    // Pixels inside a rectangle of the client area that differ from the
    // background: the ink of text, icons and lines.
    int ink(HWND hwnd, RECT r, uint32_t background) {
        int count = 0;
        for (uint32_t p : clientPixels(hwnd, r)) count += p != background;
        return count;
    }

    void key(unsigned vk, unsigned mods = 0) { screen.screen->key(vk, mods); }
    void type(const std::string &text) { screen.screen->typeText(text); }
    void click(HWND hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        screen.clickClient(hwnd, r.right / 2, r.bottom / 2);
    }
    void snapshot(const std::string &path) { screen.screen->snapshotScreen(path); }
    // Pictures for the documentation, written only when FORKOPEN_SNAPSHOTS
    // names a folder: the whole screen, or one window of it.
    void picture(const std::string &name, HWND window = 0) {
        const char *dir = getenv("FORKOPEN_SNAPSHOTS");
        if (!dir) return;
        std::string path = std::string(dir) + "/" + name;
        if (window) screen.screen->snapshotWindow(screen.native(window), path);
        else screen.screen->snapshotScreen(path);
    }
};

// A case of a table prints as its name in test listings and failures.  The
// unnamed namespace is the including test file's own, where the cases live.
namespace {
template <typename Case, typename = decltype(std::declval<const Case &>().name)>
std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.name;
}
}  // namespace
