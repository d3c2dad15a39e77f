// The list of installed applications that Browse... opens.  The desktop
// knows which of its applications open a suffix's files; the user picks
// one by its name, and the programs field gets the name Forkopen starts it
// by, its desktop-file ID.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/applications.h"
#include "associate/editing.h"

#define TYPES_SIZE 256
// DialogBox's answer when there was nothing to list.
#define NOTHING_LISTED 100
#define LINE_SIZE 512
// An ID longer than this could never fit in the programs field either.
#define ID_SIZE 160

static const char noSuffixText[] =
    "Enter a suffix, or select one in the list, to see the applications for its files!";
static const char fullProgramsText[] =
    "These are 16 programs already, as many as Forkopen offers for a suffix! Take one away to add another.";
static const char noTypeFormat[] =
    "The desktop knows no type of .%s files, so it has no applications for them.";
static const char noApplicationsFormat[] = "No installed application opens .%s files (%s).";
static const char labelFormat[] = "&Open .%s files with:";

// What one Browse... hands the list and what it hands back.
static char browsedSuffix[SUFFIX_NAME_SIZE];
static char browsedTypes[TYPES_SIZE];
static char chosenId[ID_SIZE];
// The IDs of the listed applications, in the list's order, each ended by
// a zero; the list shows their names.
static char *listedIds;
static size_t listedSize;
static int listedCount;

static void ShowNote(HWND dialog, LPCSTR text)
{
    MessageBox(dialog, text, "Note", MB_ICONINFORMATION);
}

// The ID of a listed application.
static LPCSTR ListedId(int index)
{
    LPCSTR id = listedIds;

    for (int i = 0; i < index; i++)
        id += std::strlen(id) + 1;
    return id;
}

// Two applications of the same name show their IDs too, so the user can
// tell them apart.  The list comes sorted by name: a twin is the one
// listed just before.
static void ShowTwin(HWND list, int index, LPCSTR name)
{
    char line[LINE_SIZE];

    wsprintf(line, "%s (%s)", name, ListedId(index));
    SendMessage(list, LB_DELETESTRING, (WPARAM)index, 0);
    SendMessage(list, LB_INSERTSTRING, (WPARAM)index, (LPARAM)line);
}

static BOOL ListApplication(LPCSTR id, LPCSTR name, LPARAM lParam)
{
    HWND list = (HWND)LOWORD(lParam);
    static char previousName[LINE_SIZE];
    size_t length = std::strlen(id) + 1;

    if (length > ID_SIZE || std::strlen(name) + length + 3 > LINE_SIZE)
        return TRUE;
    char *grown = (char *)std::realloc(listedIds, listedSize + length);
    if (grown == NULL)
        return FALSE;
    listedIds = grown;
    std::memcpy(listedIds + listedSize, id, length);
    listedSize += length;
    BOOL twin = listedCount > 0 && lstrcmp(previousName, name) == 0;
    if (twin) {
        char line[LINE_SIZE];
        SendMessage(list, LB_GETTEXT, (WPARAM)(listedCount - 1), (LPARAM)line);
        if (lstrcmp(line, name) == 0)
            ShowTwin(list, listedCount - 1, name);
        wsprintf(line, "%s (%s)", name, id);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)line);
    } else {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name);
    }
    lstrcpy(previousName, name);
    listedCount++;
    return TRUE;
}

// Reading the desktop's applications takes a moment, hence the hourglass.
static void FillList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_APPLICATIONS);
    char label[sizeof labelFormat + SUFFIX_NAME_SIZE];

    wsprintf(label, labelFormat, browsedSuffix);
    SetDlgItemText(dialog, IDC_APPLICATIONS_LABEL, label);
    savedCursor = SetCursor(waitCursor);
    ShowCursor(TRUE);
    EnumApplications(browsedSuffix, browsedTypes, sizeof browsedTypes, ListApplication, MAKELPARAM(list, 0));
    ShowCursor(FALSE);
    SetCursor(savedCursor);
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

