// The tables that make up the executable's resources.  directory.cpp joins
// them into resourceDirectory, where the platform finds them by name or
// number.  The counts are fixed here so that the directory is complete
// before any code of the program or the platform runs.
#pragma once

#include <windows.h>

// The dialog templates: "ASSOC" (the Associate dialog), "ABOUT" and
// "APPS" (the Associate dialog's installed applications).
#define DIALOG_TEMPLATE_COUNT 3
extern const DLGTEMPLATE dialogTemplates[DIALOG_TEMPLATE_COUNT];

// The help text, one string a line, ids 100 to 259.  The 24 blank lines
// have no string at all, which LoadString reads as an empty line.
#define HELP_STRING_COUNT 136
extern const STRINGRES helpStrings[HELP_STRING_COUNT];

// The program's icon, FORKOPEN.
#define PROGRAM_ICON_COUNT 1
extern const ICONRES programIcons[PROGRAM_ICON_COUNT];
