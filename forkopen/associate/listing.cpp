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

#define SECTION_START 65536

// What the list was made of; NULL before the dialog lists anything.
static char *listed = NULL;
static size_t listedLength = 0;

// The whole of [forkopen] as "key=value" texts, read at once: one look at
// WIN.INI however many keys it holds.  A fixed buffer would leave out the
// keys beyond its end, and then an Add of such a suffix would not be
// refused and would overwrite the user's list without a word.  The
// profile reports how much it copied; a list that filled the buffer to its
// end may have been cut, so the buffer is made four times larger and read
// again: each read is a pass over the file, and thousands of associations
// are read in two.  The caller frees it.
static char *ReadSection(void)
{
    int size = SECTION_START;

    for (;;) {
        char *section = (char *)std::malloc(size);
        if (section == NULL)
            return NULL;
        int copied = GetProfileSection(SHORT_NAME, section, size);
        if (copied < size - 2 || size > 0x3FFFFFFF) {
            // Whatever came back, the walk ends inside the buffer.
            section[size - 2] = 0;
            section[size - 1] = 0;
            return section;
        }
        std::free(section);
        size *= 4;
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
    char *section = ReadSection();
    char *text = NULL;
    size_t size = 0;
    BOOL whole = section != NULL;
    char *next;

    *length = 0;
    for (char *key = section; whole && *key != 0; key = next) {
        next = key + std::strlen(key) + 1;
        char *equals = std::strchr(key, '=');
        if (equals == NULL)
            continue;
        *equals = 0;
        LPSTR programs = equals + 1;
        if (IsOptionKey(key) || programs[0] == 0)
            continue;
        whole = Append(&text, length, &size, key) && Append(&text, length, &size, programs);
    }
    std::free(section);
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
    int texts = 0;

    if (copy == NULL)
        return;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    for (size_t at = 0; at < length; at += std::strlen(copy + at) + 1)
        texts++;
    // Half the texts are keys.
    LPSTR *keys = (LPSTR *)std::malloc((texts / 2 + 1) * sizeof(LPSTR));
    if (keys != NULL) {
        int count = 0;
        size_t at = 0;
        while (at < length) {
            LPSTR key = copy + at;
            LPSTR programs = key + std::strlen(key) + 1;
            keys[count++] = key;
            at = (size_t)(programs + std::strlen(programs) + 1 - copy);
        }
        AddEntries(keys, count);
        std::free(keys);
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
