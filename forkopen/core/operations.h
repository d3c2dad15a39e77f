// The operations one subsystem calls in another.  The launcher's own
// operations are in launcher/launcher.h: no other subsystem calls them.
#pragma once

#include <windows.h>

// Profile names (core/).
int16_t CountPrograms(LPCSTR programList);
// A blank, tab, line feed or carriage return: what parts a program list.
BOOL IsProgramSeparator(char c);
// A suffix name is at most 15 characters long, and a character of UTF-8
// text takes up to four bytes.
#define SUFFIX_NAME_CHARS 15
#define SUFFIX_NAME_SIZE (4 * SUFFIX_NAME_CHARS + 1)
// Upper-cases text in place and takes its first word, less a dot it begins
// with, into name (SUFFIX_NAME_SIZE bytes).  FALSE when there is no word,
// or when the word is longer than a suffix name may be.
BOOL NormaliseSuffix(LPSTR text, LPSTR name);
// The characters of a text, as the screen shows them.
int CountCharacters(LPCSTR text);
// TRUE when WIN.INI can hold the name as a key: no "=", "[", "]" or
// control character in it, and no ";" at its start.
BOOL IsKeyName(LPCSTR name);
// The two keys of [forkopen] that hold options, not programs.
BOOL IsOptionKey(LPCSTR name);
// Equal when only the letters A to Z differ in case.
BOOL EqualNoCase(LPCSTR a, LPCSTR b);
// An option is on when its text is "yes" without regard to case.
BOOL OptionIsOn(LPCSTR value);

// Association editor (associate/).  TRUE when the dialog touched the
// opened file's suffix, so the launcher must read its programs again.
BOOL RunAssociateDialog(HWND window);

// Help and About (help/).
void OpenHelpWindow(void);
void ShowAboutBox(HWND window);
