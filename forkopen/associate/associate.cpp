// The Associate dialog: opening it from the main window, listing every
// multiple association, copying a chosen entry into the fields, and the
// reload of the button menu when the dialog touched the opened suffix.
//
// A list entry is a key of [forkopen] in capitals, right-aligned in three
// characters, three blanks and the key's program list ("%3s   %s"), so the
// program list of a suffix name always begins at the seventh character.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/editing.h"

#define KEY_LIST_START 200
#define LIST_VALUE_SIZE 160
#define ENTRY_GAP 3
#define SUFFIX_COLUMN 3

void RunAssociateDialog(HWND window)
{
    FARPROC proc = MakeProcInstance(ASSOCIATE, instance);
    int touched = DialogBox(instance, "ASSOC", window, proc);
    RECT rect;

    FreeProcInstance(proc);
    // Any other answer, even a failed dialog, may have left the opened
    // suffix's list changed, so the buttons are read again.
    if (touched == 0)
        return;
    DestroyButtons();
    LoadProgramList(window);
    if (programCount == 0)
        return;
    GetWindowRect(window, &rect);
    MoveWindow(window, rect.left, rect.top, windowWidth,
               (WORD)(2 * (programCount + 2) * cyLine), TRUE);
    ShowButtons();
    // The dialog gave the focus back to the old buttons, which are gone.
    if (GetFocus() == window || !GetFocus())
        RestoreButtonFocus();
}

// Reads every key name of [forkopen].  A fixed buffer would leave out the
// keys beyond its end, and then an Add of such a suffix would not be
// refused and would overwrite the user's list without a word.  The
// profile reports how much it copied; a list that filled the buffer to its
// last name may have been cut, so the buffer is doubled and read again.
// The caller frees the list.
static char *ReadKeyList(void)
{
    int size = KEY_LIST_START;

    for (;;) {
        char *keys = (char *)std::malloc(size);
        if (keys == NULL)
            return NULL;
        int copied = GetProfileString(SHORT_NAME, NULL, "", keys, size);
        if (copied < size - 2 || size > 0x3FFFFFFF) {
            // Whatever came back, the walk ends inside the buffer.
            keys[size - 2] = 0;
            keys[size - 1] = 0;
            return keys;
        }
        std::free(keys);
        size *= 2;
    }
}

// Lists one key unless it holds no programs or is one of the options.
// The entry is sized to the key, so that a long key written by hand is
// listed whole with its whole program list.
static void ListKey(char *key)
{
    char value[LIST_VALUE_SIZE];

    GetProfileString(SHORT_NAME, key, "", value, sizeof value);
    if (value[0] == 0 || EqualNoCase(key, "DisplaySuffix") || EqualNoCase(key, "DisplayPath"))
        return;
    AnsiUpper(key);
    size_t size = std::strlen(key) + ENTRY_GAP + LIST_VALUE_SIZE;
    char *entry = (char *)std::malloc(size);
    if (entry == NULL)
        return;
    wsprintfBounded(entry, size, "%3s   %s", key, value);
    SendMessage(listBox, LB_ADDSTRING, 0, (LPARAM)entry);
    std::free(entry);
}

static void ListAssociations(char *keys)
{
    for (char *key = keys; *key != 0; key += std::strlen(key) + 1)
        ListKey(key);
}

// Started for a file whose suffix is listed: select its entry and act as
// if the user had double-clicked it.  The click is posted, so the fields
// fill after the dialog has appeared.
static void SelectOpenedSuffix(HWND dialog)
{
    char opened[SUFFIX_COLUMN + 1];
    char name[SUFFIX_COLUMN + 1];
    char key[SUFFIX_COLUMN + 1];

    if (commandLength <= 0)
        return;
    // Only the first three characters of the suffix make its name.
    std::strncpy(opened, suffix, SUFFIX_COLUMN);
    opened[SUFFIX_COLUMN] = 0;
    if (!NormaliseSuffix(opened, name, key))
        return;
    int index = (int)SendMessage(listBox, LB_FINDSTRING, (WPARAM)-1, (LPARAM)key);
    if (index == LB_ERR)
        return;
    SendMessage(listBox, LB_SETCURSEL, (WPARAM)index, 0);
    PostMessage(dialog, WM_COMMAND, IDC_LIST, MAKELPARAM(listBox, LBN_DBLCLK));
}

static void OpenDialog(HWND dialog)
{
    currentSuffixTouched = 0;
    listBox = GetDlgItem(dialog, IDC_LIST);
    char *keys = ReadKeyList();
    // Suffix keys line up in columns only in a fixed font.
    SendDlgItemMessage(dialog, IDC_LIST, WM_SETFONT, fixedFont, 0);
    SendDlgItemMessage(dialog, IDC_SUFFIX, WM_SETFONT, fixedFont, 0);
    if (keys != NULL) {
        ListAssociations(keys);
        std::free(keys);
    }
    SelectOpenedSuffix(dialog);
}

// Copies the selected entry into the fields: its suffix column, leading
// blanks and all, and its program list from the seventh character.  The
// entry is read back whole, however long its key.
static void CopySelectedEntry(HWND dialog)
{
    int index = (int)SendMessage(listBox, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return;
    int length = (int)SendMessage(listBox, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length == LB_ERR)
        return;
    char *entry = (char *)std::malloc(length + 1);
    if (entry == NULL)
        return;
    if ((int)SendMessage(listBox, LB_GETTEXT, (WPARAM)index, (LPARAM)entry) != LB_ERR) {
        char suffixText[SUFFIX_COLUMN + 1];
        std::strncpy(suffixText, entry, SUFFIX_COLUMN);
        suffixText[SUFFIX_COLUMN] = 0;
        SetWindowText(GetDlgItem(dialog, IDC_SUFFIX), suffixText);
        size_t programs = SUFFIX_COLUMN + ENTRY_GAP;
        SetWindowText(GetDlgItem(dialog, IDC_PROGRAMS),
                      std::strlen(entry) > programs ? entry + programs : "");
        // Filling the suffix field moved the focus on; bring it back so
        // the arrow keys go on moving through the list.
        SetFocus(listBox);
    }
    std::free(entry);
}

static void ChooseEntry(HWND dialog, LPARAM lParam)
{
    WORD notification = HIWORD(lParam);

    if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK)
        CopySelectedEntry(dialog);
}

// A suffix has three characters at most: the third one moves the focus on
// to the programs field, saving the user a Tab.
static void TypeSuffix(HWND dialog, LPARAM lParam)
{
    HWND field = GetDlgItem(dialog, IDC_SUFFIX);

    if (HIWORD(lParam) == EN_CHANGE && GetWindowTextLength(field) == SUFFIX_COLUMN)
        SetFocus(GetNextDlgTabItem(dialog, field, FALSE));
}

// Every WM_COMMAND is taken as handled; IDOK among them does nothing, so
// Enter in a field never ends the dialog.
static void Command(HWND dialog, WPARAM id, LPARAM lParam)
{
    switch (id) {
    case IDC_LIST:
        ChooseEntry(dialog, lParam);
        break;
    case IDC_SUFFIX:
        TypeSuffix(dialog, lParam);
        break;
    case IDC_ADD:
    case IDC_CHANGE:
    case IDC_DELETE:
        EditAssociation(dialog, id);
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
