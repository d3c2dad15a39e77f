// The start-up: the one argument after the options becomes the command
// line the system hands a program, and WinMain's result the exit code.  --help and --version are answered before the display is
// looked for.
#include <windows.h>

#include <cstdio>
#include <string>

#include "access/access.h"
#include "display/display.h"
#include "shell/desktop/applications.h"
#include "shell/desktop/sync_listener.h"
#include "shell/options.h"
#include "startup/startup.h"

namespace {

const shell::Tool kTool = {
    "forkopen",
    "usage: forkopen [--] [FILE]\n",
    "Shows a button for each program that WIN.INI associates with FILE's suffix\n"
    "and starts the one chosen with FILE.  Without FILE, it shows how it is meant\n"
    "to be started; its system menu holds the Associate dialog.  A program named\n"
    "NAME.desktop is an installed application, started as the desktop starts it.\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --         ends the options: a FILE beginning with \"-\" may follow\n",
};

}  // namespace

int main(int argc, char **argv) {
    std::vector<const char *> words;
    if (int done = shell::readOptions(argc, argv, kTool, words); done >= 0) return done;
    // The command line is one file's name, byte for byte: two names joined
    // by a blank would be a third name, of a file that is not there.
    if (words.size() > 1) return shell::badUsage(kTool, "one file at a time");
    std::string commandLine = words.empty() ? "" : words[0];
    std::string error;
    auto backend = startup::openBackend(error);
    if (!backend) {
        // The platform refuses to start, as it would without a screen: this
        // is not the program failing.
        fprintf(stderr, "forkopen: %s\n", error.c_str());
        fprintf(stderr, "forkopen: it needs a Wayland compositor (WAYLAND_DISPLAY) or an X display "
                        "(DISPLAY); or run it under Xvfb (xvfb-run).\n");
        return 1;
    }
    HINSTANCE instance = startup::start(std::move(backend), resourceDirectory);
    // Program names may be the desktop's applications (NAME.desktop).
    // Nothing is read until a name needs it.
    shell::installApplications();
    // The desktop follows [Extensions] as the program changes it.  Only
    // people's start listens: a test must never sync the tester's desktop.
    shell::listen();
    // Screen readers read the windows when assistive technology is on;
    // that is asked only once the first picture is on the screen.
    accessibility::install();
    // Each process has classes of its own, so there is never a previous
    // instance whose classes this one could use.
    return WinMain(instance, 0, commandLine.data(), SW_SHOWNORMAL);
}
