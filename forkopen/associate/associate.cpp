// The Associate dialog: opening it from the main window, listing every
// multiple association, copying a chosen entry into the fields, and the
// suffix field's typing.  The list's entries are in entries.cpp, how the
// list follows the file in listing.cpp; Add, Change and Delete in
// editing.cpp; Browse... and its list of installed applications in
// applications.cpp.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/applications.h"
#include "associate/editing.h"
#include "associate/entries.h"
#include "associate/listing.h"

// The main window reads the opened suffix's programs again when told so;
// any answer but 0, even a failed dialog, may have left them changed.
BOOL RunAssociateDialog(HWND window)
{
    FARPROC proc = MakeProcInstance(ASSOCIATE, instance);
    suffixProcThunk = MakeProcInstance(SUFFIXPROC, instance);
    int touched = DialogBox(instance, "ASSOC", window, proc);

    ForgetListed();
    FreeProcInstance(suffixProcThunk);
    FreeProcInstance(proc);
    return touched != 0;
}

// Started for a file whose suffix is listed: select its entry and act as
// if the user had double-clicked it.  The click is posted, so the fields
// fill after the dialog has appeared.
static void SelectOpenedSuffix(HWND dialog)
{
    char opened[SUFFIX_NAME_SIZE];
    char name[SUFFIX_NAME_SIZE];

    if (commandLength <= 0 || lstrlen(suffix) >= (int)sizeof opened)
        return;
    lstrcpy(opened, suffix);
    if (!NormaliseSuffix(opened, name))
        return;
    int index = FindEntry(name);
    if (index == LB_ERR)
        return;
    SendMessage(listBox, LB_SETCURSEL, (WPARAM)index, 0);
    PostMessage(dialog, WM_COMMAND, IDC_LIST, MAKELPARAM(listBox, LBN_DBLCLK));
}

static void OpenDialog(HWND dialog)
{
    HWND field = GetDlgItem(dialog, IDC_SUFFIX);

    currentSuffixTouched = 0;
    listBox = GetDlgItem(dialog, IDC_LIST);
    // Suffix keys line up in columns only in a fixed font.
    SendDlgItemMessage(dialog, IDC_LIST, WM_SETFONT, fixedFont, 0);
    SendDlgItemMessage(dialog, IDC_SUFFIX, WM_SETFONT, fixedFont, 0);
    // SUFFIXPROC sees what is typed into the suffix field first.
    suffixFieldProc = (FARPROC)GetWindowLong(field, GWL_WNDPROC);
    SetWindowLong(field, GWL_WNDPROC, (LONG)suffixProcThunk);
    ListAssociations();
    SelectOpenedSuffix(dialog);
}

static void ChooseEntry(HWND dialog, LPARAM lParam)
{
    WORD notification = HIWORD(lParam);

    if (notification != LBN_SELCHANGE && notification != LBN_DBLCLK)
        return;
    int index = (int)SendMessage(listBox, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return;
    CopyEntry(dialog, index);
    // The arrow keys go on moving through the list.
    SetFocus(listBox);
}

// A field's whole text; the caller frees it.
static char *FieldText(HWND field)
{
    int length = GetWindowTextLength(field);
    char *text = (char *)std::malloc(length + 1);

    if (text != NULL)
        GetWindowText(field, text, length + 1);
    return text;
}

// A suffix name holds no blank, so a blank typed after the suffix starts
// the programs: "doc notepad write" typed in one go lands in both fields,
// the blank with the programs, as it did when the third character moved
// on, and the x of docx no longer goes astray into the programs.  The
// field takes SUFFIX_NAME_CHARS characters; what would make it longer is
// not taken.
LRESULT SUFFIXPROC(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && wParam == ' ') {
        // As Tab would, the move selects what the field holds, so the
        // programs typed next replace the ones shown.
        HWND programs = GetNextDlgTabItem(GetParent(field), field, FALSE);
        SetFocus(programs);
        SendMessage(programs, EM_SETSEL, 0, MAKELONG(0, -1));
        return SendMessage(programs, message, wParam, lParam);
    }
    if (message != WM_CHAR && message != WM_KEYDOWN && message != WM_PASTE)
        return CallWindowProc(suffixFieldProc, field, message, wParam, lParam);

    char *before = FieldText(field);
    DWORD selection = (DWORD)SendMessage(field, EM_GETSEL, 0, 0);
    LRESULT result = CallWindowProc(suffixFieldProc, field, message, wParam, lParam);
    char *after = FieldText(field);
    // A key longer than that, copied from the list, may still be shortened.
    if (before != NULL && after != NULL && CountCharacters(after) > SUFFIX_NAME_CHARS
        && CountCharacters(after) > CountCharacters(before)) {
        SetWindowText(field, before);
        SendMessage(field, EM_SETSEL, 0, (LPARAM)selection);
    }
    std::free(before);
    std::free(after);
    return result;
}

// Every WM_COMMAND is taken as handled; IDOK among them does nothing, so
// Enter in a field never ends the dialog.
static void Command(HWND dialog, WPARAM id, LPARAM lParam)
{
    switch (id) {
    case IDC_LIST:
        ChooseEntry(dialog, lParam);
        break;
    case IDC_ADD:
    case IDC_CHANGE:
    case IDC_DELETE:
        EditAssociation(dialog, id);
        break;
    case IDC_BROWSE:
        ChooseApplication(dialog);
        break;
    case IDC_DONE:
    case IDCANCEL:
        EndDialog(dialog, currentSuffixTouched);
        break;
    }
}

BOOL ASSOCIATE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OpenDialog(dialog);
        // The dialog manager then puts the focus on the suffix field.
        return TRUE;
    case WM_COMMAND:
        Command(dialog, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}
