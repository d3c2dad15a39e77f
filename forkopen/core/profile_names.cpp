// How the program reads the names it keeps in WIN.INI: program lists,
// suffix names and option values.
#include "core/operations.h"

#include <cstdio>

// The separators of a program list.  The launcher splits on the same four,
// so a count always equals the names it would find without its limit.
static BOOL IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int16_t CountPrograms(LPCSTR programList)
{
    int16_t count = 0;
    BOOL inName = FALSE;

    for (LPCSTR p = programList; *p; p++) {
        if (IsSeparator(*p)) {
            inName = FALSE;
        } else if (!inName) {
            inName = TRUE;
            count++;
        }
    }
    return count;
}

// The dialog writes a suffix under one spelling only, whatever the user
// typed: upper case, at most three characters, no blanks.  The text is cut
// in place to those three characters.
BOOL NormaliseSuffix(LPSTR text, LPSTR name, LPSTR key)
{
    AnsiUpper(text);
    if (lstrlen(text) > 3) {
        // Three bytes, but never half of a character: the name becomes a
        // key of WIN.INI, and a cut character would leave it garbled there.
        int cut = 3;
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80)
            cut--;
        text[cut] = 0;
    }

    name[0] = 0;
    key[0] = 0;
    if (sscanf(text, "%3s", name) != 1)
        return FALSE;

    // The list entries begin with the name right-aligned in three
    // characters, so searching the list needs that form too.
    wsprintfBounded(key, SUFFIX_KEY_SIZE, "%3s", name);
    return TRUE;
}

// Only A to Z fold: the rest of the character set has no case here, and
// bytes of UTF-8 text must match exactly.
static char FoldLetter(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

BOOL EqualNoCase(LPCSTR a, LPCSTR b)
{
    while (*a && FoldLetter(*a) == FoldLetter(*b)) {
        a++;
        b++;
    }
    return FoldLetter(*a) == FoldLetter(*b);
}

BOOL OptionIsOn(LPCSTR value)
{
    return EqualNoCase(value, "yes");
}
