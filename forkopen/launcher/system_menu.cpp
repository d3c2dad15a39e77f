// The system menu holds every command but the launch: the two display
// options, the Associate dialog, the About box and the help window.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

static WORD CheckFlag(LPCSTR option)
{
    return OptionIsOn(option) ? MF_CHECKED : MF_UNCHECKED;
}

// An item with no text and id 0 is drawn as a dividing line.
static void AppendSeparator(void)
{
    ChangeMenu(systemMenu, 0, NULL, 0, MF_APPEND);
}

void ExtendSystemMenu(HWND window)
{
    systemMenu = GetSystemMenu(window, FALSE);

    AppendSeparator();
    AppendMenu(systemMenu, MF_STRING | CheckFlag(displayPath), IDM_DISPLAYPATH, "&Display Path");
    AppendMenu(systemMenu, MF_STRING | CheckFlag(displaySuffix), IDM_DISPLAYSUFFIX, "&Display Suffix");
    AppendSeparator();
    ChangeMenu(systemMenu, 0, "&Associate...", IDM_ASSOCIATE, MF_APPEND);
    AppendSeparator();
    ChangeMenu(systemMenu, 0, "A&bout Forkopen...", IDM_ABOUT, MF_APPEND);
    ChangeMenu(systemMenu, 0, "&Help", IDM_HELP, MF_APPEND);
}

// The Associate dialog touched the opened suffix: its programs are read
// again and the menu is built anew at its old place.
static void ReloadButtons(HWND window)
{
    RECT rect;

    DestroyButtons();
    LoadProgramList(window);
    if (programCount == 0)
        return;
    GetWindowRect(window, &rect);
    MoveWindow(window, rect.left, rect.top, windowWidth, windowHeight, TRUE);
    ShowButtons();
    // The dialog gave the focus back to the old buttons, which are gone.
    if (GetFocus() == window || !GetFocus())
        RestoreButtonFocus();
}

// Flips an option, keeps its check mark and WIN.INI in step, and rebuilds
// the buttons under the new labels at once.
static void ToggleOption(HWND window, LPSTR option, LPCSTR key, WORD id)
{
    if (OptionIsOn(option)) {
        lstrcpy(option, "no");
        CheckMenuItem(systemMenu, id, MF_BYCOMMAND | MF_UNCHECKED);
    } else {
        lstrcpy(option, "yes");
        CheckMenuItem(systemMenu, id, MF_BYCOMMAND | MF_CHECKED);
    }
    WriteProfileString(SHORT_NAME, key, option);

    // The count of buttons is unchanged, and so is windowHeight.
    DestroyButtons();
    BuildButtons(window);
    PlaceMenuWindow(window);
    // The focused button went with the old ones; without this the keys
    // would reach no button until the user clicked one.
    if (GetFocus() == window || !GetFocus())
        RestoreButtonFocus();
}

LRESULT SystemCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    WORD command = wParam;

    // Our ids lie below the platform's own commands, which all go on.
    if (command == IDM_DISPLAYSUFFIX) {
        ToggleOption(window, displaySuffix, "DisplaySuffix", IDM_DISPLAYSUFFIX);
        return 0;
    }
    if (command > IDM_DISPLAYSUFFIX)
        return DefWindowProc(window, WM_SYSCOMMAND, wParam, lParam);

    switch (command) {
    case IDM_ABOUT:
        ShowAboutBox(window);
        return 0;
    case IDM_HELP:
        OpenHelpWindow();
        return 0;
    case IDM_ASSOCIATE:
        if (RunAssociateDialog(window))
            ReloadButtons(window);
        return 0;
    case IDM_DISPLAYPATH:
        ToggleOption(window, displayPath, "DisplayPath", IDM_DISPLAYPATH);
        return 0;
    }
    return DefWindowProc(window, WM_SYSCOMMAND, wParam, lParam);
}
