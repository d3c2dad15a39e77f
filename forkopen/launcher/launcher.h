// What the launcher's own files call in one another: the pieces of the
// main window's procedure that live beside the operations they belong to.
#pragma once

#include <windows.h>

void ParseOpenedFile(void);
void LoadProgramList(HWND window);
LPSTR ButtonLabel(LPSTR program, LPSTR labelBuffer);
void BuildButtons(HWND window);
void DestroyButtons(void);
void ShowButtons(void);
void PlaceMenuWindow(HWND window);
// Sets buttonHeight, shownButtons and windowHeight for the screen.
void SizeMenu(void);
// Scrolls the column, where it scrolls, to show the slot's button.
void ScrollToButton(int16_t slot);
void LaunchProgram(HWND window, WORD id);
void ExtendSystemMenu(HWND window);
// Hands the main window's focus to the button that had it last, if it lives.
void RestoreButtonFocus(void);

// Start-up: copies the command line into commandText and sets commandLength.
void CopyCommandLine(LPCSTR commandLine);

// WM_PAINT of the main window while it shows the intro screen.
void PaintIntro(HWND window);

// Sets titleText from the base name; a shortened title keeps kept, the
// dot and suffix at the name's end (NULL for a name without a suffix).
void FormTitle(LPCSTR baseName, LPCSTR kept);

// The base name: what follows the last backslash or slash, else the drive.
LPSTR AfterDirectory(LPSTR name);

// WM_SYSCOMMAND of the main window.
LRESULT SystemCommand(HWND window, WPARAM wParam, LPARAM lParam);
