// The operations one subsystem calls in another.
#pragma once

#include <windows.h>

// Profile names (core/).
int16_t CountPrograms(LPCSTR programList);
// Upper-cases text in place, keeps its first three characters and takes
// their first word into name (4 bytes); key (4 bytes) gets the name
// right-aligned in three characters.  FALSE when there is no word.
BOOL NormaliseSuffix(LPSTR text, LPSTR name, LPSTR key);
// Equal when only the letters A to Z differ in case.
BOOL EqualNoCase(LPCSTR a, LPCSTR b);
// An option is on when its text is "yes" without regard to case.
BOOL OptionIsOn(LPCSTR value);

// Launcher (launcher/).
void ParseOpenedFile(void);
void LoadProgramList(HWND window);
LPSTR ButtonLabel(LPSTR program, LPSTR labelBuffer);
void BuildButtons(HWND window);
void DestroyButtons(void);
void ShowButtons(void);
void PlaceMenuWindow(HWND window);
void LaunchProgram(HWND window, WORD id);
void ExtendSystemMenu(HWND window);
// Hands the main window's focus to the button that had it last, if it lives.
void RestoreButtonFocus(void);

// Association editor (associate/).
void RunAssociateDialog(HWND window);

// Help and About (help/).
void OpenHelpWindow(void);
void ShowAboutBox(HWND window);
