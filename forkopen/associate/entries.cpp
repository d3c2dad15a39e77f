// The entries of the Associate dialog's list.  An entry is a key of
// [forkopen] in capitals, right-aligned in the suffix column, three blanks
// and the key's programs as stored.  The column is three characters wide,
// as DOS suffixes are, or as wide as the longest key listed: the programs
// of every entry start in one column, and a list of short suffixes looks
// as it always has ("%3s   %s").  When a longer key comes or goes, every
// entry is formed again; the order stays, since the list sorts the keys
// by length before their letters either way.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/entries.h"

#define ENTRY_GAP "   "
#define SHORT_COLUMN 3
#define LIST_VALUE_START 160

// An entry's text, read whole; the caller frees it.  NULL when there is
// no such entry.
static char *EntryText(int index)
{
    int length = (int)SendMessage(listBox, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length == LB_ERR)
        return NULL;
    char *entry = (char *)std::malloc(length + 1);
    if (entry != NULL && (int)SendMessage(listBox, LB_GETTEXT, (WPARAM)index, (LPARAM)entry) == LB_ERR) {
        std::free(entry);
        return NULL;
    }
    return entry;
}

// Splits an entry in place into its key (the padding skipped) and its
// programs.  The gap is the first run of three blanks after the key: no
// suffix name holds a blank, and programs that begin with blanks keep them.
static LPSTR SplitEntry(LPSTR entry, LPSTR *programs)
{
    LPSTR key = entry + std::strspn(entry, " ");
    LPSTR gap = std::strstr(key, ENTRY_GAP);

    if (gap == NULL) {
        *programs = key + std::strlen(key);
        return key;
    }
    *gap = 0;
    *programs = gap + sizeof ENTRY_GAP - 1;
    return key;
}

// The entry of a key in a column of the given width, or its start alone
// when programs is the empty text.  The caller frees it.
static char *FormEntry(LPCSTR key, LPCSTR programs, int column)
{
    int padding = column - CountCharacters(key);
    if (padding < 0)
        padding = 0;
    size_t size = padding + std::strlen(key) + sizeof ENTRY_GAP + std::strlen(programs);
    char *entry = (char *)std::malloc(size);
    if (entry == NULL)
        return NULL;
    std::memset(entry, ' ', padding);
    std::strcpy(entry + padding, key);
    std::strcat(entry, ENTRY_GAP);
    std::strcat(entry, programs);
    return entry;
}

// The column the entries are formed in now.
static int FormedColumn(void)
{
    char *entry = EntryText(0);
    if (entry == NULL)
        return SHORT_COLUMN;
    LPSTR programs;
    LPSTR key = SplitEntry(entry, &programs);
    int column = (int)(key - entry) + CountCharacters(key);
    std::free(entry);
    return column;
}

// The column their keys need: three characters, or the longest key.
static int NeededColumn(void)
{
    int column = SHORT_COLUMN;
    int count = (int)SendMessage(listBox, LB_GETCOUNT, 0, 0);

    for (int i = 0; i < count; i++) {
        char *entry = EntryText(i);
        if (entry == NULL)
            continue;
        LPSTR programs;
        int width = CountCharacters(SplitEntry(entry, &programs));
        if (width > column)
            column = width;
        std::free(entry);
    }
    return column;
}

// Forms every entry again in a column of the given width, each in its
// place, keeping the selection and what is scrolled into view.
static void FormEntries(int column)
{
    int count = (int)SendMessage(listBox, LB_GETCOUNT, 0, 0);
    int selected = (int)SendMessage(listBox, LB_GETCURSEL, 0, 0);
    int top = (int)SendMessage(listBox, LB_GETTOPINDEX, 0, 0);

    for (int i = 0; i < count; i++) {
        char *entry = EntryText(i);
        if (entry == NULL)
            continue;
        LPSTR programs;
        LPSTR key = SplitEntry(entry, &programs);
        char *formed = FormEntry(key, programs, column);
        if (formed != NULL) {
            SendMessage(listBox, LB_DELETESTRING, (WPARAM)i, 0);
            SendMessage(listBox, LB_INSERTSTRING, (WPARAM)i, (LPARAM)formed);
            std::free(formed);
        }
        std::free(entry);
    }
    SendMessage(listBox, LB_SETTOPINDEX, (WPARAM)top, 0);
    SendMessage(listBox, LB_SETCURSEL, (WPARAM)selected, 0);
}

// The entries are always formed in the column their keys need, so only a
// key wider than that column changes it.
void AddEntry(LPCSTR key, LPCSTR programs)
{
    int column = FormedColumn();
    int width = CountCharacters(key);

    if (width > column) {
        column = width;
        FormEntries(column);
    }
    char *entry = FormEntry(key, programs, column);
    if (entry == NULL)
        return;
    SendMessage(listBox, LB_ADDSTRING, 0, (LPARAM)entry);
    std::free(entry);
}

