// The main window's title: our short name and the opened file's base name.
// A name too long for the caption is shortened in its middle, so that its
// start and its suffix, which say what the file is, both stay in view.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

// What stands for the characters left out.
static const char cutMark[] = "\xE2\x80\xA6";

// The first count characters of text, as bytes.
static int CharacterBytes(LPCSTR text, int count)
{
    LPCSTR p = text;

    while (count-- > 0 && *p)
        p = AnsiNext(p);
    return (int)(p - text);
}

void FormTitle(LPCSTR baseName, LPCSTR kept)
{
    int keptChars = kept ? CountCharacters(kept) : 0;
    int headBytes;
    LPSTR end;

    if (CountCharacters(baseName) <= TITLE_CHARS) {
        wsprintf(titleText, "%s -- %s", SHORT_NAME, baseName);
        return;
    }

    // The kept end is a dot and a suffix of at most fifteen characters,
    // which always leaves ten of the name's start before the mark.
    headBytes = CharacterBytes(baseName, TITLE_CHARS - 1 - keptChars);
    wsprintf(titleText, "%s -- ", SHORT_NAME);
    end = titleText + lstrlen(titleText);
    memcpy(end, baseName, headBytes);
    end += headBytes;
    lstrcpy(end, cutMark);
    if (kept)
        lstrcpy(end + sizeof cutMark - 1, kept);
}
