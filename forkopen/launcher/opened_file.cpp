// The opened file: the command line Windows hands us is the file's whole
// name.  From it come the suffix whose programs we offer and the title.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

// The suffix of a name that has none.  It is kept apart from commandText
// so that it can never be taken for a real suffix's text.
static const char noSuffix[] = ".";

// Where text longer than limit bytes may be cut without leaving half a
// character behind: the last character boundary at or before limit, the
// characters read as the layer reads them everywhere (AnsiNext).
static int CharacterBoundary(LPCSTR text, int limit)
{
    LPCSTR cut = text;
    LPCSTR next;

    while ((next = AnsiNext(cut)) != cut && next - text <= limit)
        cut = next;
    return (int)(cut - text);
}

// Copies at most size - 1 bytes of text, cut at a character boundary.
static void CopyWhole(LPSTR buffer, LPCSTR text, int size)
{
    int length = lstrlen(text);

    if (length < size) {
        lstrcpy(buffer, text);
        return;
    }
    length = CharacterBoundary(text, size - 1);
    memcpy(buffer, text, length);
    buffer[length] = 0;
}

void CopyCommandLine(LPCSTR commandLine)
{
    // A longer name than the system accepts is not handed on (the program
    // list says so); what is kept for the title is still whole characters,
    // so it shows no debris.
    commandTooLong = lstrlen(commandLine) >= COMMAND_SIZE;
    CopyWhole(commandText, commandLine ? commandLine : "", COMMAND_SIZE);
    commandLength = (int16_t)lstrlen(commandText);
}

// Names here are paths of this system as well as DOS paths: a slash ends
// a directory as a backslash does, and the colon of a drive counts only
// where neither is found.
LPSTR AfterDirectory(LPSTR name)
{
    LPSTR cut = strrchr(name, '\\');
    LPSTR slash = strrchr(name, '/');

    if (slash > cut)
        cut = slash;
    if (!cut)
        cut = strrchr(name, ':');
    return cut ? cut + 1 : name;
}

static LPCSTR BaseName(void)
{
    return AfterDirectory(commandText);
}

// The suffix is what follows the last dot of the base name, as the
// desktop sees a file's type: docx for report.docx, gz for archive.tar.gz.
// A dot in a directory's name is no part of it, a leading dot marks a
// hidden file (.bashrc) rather than a suffix, and a name that ends in a
// dot, or whose text after it is longer than a suffix name, has none.
static LPCSTR FindSuffix(LPSTR base)
{
    LPSTR dot = strrchr(base, '.');

    if (!dot || dot == base || dot[1] == 0 || CountCharacters(dot + 1) > SUFFIX_NAME_CHARS)
        return noSuffix;
    return dot + 1;
}

void ParseOpenedFile(void)
{
    // Whatever the name, a file was given: even a name without a suffix
    // gets its message and the button menu, never the intro screen.
    suffix = FindSuffix(AfterDirectory(commandText));
    if (suffix != noSuffix)
        commandLength = (int16_t)(suffix - commandText);
    FormTitle(BaseName(), suffix != noSuffix ? suffix - 1 : NULL);
}
