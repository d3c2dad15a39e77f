// The process-wide state of one run.  Each Linux process is one instance,
// so nothing here is shared with another instance.
#include "core/state.h"

// Opened file and program list.
char commandText[COMMAND_SIZE];
int16_t commandLength = 0;
BOOL commandTooLong = FALSE;
// While no file was given the suffix stays the empty text, which no
// suffix name equals, so the Associate dialog never marks it touched.
LPCSTR suffix = "";
char titleText[TITLE_SIZE];
char programText[PROGRAM_TEXT_SIZE];
ProgramButton buttons[MAX_PROGRAMS];
WORD programCount = 0;
int16_t focusedButton = 0;
BOOL launchFailed = FALSE;

// Button menu geometry, in pixels.
WORD buttonWidth = 0;
WORD windowWidth = 0;
WORD windowHeight = 0;
WORD buttonHeight = 0;
WORD shownButtons = 0;
int16_t firstShownButton = 0;
WORD cxChar = 0;
WORD cyLine = 0;
WORD screenWidth = 0;
WORD screenHeight = 0;

// Display options: off until the profile says otherwise.
char displayPath[OPTION_SIZE] = "no";
char displaySuffix[OPTION_SIZE] = "no";

// Resources held for the whole run.
HINSTANCE instance = 0;
HMENU systemMenu = 0;
HBRUSH backgroundBrush = 0;
HFONT fixedFont = 0;
HCURSOR waitCursor = 0;
HCURSOR savedCursor = 0;
FARPROC keyProcThunk = 0;

// Help window.
HWND helpWindow = 0;
int16_t helpTop = 0;
int16_t helpMaxTop = 0;
int16_t helpClientHeight = 0;

// Associate dialog.
HWND listBox = 0;
WORD currentSuffixTouched = 0;
FARPROC suffixProcThunk = 0;
FARPROC suffixFieldProc = 0;
