// The About box: the program's name, what it does, its version and icon.
#include <windows.h>

#include "core/state.h"
#include "core/operations.h"

// Template names match without regard to case, so "About" finds ABOUT.
void ShowAboutBox(HWND window)
{
    FARPROC proc = MakeProcInstance(ABOUT, instance);

    DialogBox(instance, "About", window, proc);
    FreeProcInstance(proc);
}

// OK, Enter (OK is the default button) and Escape all close the box.  TRUE
// on WM_INITDIALOG lets the dialog manager put the focus on OK.
BOOL ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}
