// Add, Change and Delete in the Associate dialog.  One procedure serves
// all three: they differ only in the check that must pass first and in
// what they do to the list and the fields.
//
// What is stored depends on the number of programs: two or more go
// through Forkopen, one is associated directly so the desktop starts it
// without us, and none leaves the suffix with no association at all.
#include <windows.h>

#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/editing.h"
#include "associate/entries.h"
#include "associate/listing.h"
#include "associate/typed_programs.h"

// The suffix field holds SUFFIX_NAME_CHARS characters, or a longer key
// copied from the list: room for one character more shows it too long,
// rather than cutting it to a name that is another key.
#define SUFFIX_TEXT_SIZE (SUFFIX_NAME_SIZE + 4)
// The programs followed by " ^." and the name, or our own command.
#define ASSOCIATION_SIZE (PROGRAMS_TEXT_SIZE + 3 + SUFFIX_NAME_SIZE)
#define PATH_SIZE 4096

static const char invalidSuffixText[] = "A valid suffix must be entered to complete this operation!";
static const char keyCharacterText[] =
    "A suffix cannot contain a dot, \"=\", \"[\", \"]\" or control characters, nor begin with \";\"!";
static const char optionKeyText[] =
    "DisplayPath and DisplaySuffix are Forkopen's own settings! Please choose another suffix.";
const char longProgramsText[] =
    "These programs are too long for one suffix! Forkopen stores at most 159 characters of them.";
static const char addRefusalText[] = "This suffix already exists! Consider changing the existing one!";
static const char changeRefusalText[] = "This suffix does not exist! Consider adding it instead!";
static const char deleteRefusalText[] = "This suffix does not exist!";
static const char oneProgramText[] =
    "You've specified only one program for this suffix. Forkopen associates the suffix "
    "and application directly through Windows for maximum performance.";
static const char failedWriteFormat[] = "Forkopen could not save the change: %s! The list shows what the file holds.";
static const char unknownFailureFormat[] = "cannot write %s";

static void ShowError(HWND dialog, LPCSTR text)
{
    MessageBox(dialog, text, "Error", MB_ICONEXCLAMATION);
}

// The refusal for a command, given whether its suffix is listed; NULL when
// the command may go on.  Add must not overwrite a listed association, and
// Change and Delete need one to act on.
static LPCSTR RefusalOf(WORD command, BOOL listed)
{
    if (command == IDC_ADD)
        return listed ? addRefusalText : NULL;
    if (listed)
        return NULL;
    return command == IDC_CHANGE ? changeRefusalText : deleteRefusalText;
}

// Why a suffix name cannot be stored, or NULL when it can: WIN.INI would
// refuse the key, the options live under it, or no file could ever have
// it, since a file's suffix follows the last dot of its name.
static LPCSTR NameRefusalOf(LPCSTR name)
{
    if (!IsKeyName(name) || std::strchr(name, '.') != NULL)
        return keyCharacterText;
    if (IsOptionKey(name))
        return optionKeyText;
    return NULL;
}

// The opened file spells its suffix as its name has it, the name is in
// capitals: jpég is JPÉG, as doc is DOC.  Without a file the suffix is
// the empty text, which no name is.
static BOOL IsOpenedSuffix(LPCSTR name)
{
    char opened[SUFFIX_NAME_SIZE];

    if (lstrlen(suffix) >= (int)sizeof opened)
        return FALSE;
    lstrcpy(opened, suffix);
    AnsiUpper(opened);
    return lstrcmp(opened, name) == 0;
}

// The [Extensions] command for the count of programs.
static void FormAssociation(HWND dialog, int16_t count, LPCSTR programs, LPCSTR name,
                            char (&association)[ASSOCIATION_SIZE])
{
    if (count == 0) {
        association[0] = 0;
    } else if (count == 1) {
        wsprintf(association, "%s ^.%s", programs, name);
        MessageBox(dialog, oneProgramText, "Note", MB_ICONINFORMATION);
    } else {
        wsprintf(association, "%s.exe ^.%s", SHORT_NAME, name);
    }
}

// A write that did not reach the file: the user is told why, with the
// file's name, and the list goes back to what the file holds, not what was
// tried.
static void ReportFailedWrite(HWND dialog, LPCSTR name)
{
    char why[2 * PATH_SIZE];
    char message[sizeof why + sizeof failedWriteFormat];

    // Before the list is read again, which forgets why.
    if (GetProfileError(why, sizeof why) == 0) {
        char path[PATH_SIZE];
        GetProfileFileName(path, sizeof path);
        wsprintf(why, unknownFailureFormat, path);
    }
    RelistKey(name);
    wsprintf(message, failedWriteFormat, why);
    ShowError(dialog, message);
}

