// The start-up: the arguments, joined with blanks, become the command line
// the system hands a program, and WinMain's result the exit code.
#include <windows.h>

#include <cstdio>
#include <string>

#include "display/display.h"
#include "shell/desktop/listener.h"
#include "startup/startup.h"

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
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
    HINSTANCE instance = startup::start(std::move(backend));
    // The desktop follows [Extensions] as the program changes it.  Only
    // people's start listens: a test must never sync the tester's desktop.
    shell::listen(shell::opener());
    // Each process has classes of its own, so there is never a previous
    // instance whose classes this one could use.
    return WinMain(instance, 0, commandLine.data(), SW_SHOWNORMAL);
}
