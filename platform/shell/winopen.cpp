// winopen FILE: opens a file the way the shell does with WIN.INI.  The
// file's suffix names its command in [Extensions]; the caret in the command
// stands for the file's name without its suffix, and the command is started
// through WinExec.  A desktop's file manager calls this for a double-click,
// so an association that names forkopen.exe brings up Forkopen's menu.
//
// A file of a type the desktop sync routed here whose own suffix has no
// command is started with the type's previous default instead.  --sync
// and --release run the desktop sync (see shell/desktop/sync.h).
//
// Exit code 0 when the command started, 1 when there was none for the
// suffix or it could not be started, 2 when called wrongly.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "display/display.h"
#include "shell/caret.h"
#include "shell/desktop/opener.h"
#include "startup/startup.h"

namespace {

const char kCaption[] = "Forkopen";

// On standard error always, for whoever called us from a terminal or a
// script, and in a box when there is a display to show one on.
void complain(const std::string &text) {
    std::fprintf(stderr, "winopen: %s\n", text.c_str());
    std::string error;
    std::unique_ptr<display::Backend> backend = startup::openBackend(error);
    if (!backend) return;
    startup::start(std::move(backend));
    MessageBox(0, text.c_str(), kCaption, MB_ICONEXCLAMATION | MB_OK);
}

// A relative name from a file manager must still name the file after the
// started program changes its directory.
std::string absoluteName(const char *argument) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(argument, failed);
    return failed ? std::string(argument) : path.string();
}

std::string associationOf(const std::string &suffix) {
    if (suffix.empty()) return "";
    char command[1024];
    GetProfileString("Extensions", suffix.c_str(), "", command, sizeof command);
    return command;
}

bool blank(const std::string &text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string programOf(const std::string &command) {
    size_t start = command.find_first_not_of(' ');
    size_t end = command.find(' ', start);
    return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

int main(int argc, char **argv) {
    if (auto code = shell::desktopCommand(argc, argv, complain)) return *code;
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: winopen FILE\n");
        return 2;
    }
    std::string file = absoluteName(argv[1]);
    std::string suffix = shell::suffixOf(file);
    std::string command = associationOf(suffix);
    if (blank(command)) {
        std::string why;
        if (shell::openWithPreviousDefault(file, why)) return 0;
        if (!why.empty()) {
            complain(why);
            return 1;
        }
        complain(suffix.empty()
                     ? "No association for files without a suffix in WIN.INI [Extensions]."
                     : "No association for \"." + suffix + "\" files in WIN.INI [Extensions].");
        return 1;
    }
    std::string started = shell::expandCaret(command, file, suffix);
    if (WinExec(started.c_str(), SW_SHOWNORMAL) <= 32) {
        std::string program = programOf(started);
        complain("Exec of \"" + program + "\" failed. Check program name and PATH of \"" +
                 program + "\".");
        return 1;
    }
    return 0;
}
