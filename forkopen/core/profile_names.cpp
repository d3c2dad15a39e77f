// How the program reads the names it keeps in WIN.INI: program lists,
// suffix names and option values.
#include "core/operations.h"

#include <cstring>

// The separators of a program list.  The launcher splits on the same four,
// so a count always equals the names it would find without its limit.
BOOL IsProgramSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int16_t CountPrograms(LPCSTR programList)
{
    int16_t count = 0;
    BOOL inName = FALSE;

    for (LPCSTR p = programList; *p; p++) {
        if (IsProgramSeparator(*p)) {
            inName = FALSE;
        } else if (!inName) {
            inName = TRUE;
            count++;
        }
    }
    return count;
}

int CountCharacters(LPCSTR text)
{
    int count = 0;

    for (LPCSTR p = text; *p; p = AnsiNext(p))
        count++;
    return count;
}

// The dialog writes a suffix under one spelling only, whatever the user
// typed: upper case, no blanks.  Linux suffixes are longer than the three
// letters of DOS (docx, jpeg, markdown), and cutting one to fit would
// write it under another suffix's key, so a word too long for a suffix
// name is no suffix name at all.  On Linux a suffix is often written with
// its dot (.md), and the dot is the file's, not the suffix's.
BOOL NormaliseSuffix(LPSTR text, LPSTR name)
{
    static const char whiteSpace[] = " \t\n\r\v\f";

    AnsiUpper(text);
    name[0] = 0;

    LPCSTR word = text + std::strspn(text, whiteSpace);
    if (*word == '.')
        word++;
    size_t length = std::strcspn(word, whiteSpace);
    if (length == 0 || length >= SUFFIX_NAME_SIZE)
        return FALSE;
    std::memcpy(name, word, length);
    name[length] = 0;
    if (CountCharacters(name) > SUFFIX_NAME_CHARS) {
        name[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// What the profile can store as a key: "=" would end the key early, a
// bracket would make a section header of the line, a leading ";" a
// comment, and a control character a line of another shape.
BOOL IsKeyName(LPCSTR name)
{
    if (name[0] == ';')
        return FALSE;
    for (LPCSTR p = name; *p; p++) {
        BYTE c = (BYTE)*p;
        if (c == '=' || c == '[' || c == ']' || c < ' ' || c == 0x7F)
            return FALSE;
    }
    return TRUE;
}

BOOL IsOptionKey(LPCSTR name)
{
    return EqualNoCase(name, "DisplayPath") || EqualNoCase(name, "DisplaySuffix");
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