static void ChooseListed(HWND dialog)
{
    int index = (int)SendDlgItemMessage(dialog, IDC_APPLICATIONS, LB_GETCURSEL, 0, 0);

    if (index == LB_ERR || index >= listedCount)
        return;
    lstrcpy(chosenId, ListedId(index));
    EndDialog(dialog, IDOK);
}

// An empty list is never shown: the dialog ends at once, and the caller
// says why there is nothing to choose.
BOOL APPLICATIONS(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FillList(dialog);
        if (listedCount == 0)
            EndDialog(dialog, NOTHING_LISTED);
        // The dialog manager then puts the focus on the list.
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || (wParam == IDC_APPLICATIONS && HIWORD(lParam) == LBN_DBLCLK))
            ChooseListed(dialog);
        else if (wParam == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The suffix the user means: the field's, else the selected entry's.
static BOOL BrowsedSuffix(HWND dialog)
{
    char text[SUFFIX_NAME_SIZE + 4] = "";

    GetDlgItemText(dialog, IDC_SUFFIX, text, sizeof text);
    if (text[std::strspn(text, " \t")] == 0) {
        int index = (int)SendMessage(listBox, LB_GETCURSEL, 0, 0);
        int length = (int)SendMessage(listBox, LB_GETTEXTLEN, (WPARAM)index, 0);
        if (index == LB_ERR || length == LB_ERR)
            return FALSE;
        char *entry = (char *)std::malloc(length + 1);
        if (entry == NULL)
            return FALSE;
        SendMessage(listBox, LB_GETTEXT, (WPARAM)index, (LPARAM)entry);
        // The key is the entry's first word, and a key is never longer
        // than the field takes.
        size_t kept = std::strlen(entry) < sizeof text ? std::strlen(entry) : sizeof text - 1;
        std::memcpy(text, entry, kept);
        text[kept] = 0;
        std::free(entry);
    }
    return NormaliseSuffix(text, browsedSuffix);
}

// The ID after what the field holds, one blank between; nothing of the
// field is lost, so a field that cannot take it more is left as it was.
static void AppendProgram(HWND dialog, LPCSTR id)
{
    HWND field = GetDlgItem(dialog, IDC_PROGRAMS);
    int length = GetWindowTextLength(field);
    char *programs = (char *)std::malloc(length + 1 + std::strlen(id) + 1);

    if (programs == NULL)
        return;
    GetWindowText(field, programs, length + 1);
    if (CountPrograms(programs) >= MAX_PROGRAMS) {
        MessageBox(dialog, fullProgramsText, "Error", MB_ICONEXCLAMATION);
    } else {
        if (length > 0 && programs[length - 1] != ' ' && programs[length - 1] != '\t')
            lstrcat(programs, " ");
        lstrcat(programs, id);
        if (lstrlen(programs) >= PROGRAMS_TEXT_SIZE) {
            MessageBox(dialog, longProgramsText, "Error", MB_ICONEXCLAMATION);
        } else {
            SetWindowText(field, programs);
            SetFocus(field);
            SendMessage(field, EM_SETSEL, 0, MAKELONG(lstrlen(programs), lstrlen(programs)));
        }
    }
    std::free(programs);
}

void ChooseApplication(HWND dialog)
{
    char message[sizeof noApplicationsFormat + SUFFIX_NAME_SIZE + TYPES_SIZE];

    if (!BrowsedSuffix(dialog)) {
        MessageBox(dialog, noSuffixText, "Error", MB_ICONEXCLAMATION);
        return;
    }
    FARPROC proc = MakeProcInstance(APPLICATIONS, instance);
    int result = DialogBox(instance, "APPS", dialog, proc);
    FreeProcInstance(proc);
    if (result == IDOK)
        AppendProgram(dialog, chosenId);
    if (result == NOTHING_LISTED) {
        if (browsedTypes[0] == 0)
            wsprintf(message, noTypeFormat, browsedSuffix);
        else
            wsprintf(message, noApplicationsFormat, browsedSuffix, browsedTypes);
        ShowNote(dialog, message);
    }
    std::free(listedIds);
    listedIds = NULL;
    listedSize = 0;
    listedCount = 0;
}
