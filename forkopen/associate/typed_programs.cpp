// The names typed into the programs field, checked before Add or Change
// stores them.  A misspelt name would otherwise fail only when a file is
// opened with it, long after the typing; and a word such as --writer,
// meant for a program, would become a button of its own.  Options cannot
// be given here: a program gets the file's name and nothing else.
#include <windows.h>

#include <cstring>

#include "associate/typed_programs.h"
#include "core/operations.h"
#include "core/state.h"

// A name is at most the whole programs field.
#define PROGRAM_NAME_SIZE 160

static const char optionFormat[] =
    "\"%s\" is an option, not a program! Forkopen starts a program with the file's name alone.";
static const char unknownFormat[] = "Forkopen cannot find the program \"%s\"! Keep it all the same?";

// The name that begins at or after offset *start, copied into name; its
// bytes are programs[*start, *end).  FALSE when no name is left.
static BOOL NextName(LPCSTR programs, int *start, int *end, LPSTR name)
{
    int at = *end;
    int length;

    while (programs[at] && IsProgramSeparator(programs[at]))
        at++;
    if (programs[at] == 0)
        return FALSE;
    for (length = 0; programs[at + length] && !IsProgramSeparator(programs[at + length]); length++)
        ;
    if (length >= PROGRAM_NAME_SIZE)
        length = PROGRAM_NAME_SIZE - 1;
    memcpy(name, programs + at, length);
    name[length] = 0;
    *start = at;
    *end = at + length;
    return TRUE;
}

// Back to the programs field, the name in question selected, so that
// typing replaces it and the rest stays as typed.
static void SelectName(HWND dialog, int start, int end)
{
    HWND field = GetDlgItem(dialog, IDC_PROGRAMS);

    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, MAKELONG(start, end));
}

// A name a program would take for an option, which starts nothing.
static BOOL IsOptionLike(LPCSTR name)
{
    return name[0] == '-';
}

BOOL ProgramsAccepted(HWND dialog, LPCSTR programs)
{
    char name[PROGRAM_NAME_SIZE];
    char message[sizeof optionFormat + PROGRAM_NAME_SIZE];
    int start = 0;
    int end = 0;

    // Every option is refused before any name is asked about: keeping a
    // name would not help a list that cannot be stored.
    while (NextName(programs, &start, &end, name)) {
        if (IsOptionLike(name)) {
            wsprintf(message, optionFormat, name);
            MessageBox(dialog, message, "Error", MB_ICONEXCLAMATION);
            SelectName(dialog, start, end);
            return FALSE;
        }
    }
    start = end = 0;
    while (NextName(programs, &start, &end, name)) {
        if (IsProgramInstalled(name))
            continue;
        // A program installed later, or on another PATH, is the user's
        // to know of; the default answer is to correct the name.
        wsprintf(message, unknownFormat, name);
        if (MessageBox(dialog, message, "Error", MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
            SelectName(dialog, start, end);
            return FALSE;
        }
    }
    return TRUE;
}
