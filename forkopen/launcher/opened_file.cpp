// The opened file: the command line Windows hands us is the file's whole
// name.  From it come the suffix whose programs we offer and the title.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

// The suffix of a name with no dot near its end.  It is kept apart from
// commandText so that it can never be taken for a real suffix's text.
static const char noSuffix[] = ".";

// The dot is looked for among the last five characters only: four steps
// back from the last one, then one more look.
#define SUFFIX_SCAN_STEPS 4

// Where text longer than limit bytes may be cut without leaving half a
// UTF-8 character behind.  A byte that is not valid UTF-8 stands for one
// character of its own, so at most three trailing bytes are given back.
static int CharacterBoundary(LPCSTR text, int limit)
{
    int cut = limit;

    for (int back = 0; back < 3 && cut > 0; back++) {
        if (((BYTE)text[cut] & 0xC0) != 0x80)
            return cut;
        cut--;
    }
    return ((BYTE)text[cut] & 0xC0) != 0x80 ? cut : limit;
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
    // A longer name than the system accepts cannot name a file anyway;
    // what is kept is still whole characters, so the title shows no debris.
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

void ParseOpenedFile(void)
{
    int16_t position = (int16_t)(commandLength - 1);
    int16_t steps = SUFFIX_SCAN_STEPS;
    char shownName[TITLE_SIZE];

    // commandLength shrinks with every character the scan steps over; a
    // short name without a dot ends at 0 and the window shows the intro.
    while (steps > 0 && commandLength > 0 && commandText[position] != '.') {
        steps--;
        commandLength--;
        position--;
    }
    if (position >= 0 && commandText[position] == '.')
        suffix = commandText + position + 1;
    else
        suffix = noSuffix;

    // The title keeps whatever of the base name fits after our own name.
    CopyWhole(shownName, BaseName(), TITLE_SIZE - (int)(sizeof(SHORT_NAME " -- ") - 1));
    wsprintf(titleText, "%s -- %s", SHORT_NAME, shownName);
}
