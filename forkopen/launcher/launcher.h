// What the launcher's own files call in one another: the pieces of the
// main window's procedure that live beside the operations they belong to.
#pragma once

#include <windows.h>

// Start-up: copies the command line into commandText and sets commandLength.
void CopyCommandLine(LPCSTR commandLine);

// WM_PAINT of the main window while it shows the intro screen.
void PaintIntro(HWND window);

// WM_SETFOCUS of the main window: hands the focus on to the program button
// that had it last.
LPSTR AfterDirectory(LPSTR name);

// WM_SYSCOMMAND of the main window.
LRESULT SystemCommand(HWND window, WPARAM wParam, LPARAM lParam);
