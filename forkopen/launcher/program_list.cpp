// The programs offered for the opened file's suffix, as [forkopen] lists
// them in WIN.INI.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

static const char separators[] = " \t\n\r";

// A reason names the profile's path, which may be as long as the system
// allows.
#define READ_ERROR_SIZE (2 * COMMAND_SIZE)

static void ShowListError(HWND window, LPCSTR text)
{
    MessageBox(window, text, "Forkopen Error", MB_ICONEXCLAMATION | MB_OK);
}

// Splits programText in place into at most MAX_PROGRAMS names, one a slot.
// Names past the sixteenth would have no button, so they are not looked at.
static void SplitProgramList(void)
{
    LPSTR cursor = programText;

    for (int16_t slot = 0; slot < MAX_PROGRAMS; slot++) {
        cursor += strspn(cursor, separators);
        if (*cursor == 0) {
            buttons[slot].program = NULL;
            return;
        }
        buttons[slot].program = cursor;
        programCount++;
        cursor += strcspn(cursor, separators);
        if (*cursor)
            *cursor++ = 0;
    }
}

// Reads the list stored under key.  Only a list longer than sixteen of
// the longest names can fill the buffer; its last name may then have
// arrived cut, and a cut name is another program's, so it is left out.
static void ReadWholeNames(LPCSTR key)
{
    int copied = GetProfileString(SHORT_NAME, key, "", programText, PROGRAM_TEXT_SIZE);
    LPSTR end;

    if (copied < PROGRAM_TEXT_SIZE - 1)
        return;
    end = programText + copied;
    while (end > programText && !strchr(separators, end[-1]))
        end--;
    if (end > programText)
        *end = 0;
}

// The suffix is looked up as the file name spells it; the profile matches
// keys without regard to the case of A to Z.  The dialog writes every
// letter in capitals, so a suffix with a letter beyond them (jpég) is
// looked up in capitals as well.  The option keys share the section but
// name no programs, even for a file called x.DisplayPath.
static void ReadProgramList(void)
{
    char upper[SUFFIX_NAME_SIZE];

    programText[0] = 0;
    if (IsOptionKey(suffix))
        return;
    ReadWholeNames(suffix);
    if (programText[0] != 0 || lstrlen(suffix) >= (int)sizeof upper)
        return;
    lstrcpy(upper, suffix);
    AnsiUpper(upper);
    if (lstrcmp(upper, suffix) != 0)
        ReadWholeNames(upper);
}

// Why the profile could not be read, with the file's name, and what that
// means here.  FALSE when it was read, or is missing (nothing listed).
static BOOL ShowReadError(HWND window)
{
    char why[READ_ERROR_SIZE];
    char message[sizeof why + 200];

    if (GetProfileError(why, sizeof why) == 0)
        return FALSE;
    wsprintf(message, "Forkopen could not read the programs for this file's suffix, \"%s\": %s! "
             "Forkopen reads no programs from it.", suffix, why);
    ShowListError(window, message);
    return TRUE;
}

void LoadProgramList(HWND window)
{
    char message[200];

    // Reset first, so that after any message no button id launches.
    programCount = 0;
    if (commandTooLong) {
        wsprintf(message, "This file's name is longer than the %d bytes that Forkopen can hand on to a program!",
                 COMMAND_SIZE - 1);
        ShowListError(window, message);
        return;
    }
    ReadProgramList();
    if (programText[0] == 0 && ShowReadError(window))
        return;
    if (programText[0] == 0) {
        wsprintf(message,
                 "This file's suffix, \"%s\", is not listed in WIN.INI under [forkopen]! "
                 "Use Forkopen's Associate menu to add it.",
                 suffix);
        ShowListError(window, message);
        return;
    }

    SplitProgramList();
    if (programCount == 0) {
        ShowListError(window,
                      "No programs for this suffix are listed in WIN.INI's [forkopen] section! "
                      "Use Forkopen's Associate menu to add some.");
        return;
    }
    BuildButtons(window);
}
