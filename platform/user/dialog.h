// The dialog manager's insides, shared by DialogBox (dialog.cpp), its
// keyboard (dialog_keys.cpp) and MessageBox (messagebox.cpp), which builds
// its box from the same parts in pixels rather than from a template.
#pragma once

#include <windows.h>

#include <vector>

namespace dialog {

// What a control is, from the class it was made of.  The dialog manager
// acts on statics, edits and push buttons differently; a control of any
// other class is told apart by its WM_GETDLGCODE answer alone.
enum class Kind { Static, Edit, Button, ListBox, Other };

struct Control {
    HWND hwnd = 0;
    Kind kind = Kind::Other;
};

// A dialog while it runs.  The controls are kept in creation order, which
// is the template's order and so the tab order: the USER API has no way to
// walk a window's children, and the dialog manager needs exactly this list.
struct Dialog {
    HWND hwnd = 0;
    DLGPROCFN proc = nullptr;       // null: the default behaviour only
    std::vector<Control> controls;
    HWND defaultButton = 0;         // the template's BS_DEFPUSHBUTTON, if any
    HWND shownDefault = 0;          // the push button drawn as default now
    HWND lastFocus = 0;             // the control to give the focus back to
    bool ended = false;
    int result = 0;
};

// The dialog a window is, or null.
Dialog *find(HWND hwnd);

// Dialog units, from the system font: x × aveCharWidth / 4 and
// y × height / 8, rounded to the nearest pixel as the platform does.
int unitsToPixelsX(int units);
int unitsToPixelsY(int units);

// The width of the frame on each side of a top-level window of the given
// style, as the core draws it: the core counts the frame into a top-level
// window's rectangle, so a dialog asks for its client size plus these.
RECT frameInsets(DWORD style);

// A dialog window, hidden, at a window rectangle in screen pixels, with
// its dialog procedure; then its controls, one by one, in tab order, at
// rectangles in client pixels.
HWND createDialog(DWORD style, LPCSTR caption, const RECT &windowRect, HWND owner,
                  HINSTANCE instance, DLGPROCFN proc);
HWND addControl(HWND dialog, LPCSTR className, int id, LPCSTR text, DWORD style,
                const RECT &rect, HINSTANCE instance);

// Destroys a dialog that will not be run (a control could not be made).
void discard(HWND dialog);

// Sends WM_INITDIALOG and sets the first focus, disables the owner, shows
// the dialog and runs the nested loop until EndDialog; then enables the
// owner again, destroys the dialog and returns EndDialog's value.
int runModal(HWND dialog, HWND owner);

// --- dialog_keys.cpp

// The dialog manager's keys for a key message of the dialog or one of its
// controls, taken before TranslateMessage; true when the key was used.
bool handleKey(Dialog &d, const MSG &msg);
// Gives a control the focus as the dialog manager does: an edit reached
// this way gets its whole text selected.
void focusControl(Dialog &d, HWND control);
// Follows the focus after a message: remembers the focused control and
// moves the default push button look with it.
void noteFocus(Dialog &d);
// True for a control that is shown and enabled.  Shown is read from its
// own style, so that it holds before the dialog itself is shown.
bool isAvailable(HWND control);

}  // namespace dialog