// Writes both sections, [Extensions] first, under the suffix name, and
// tells every top-level window.  When [Extensions] could not be written,
// [forkopen] is left alone, so the two never disagree by our doing, and
// nobody is told of a change that did not happen.  The profile calls can
// be slow, hence the hourglass.
static void StoreAssociation(HWND dialog, int16_t count, LPSTR programs, LPCSTR name)
{
    char association[ASSOCIATION_SIZE];

    savedCursor = SetCursor(waitCursor);
    ShowCursor(TRUE);
    FormAssociation(dialog, count, programs, name, association);
    BOOL extensionsWritten = WriteProfileString("Extensions", name, association);
    // Fewer than two programs: Forkopen has no list to keep for it.
    if (count < 2)
        programs[0] = 0;
    BOOL listWritten = extensionsWritten && WriteProfileString(SHORT_NAME, name, programs);
    if (extensionsWritten)
        SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, (LPARAM)"Extensions");
    ShowCursor(FALSE);
    SetCursor(savedCursor);
    if (listWritten)
        NoteListed();
    else
        ReportFailedWrite(dialog, name);
}

// A suffix associated with one program has no entry, only the command the
// dialog wrote for it into [Extensions]: the program, " ^." and the name.
// Delete takes that back as well; a command of any other shape is the
// user's own, and stays.
static BOOL IsDirectAssociation(LPCSTR name)
{
    char command[ASSOCIATION_SIZE + 1];
    char tail[SUFFIX_NAME_SIZE + 3];

    int length = GetProfileString("Extensions", name, "", command, sizeof command);
    wsprintf(tail, " ^.%s", name);
    int tailLength = lstrlen(tail);
    // A longer command than ours was cut, and is not ours.
    if (length >= (int)sizeof command - 1 || length <= tailLength
        || lstrcmp(command + length - tailLength, tail) != 0)
        return FALSE;
    command[length - tailLength] = 0;
    return CountPrograms(command) == 1;
}

void EditAssociation(HWND dialog, WORD command)
{
    char suffixText[SUFFIX_TEXT_SIZE];
    char programs[PROGRAMS_TEXT_SIZE];
    char name[SUFFIX_NAME_SIZE];
    int16_t count = 0;

    if (GetDlgItemText(dialog, IDC_SUFFIX, suffixText, sizeof suffixText) == 0 || suffixText[0] == 0) {
        ShowError(dialog, invalidSuffixText);
        return;
    }
    AnsiUpper(suffixText);
    GetDlgItemText(dialog, IDC_PROGRAMS, programs, sizeof programs);
    if (!NormaliseSuffix(suffixText, name)) {
        ShowError(dialog, invalidSuffixText);
        return;
    }
    if (LPCSTR refusal = NameRefusalOf(name)) {
        ShowError(dialog, refusal);
        return;
    }
    // Even a refused command on the opened suffix makes the main window
    // read its list again: the user may have seen it differ.
    if (IsOpenedSuffix(name))
        currentSuffixTouched = 1;
    // A list cut to the buffer would end in half a name.
    if (command != IDC_DELETE
        && GetWindowTextLength(GetDlgItem(dialog, IDC_PROGRAMS)) >= PROGRAMS_TEXT_SIZE) {
        ShowError(dialog, longProgramsText);
        return;
    }

    // Another program, or another of our dialogs, may have changed the
    // associations since the list was made: the command acts on what the
    // file holds now.
    RefreshList();
    int index = FindEntry(name);
    BOOL direct = index == LB_ERR && command == IDC_DELETE && IsDirectAssociation(name);
    LPCSTR refusal = direct ? NULL : RefusalOf(command, index != LB_ERR);
    if (refusal != NULL) {
        ShowError(dialog, refusal);
        // Shows the entry that stands in the way of an Add; clears the
        // selection after a Change or Delete of nothing.
        SendMessage(listBox, LB_SETCURSEL, (WPARAM)index, 0);
        return;
    }

    if (command != IDC_DELETE && !ProgramsAccepted(dialog, programs))
        return;

    // The dialog shows the outcome before the slower writes begin.
    if (command != IDC_ADD && index != LB_ERR)
        RemoveEntry(index);
    if (command == IDC_DELETE) {
        SetWindowText(GetDlgItem(dialog, IDC_SUFFIX), "");
        SetWindowText(GetDlgItem(dialog, IDC_PROGRAMS), "");
    } else {
        count = CountPrograms(programs);
        // Only multiple associations are listed.
        if (count >= 2)
            AddEntry(name, programs);
    }
    StoreAssociation(dialog, count, programs, name);
}
