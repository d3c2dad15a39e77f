// The Associate dialog's list as WIN.INI holds it.  What the list was made
// of is kept as one text: every listed key and its programs, in the file's
// order.  Before Add, Change or Delete acts, the file is read again; when
// its associations are no longer that text, another program has changed
// them, and the list is made again, so that a command never acts on what
// the user can no longer see.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "core/operations.h"
#include "associate/entries.h"
#include "associate/listing.h"

#define KEY_LIST_START 200

// What the list was made of; NULL before the dialog lists anything.
static char *listed = NULL;
static size_t listedLength = 0;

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

// Appends text and its zero to a growing buffer; FALSE when memory ran out.
static BOOL Append(char **buffer, size_t *length, size_t *size, LPCSTR text)
{
    size_t more = std::strlen(text) + 1;

    if (*length + more > *size) {
        size_t grown = (*size + more) * 2;
        char *larger = (char *)std::realloc(*buffer, grown);
        if (larger == NULL)
            return FALSE;
        *buffer = larger;
        *size = grown;
    }
    std::memcpy(*buffer + *length, text, more);
    *length += more;
    return TRUE;
}

// The associations the list shows of the file as it is now: each key that
// names programs, and its programs.  NULL when memory ran out.
static char *ReadAssociations(size_t *length)
{
    char *keys = ReadKeyList();
    char *text = NULL;
    size_t size = 0;
    BOOL whole = keys != NULL;

    *length = 0;
    for (char *key = keys; whole && *key != 0; key += std::strlen(key) + 1) {
        if (IsOptionKey(key))
            continue;
        char *programs = ReadPrograms(key);
        whole = programs != NULL;
        if (whole && programs[0] != 0)
            whole = Append(&text, length, &size, key) && Append(&text, length, &size, programs);
        std::free(programs);
    }
    std::free(keys);
    if (!whole) {
        std::free(text);
        return NULL;
    }
    // No association at all is still a text, the empty one.
    if (text == NULL)
        text = (char *)std::calloc(1, 1);
    return text;
}

void ForgetListed(void)
{
    std::free(listed);
    listed = NULL;
    listedLength = 0;
}

void NoteListed(void)
{
    ForgetListed();
    listed = ReadAssociations(&listedLength);
}

// Each key is upper-cased in place as it is listed, so the entries are
// made from a copy.
static void ListText(LPCSTR text, size_t length)
{
    char *copy = (char *)std::malloc(length + 1);

    if (copy == NULL)
        return;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    size_t at = 0;
    while (at < length) {
        LPSTR key = copy + at;
        LPSTR programs = key + std::strlen(key) + 1;
        AnsiUpper(key);
        AddEntry(key, programs);
        at = (size_t)(programs + std::strlen(programs) + 1 - copy);
    }
    std::free(copy);
}

void ListAssociations(void)
{
    NoteListed();
    if (listed != NULL)
        ListText(listed, listedLength);
}

BOOL RefreshList(void)
{
    size_t length;
    char *now = ReadAssociations(&length);

    if (now == NULL)
        return FALSE;
    if (listed != NULL && length == listedLength && std::memcmp(now, listed, length) == 0) {
        std::free(now);
        return FALSE;
    }
    ForgetListed();
    listed = now;
    listedLength = length;
    // The user keeps the part of the list in view that was.
    int top = (int)SendMessage(listBox, LB_GETTOPINDEX, 0, 0);
    SendMessage(listBox, LB_RESETCONTENT, 0, 0);
    ListText(listed, listedLength);
    SendMessage(listBox, LB_SETTOPINDEX, (WPARAM)top, 0);
    return TRUE;
}
