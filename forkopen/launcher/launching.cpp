// Launching the chosen program with the opened file.  Once a program is
// started the window closes: we exist only to hand the file on.  When the
// start fails the menu stays, so that another program can be chosen.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstdio>

static const char failureFormat[] = "Exec of \"%s\" failed. Check program name and PATH of \"%s\".";

// The longest program name, a blank and the longest command line, so that
// the command is never cut.
#define LAUNCH_COMMAND_SIZE ((PROGRAM_TEXT_SIZE - 1) + 1 + (COMMAND_SIZE - 1) + 1)
// The text less its two "%s", the name twice.
#define FAILURE_TEXT_SIZE (sizeof(failureFormat) - 4 + 2 * (PROGRAM_TEXT_SIZE - 1))

void LaunchProgram(HWND window, WORD id)
{
    char command[LAUNCH_COMMAND_SIZE];
    char message[FAILURE_TEXT_SIZE];
    // Unsigned, so that an id below ours wraps to a slot that does not exist.
    WORD slot = (WORD)(id - FIRST_BUTTON_ID);
    WORD result;

    if (slot >= programCount)
        return;

    // The whole command line, as we were given it: the title's base name
    // and the suffix scan are for showing, not for the program.
    wsprintf(command, "%s %s", buttons[slot].program, commandText);

    savedCursor = SetCursor(waitCursor);
    ShowCursor(TRUE);
    result = WinExec(command, SW_SHOWNORMAL);
    ShowCursor(FALSE);
    SetCursor(savedCursor);

    if (result <= 32) {
        wsprintf(message, failureFormat, buttons[slot].program, buttons[slot].program);
        // Also for whoever started us from a terminal or a script.
        fprintf(stderr, "%s: %s\n", SHORT_NAME, message);
        launchFailed = TRUE;
        // The button that failed has the focus when the box is gone, also
        // when it was chosen by its letter or another button had it.
        focusedButton = (int16_t)slot;
        MessageBox(window, message, "Forkopen Error", MB_ICONEXCLAMATION | MB_OK);
        RestoreButtonFocus();
        return;
    }
    launchFailed = FALSE;
    PostMessage(window, WM_CLOSE, 0, 0);
}
