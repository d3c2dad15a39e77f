// winopen FILE: opens a file the way the shell does with WIN.INI.  The
// file's suffix names its command in [Extensions]; the command is split
// into words as a desktop entry's Exec line is, the caret in a word stands
// for the file's name without its suffix, and the words are started as the
// program and its arguments.  A desktop's file manager calls this for a
// double-click, so an association that names forkopen.exe brings up
// Forkopen's menu.
//
// A file of a type the desktop sync routed here whose own suffix has no
// command is started with the type's previous default instead; so is a
// script or program that came here only because a type it is a kind of
// was claimed, so that a double-click never runs it.  --sync
// and --release run the desktop sync (see shell/desktop/sync.h).
//
// Exit code 0 when the command started, 1 when there was none for the
// suffix or it could not be started, 2 when called wrongly or for a file
// that does not exist.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

#include "display/display.h"
#include "kernel/exec.h"
#include "kernel/profile.h"
#include "kernel/resource.h"
#include "shell/caret.h"
#include "shell/desktop/applications.h"
#include "shell/desktop/desktop_commands.h"
#include "shell/options.h"
#include "startup/startup.h"

namespace {

const char kCaption[] = "Forkopen";

const shell::Tool kTool = {
    "winopen",
    "usage: winopen [--] FILE\n"
    "       winopen --sync | --release\n",
    "Opens FILE with the command that WIN.INI [Extensions] holds for its suffix.\n"
    "  --sync     hands the desktop's file types of those suffixes to the opener\n"
    "  --release  gives them back to their previous applications\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --         ends the options: a FILE beginning with \"-\" may follow\n",
};

// On standard error always, for whoever called us from a terminal or a
// script, and in a box when there is a display to show one on.
void complain(const std::string &text) {
    std::fprintf(stderr, "winopen: %s\n", text.c_str());
    std::string error;
    std::unique_ptr<display::Backend> backend = startup::openBackend(error);
    if (!backend) return;
    startup::start(std::move(backend), resources::none);
    MessageBox(0, text.c_str(), kCaption, MB_ICONEXCLAMATION | MB_OK);
}

// A relative name from a file manager must still name the file after the
// started program changes its directory.
std::string absoluteName(const char *argument) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(argument, failed);
    return failed ? std::string(argument) : path.string();
}

bool exists(const std::string &file) {
    struct stat info;
    return stat(file.c_str(), &info) == 0;
}

// The whole value, however long: a command cut at a buffer's end would
// lose its caret and start the program without the file.
// The key as the file spells it first, as a hand-written line may, then as
// the Associate dialog writes it.
std::string associationOf(const std::string &suffix) {
    if (suffix.empty()) return "";
    if (auto command = profile::find("Extensions", suffix)) return *command;
    return profile::find("Extensions", shell::upperSuffix(suffix)).value_or("");
}

bool blank(const std::string &text) { return text.find_first_not_of(" \t") == std::string::npos; }

// We never show a window when the start succeeds: the launch that started
// us ends here.
int started() {
    startup::endLaunch();
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (auto code = shell::desktopCommand(argc, argv, complain)) return *code;
    // A suffix associated with one installed application holds its ID
    // (editor.desktop ^.txt), and the fallback starts a type's previous
    // default by its ID: both started as the button menu would start them.
    shell::installApplications();
    std::vector<const char *> operands;
    if (int done = shell::readOptions(argc, argv, kTool, operands); done >= 0) return done;
    if (operands.size() > 1) return shell::badUsage(kTool, "one file at a time");
    if (operands.empty() || operands[0][0] == '\0') return shell::badUsage(kTool, "no file to open");
    std::string file = absoluteName(operands[0]);
    if (!exists(file)) {
        complain("The file \"" + file + "\" does not exist.");
        return 2;
    }
    std::string suffix = shell::suffixOf(file);
    std::string command = associationOf(suffix);
    if (!blank(command) && shell::mustNotRun(file)) {
        std::string why;
        if (shell::openWithPreviousDefault(file, why)) return started();
        complain(why.empty() ? "\"" + file + "\" is a program the desktop runs; it was not started with the command for \"." +
                                   suffix + "\" files in WIN.INI [Extensions]."
                             : why);
        return 1;
    }
    if (blank(command)) {
        std::string why;
        if (shell::openWithPreviousDefault(file, why)) return started();
        if (!why.empty()) {
            complain(why);
            return 1;
        }
        complain(suffix.empty()
                     ? "No association for files without a suffix in WIN.INI [Extensions]."
                     : "No association for \"." + suffix + "\" files in WIN.INI [Extensions].");
        return 1;
    }
    std::optional<std::vector<std::string>> words = shell::openingWords(command, file, suffix);
    if (!words) {
        complain("The command for \"." + suffix +
                 "\" files in WIN.INI [Extensions] has a quote that is not closed: " + command);
        return 1;
    }
    std::string program = words->front();
    if (kernel::startProgram(*words) <= 32) {
        complain("Exec of \"" + program + "\" failed. Check program name and PATH of \"" +
                 program + "\".");
        return 1;
    }
    return started();
}