// Every entry begins with its key padded to the column and the gap, so a
// search for that beginning finds the key and never a longer one that
// starts alike (DOC is not DOCX).
int FindEntry(LPCSTR key)
{
    int column = FormedColumn();

    if (CountCharacters(key) > column)
        return LB_ERR;
    char *start = FormEntry(key, "", column);
    if (start == NULL)
        return LB_ERR;
    int index = (int)SendMessage(listBox, LB_FINDSTRING, (WPARAM)-1, (LPARAM)start);
    std::free(start);
    return index;
}

// Only a key as wide as a column wider than the short one can narrow the
// column as it goes: the walk over every entry is for that case alone.
void RemoveEntry(int index)
{
    int column = FormedColumn();
    BOOL widest = column > SHORT_COLUMN;
    char *entry = widest ? EntryText(index) : NULL;

    if (entry != NULL) {
        LPSTR programs;
        widest = CountCharacters(SplitEntry(entry, &programs)) >= column;
        std::free(entry);
    }
    SendMessage(listBox, LB_DELETESTRING, (WPARAM)index, 0);
    if (!widest)
        return;
    column = NeededColumn();
    if (column != FormedColumn())
        FormEntries(column);
}

void CopyEntry(HWND dialog, int index)
{
    char *entry = EntryText(index);
    if (entry == NULL)
        return;
    LPSTR programs;
    LPSTR key = SplitEntry(entry, &programs);
    // A short key comes with the blanks that align it, as the list shows it.
    char *shown = FormEntry(key, "", SHORT_COLUMN);
    if (shown != NULL) {
        shown[std::strlen(shown) - (sizeof ENTRY_GAP - 1)] = 0;
        SetWindowText(GetDlgItem(dialog, IDC_SUFFIX), shown);
        std::free(shown);
    }
    SetWindowText(GetDlgItem(dialog, IDC_PROGRAMS), programs);
    std::free(entry);
}

// A list cut to a buffer would be stored cut by the next Change, losing
// the end of a name.
char *ReadPrograms(LPCSTR key)
{
    int size = LIST_VALUE_START;

    for (;;) {
        char *value = (char *)std::malloc(size);
        if (value == NULL)
            return NULL;
        int copied = GetProfileString(SHORT_NAME, key, "", value, size);
        if (copied < size - 1 || size > 0x3FFFFFFF)
            return value;
        std::free(value);
        size *= 2;
    }
}

void ListKey(LPSTR key)
{
    if (IsOptionKey(key))
        return;
    char *programs = ReadPrograms(key);
    if (programs == NULL)
        return;
    AnsiUpper(key);
    if (programs[0] != 0)
        AddEntry(key, programs);
    std::free(programs);
}

void RelistKey(LPCSTR key)
{
    int index = FindEntry(key);
    char *copy = (char *)std::malloc(std::strlen(key) + 1);

    if (index != LB_ERR)
        RemoveEntry(index);
    if (copy == NULL)
        return;
    std::strcpy(copy, key);
    ListKey(copy);
    std::free(copy);
}

static int CompareEntries(const void *a, const void *b)
{
    return lstrcmpi(*(char *const *)a, *(char *const *)b);
}

// The list keeps its entries sorted, and an entry that goes after the last
// costs it the least; added one by one in the file's order, every entry
// would move the ones after it, and a longer key would form them all
// again.  So the column of the longest key is found first, every entry is
// formed in it and sorted, and they go into the list in order: whatever
// order the file keeps them in, the list fills in n log n.
void AddEntries(LPSTR *keys, int count)
{
    int column = SHORT_COLUMN;

    for (int i = 0; i < count; i++) {
        AnsiUpper(keys[i]);
        int width = CountCharacters(keys[i]);
        if (width > column)
            column = width;
    }
    char **entries = (char **)std::malloc((count > 0 ? count : 1) * sizeof(char *));
    if (entries == NULL)
        return;
    int formed = 0;
    for (int i = 0; i < count; i++) {
        char *entry = FormEntry(keys[i], keys[i] + std::strlen(keys[i]) + 1, column);
        if (entry != NULL)
            entries[formed++] = entry;
    }
    std::qsort(entries, formed, sizeof(char *), CompareEntries);
    for (int i = 0; i < formed; i++) {
        SendMessage(listBox, LB_ADDSTRING, 0, (LPARAM)entries[i]);
        std::free(entries[i]);
    }
    std::free(entries);
}
