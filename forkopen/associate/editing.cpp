// Add, Change and Delete in the Associate dialog.  One procedure serves
// all three: they differ only in the check that must pass first and in
// what they do to the list and the fields.
//
// What is stored depends on the number of programs: two or more go
// through Forkopen, one is associated directly so the desktop starts it
// without us, and none leaves the suffix with no association at all.
#include <windows.h>

#include "core/state.h"
#include "core/operations.h"
#include "associate/editing.h"

#define SUFFIX_TEXT_SIZE 10
#define PROGRAMS_TEXT_SIZE 160
#define SUFFIX_NAME_SIZE 4
// "%3s   %s" of a suffix name and 159 characters of programs, or the
// programs followed by " ^." and the name: 165 characters at most.
#define ENTRY_SIZE 166
#define ASSOCIATION_SIZE 166

static const char invalidSuffixText[] = "A valid suffix must be entered to complete this operation!";
static const char addRefusalText[] = "This suffix already exists! Consider changing the existing one!";
static const char changeRefusalText[] = "This suffix does not exist! Consider adding it instead!";
static const char deleteRefusalText[] = "This suffix does not exist!";
static const char oneProgramText[] =
    "You've specified only one program for this suffix. Forkopen associates the suffix "
    "and application directly through Windows for maximum performance.";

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

// Writes both sections, [Extensions] first, under the suffix name (never
// the padded key), and tells every top-level window.  The profile calls
// can be slow, hence the hourglass.
static void StoreAssociation(HWND dialog, int16_t count, LPSTR programs, LPCSTR name)
{
    char association[ASSOCIATION_SIZE];

    savedCursor = SetCursor(waitCursor);
    ShowCursor(TRUE);
    FormAssociation(dialog, count, programs, name, association);
    WriteProfileString("Extensions", name, association);
    // Fewer than two programs: Forkopen has no list to keep for it.
    if (count < 2)
        programs[0] = 0;
    WriteProfileString(SHORT_NAME, name, programs);
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, (LPARAM)"Extensions");
    ShowCursor(FALSE);
    SetCursor(savedCursor);
}

void EditAssociation(HWND dialog, WORD command)
{
    char suffixText[SUFFIX_TEXT_SIZE];
    char programs[PROGRAMS_TEXT_SIZE];
    char name[SUFFIX_NAME_SIZE];
    char key[SUFFIX_KEY_SIZE];
    char entry[ENTRY_SIZE];
    int16_t count = 0;

    if (GetDlgItemText(dialog, IDC_SUFFIX, suffixText, sizeof suffixText) == 0 || suffixText[0] == 0) {
        ShowError(dialog, invalidSuffixText);
        return;
    }
    AnsiUpper(suffixText);
    GetDlgItemText(dialog, IDC_PROGRAMS, programs, sizeof programs);
    if (!NormaliseSuffix(suffixText, name, key)) {
        ShowError(dialog, invalidSuffixText);
        return;
    }
    // Even a refused command on the opened suffix makes the main window
    // read its list again: the user may have seen it differ.
    if (EqualNoCase(name, suffix))
        currentSuffixTouched = 1;

    // Every entry begins with its suffix key, so a prefix search finds it.
    int index = (int)SendMessage(listBox, LB_FINDSTRING, (WPARAM)-1, (LPARAM)key);
    LPCSTR refusal = RefusalOf(command, index != LB_ERR);
    if (refusal != NULL) {
        ShowError(dialog, refusal);
        // Shows the entry that stands in the way of an Add; clears the
        // selection after a Change or Delete of nothing.
        SendMessage(listBox, LB_SETCURSEL, (WPARAM)index, 0);
        return;
    }

    // The dialog shows the outcome before the slower writes begin.
    if (command != IDC_ADD)
        SendMessage(listBox, LB_DELETESTRING, (WPARAM)index, 0);
    if (command == IDC_DELETE) {
        SetWindowText(GetDlgItem(dialog, IDC_SUFFIX), "");
        SetWindowText(GetDlgItem(dialog, IDC_PROGRAMS), "");
    } else {
        wsprintf(entry, "%3s   %s", name, programs);
        count = CountPrograms(programs);
        // Only multiple associations are listed.
        if (count >= 2)
            SendMessage(listBox, LB_ADDSTRING, 0, (LPARAM)entry);
    }
    StoreAssociation(dialog, count, programs, name);
}
