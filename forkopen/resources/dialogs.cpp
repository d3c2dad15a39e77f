// The program's dialog templates, in dialog units.  The controls are
// listed in their tab order: the dialog manager creates them, and moves the
// focus between them, in the order of these arrays.
#include <windows.h>

#include "core/state.h"
#include "resources/resources.h"

#define CONTROL (WS_CHILD | WS_VISIBLE)

// The Associate dialog.  It has no default push button, so that Enter in
// an edit field does not end the dialog before the user has chosen Add,
// Change or Delete.
static const DLGITEM associateItems[] = {
    {"STATIC", -1, "To associate a suffix with multiple programs,",
     4, 2, 194, 8, CONTROL | SS_CENTER},
    {"STATIC", -1, "Enter &suffix (e.g. DOC):",
     2, 14, 78, 8, CONTROL | SS_LEFT},
    // The suffix field does not scroll: fifteen characters of the fixed
    // font fill it, as many as a suffix name has.
    {"EDIT", IDC_SUFFIX, "",
     82, 12, 72, 12, CONTROL | ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"STATIC", -1, "Enter up to 16 &applications (e.g. notepad.exe):",
     2, 24, 200, 8, CONTROL | SS_LEFT},
    {"EDIT", IDC_PROGRAMS, "",
     2, 36, 200, 12, CONTROL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"STATIC", -1, "&Then select: Add, Delete, or Change.",
     2, 52, 142, 8, CONTROL | SS_LEFT | WS_GROUP},
    {"LISTBOX", IDC_LIST, "",
     2, 63, 152, 81,
     CONTROL | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", IDC_ADD, "&Add",
     158, 64, 44, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", IDC_CHANGE, "&Change",
     158, 86, 44, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", IDC_DELETE, "&Delete",
     158, 108, 44, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
    // Beside the list's foot: the desktop's applications for the suffix.
    {"BUTTON", IDC_BROWSE, "&Browse...",
     158, 130, 44, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", IDC_DONE, "&OK",
     34, 150, 134, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
};

// The installed applications for a suffix, by name.  OK is the default
// button, so Enter in the list chooses, as a double click does.
static const DLGITEM applicationsItems[] = {
    {"STATIC", IDC_APPLICATIONS_LABEL, "&Open files with:",
     4, 4, 152, 8, CONTROL | SS_LEFT},
    {"LISTBOX", IDC_APPLICATIONS, "",
     4, 14, 152, 84, CONTROL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", IDOK, "OK",
     24, 102, 48, 14, CONTROL | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", IDCANCEL, "Cancel",
     88, 102, 48, 14, CONTROL | BS_PUSHBUTTON | WS_TABSTOP},
};

// The About box: OK is its only control that takes the focus, and the
// default button, so Enter closes it as well as Escape.
static const DLGITEM aboutItems[] = {
    {"STATIC", -1, "Forkopen",
     58, 4, 68, 8, CONTROL | SS_CENTER | WS_GROUP},
    {"STATIC", -1, "Associates Multiple Applications with a Suffix",
     14, 14, 158, 8, CONTROL | SS_CENTER},
    {"STATIC", 200, "Version 2.00, 08/01/91",
     10, 40, 164, 8, CONTROL | SS_CENTER | WS_GROUP},
    {"STATIC", 112, "FORKOPEN",
     18, 52, 16, 26, CONTROL | SS_ICON},
    {"BUTTON", IDOK, "OK",
     64, 112, 54, 17, CONTROL | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

#define COUNT_OF(items) ((int)(sizeof(items) / sizeof((items)[0])))

const DLGTEMPLATE dialogTemplates[DIALOG_TEMPLATE_COUNT] = {
    // A caption and no system menu: the dialog ends only by its OK button
    // or Escape.
    {"ASSOC", WS_POPUP | WS_CAPTION, 11, 20, 208, 168, "Associate",
     COUNT_OF(associateItems), associateItems},
    {"ABOUT", WS_POPUP | WS_DLGFRAME, 8, 9, 184, 132, NULL,
     COUNT_OF(aboutItems), aboutItems},
    {"APPS", WS_POPUP | WS_CAPTION, 35, 34, 160, 120, "Installed Applications",
     COUNT_OF(applicationsItems), applicationsItems},
};
