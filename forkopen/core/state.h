// Forkopen's process-wide state.  Every window and dialog procedure reads
// and writes these directly; nothing else is passed between them but
// window messages.
#pragma once

#include <windows.h>

#define SHORT_NAME "forkopen"

#define MAX_PROGRAMS 16
#define FIRST_BUTTON_ID 100

// The exit code of a run that ended without starting a program after a
// start failed.
#define EXIT_LAUNCH_FAILED 1

// The longest path the system accepts, with its terminating zero.  A file's
// path is often longer than 143 characters here, and a cut path would make
// the launch open the wrong file.
#define COMMAND_SIZE 4096
// The title shows at most TITLE_CHARS characters of the base name, of up
// to four bytes each, after our short name and its separator.
#define TITLE_CHARS 27
#define TITLE_SIZE (sizeof(SHORT_NAME " -- ") - 1 + 4 * TITLE_CHARS + 1)
// Sixteen names of the longest path each: a hand-written list of long
// paths must reach its sixteenth name whole, as the dialog shows it.
#define PROGRAM_TEXT_SIZE (MAX_PROGRAMS * COMMAND_SIZE)
#define OPTION_SIZE 20
#define HELP_LINE_SIZE 80

// System menu commands.
#define IDM_ABOUT 200
#define IDM_HELP 201
#define IDM_ASSOCIATE 202
#define IDM_DISPLAYPATH 209
#define IDM_DISPLAYSUFFIX 211

// Associate dialog controls.
#define IDC_SUFFIX 203
#define IDC_PROGRAMS 204
#define IDC_LIST 205
#define IDC_ADD 206
#define IDC_CHANGE 207
#define IDC_DELETE 208
#define IDC_DONE 210
#define IDC_BROWSE 212
// The list of installed applications that IDC_BROWSE opens.
#define IDC_APPLICATIONS_LABEL 213
#define IDC_APPLICATIONS 214

// Help text: string resources FIRST_HELP_LINE to FIRST_HELP_LINE + 159.
#define FIRST_HELP_LINE 100
#define HELP_LINES 160

typedef struct tagProgramButton {
    HWND button;          // invalid after DestroyButtons
    LPSTR program;        // a word inside programText
    FARPROC previousProc; // the button's procedure before subclassing
} ProgramButton;

// Opened file and program list.
extern char commandText[COMMAND_SIZE];
extern int16_t commandLength;
// The name given was longer than commandText holds: no program may be
// started with what is left of it, which names another file.
extern BOOL commandTooLong;
extern LPCSTR suffix;
extern char titleText[TITLE_SIZE];
extern char programText[PROGRAM_TEXT_SIZE];
extern ProgramButton buttons[MAX_PROGRAMS];
extern WORD programCount;
extern int16_t focusedButton;
// A start failed and none has succeeded since: the run then ends with a
// non-zero exit code, so whoever opened the file learns it was not opened.
extern BOOL launchFailed;

// Button menu geometry, in pixels.
extern WORD buttonWidth;
extern WORD windowWidth;
extern WORD windowHeight;
// A screen too low for the whole column gets shorter buttons, down to one
// line each, and then a column that scrolls: shownButtons of them at a
// time, from firstShownButton on.
extern WORD buttonHeight;
extern WORD shownButtons;
extern int16_t firstShownButton;
extern WORD cxChar;
extern WORD cyLine;
extern WORD screenWidth;
extern WORD screenHeight;

// Display options: on when the text equals "yes" without regard to case.
extern char displayPath[OPTION_SIZE];
extern char displaySuffix[OPTION_SIZE];

// Resources held for the whole run.
extern HINSTANCE instance;
extern HMENU systemMenu;
extern HBRUSH backgroundBrush;
extern HFONT fixedFont;
extern HCURSOR waitCursor;
extern HCURSOR savedCursor;
extern FARPROC keyProcThunk;

// Help window.
extern HWND helpWindow;
extern int16_t helpTop;
extern int16_t helpMaxTop;
extern int16_t helpClientHeight;

// Associate dialog.
extern HWND listBox;
extern WORD currentSuffixTouched;
extern FARPROC suffixProcThunk; // SUFFIXPROC, for the length of one dialog
extern FARPROC suffixFieldProc; // the suffix field's procedure before it

// The window and dialog procedures.
LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KEYPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HELPWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ASSOCIATE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SUFFIXPROC(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
BOOL APPLICATIONS(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
