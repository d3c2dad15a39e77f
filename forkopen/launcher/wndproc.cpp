// The main window's procedure.  The window is the button menu when a file
// was given and the intro screen when not; every handler asks afresh,
// since the suffix scan may have taken the file away again.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

static void CreateMainWindow(HWND window)
{
    TEXTMETRIC tm;
    HDC dc = GetDC(window);

    // Every size of our windows is a multiple of the system font's units.
    GetTextMetrics(dc, &tm);
    ReleaseDC(window, dc);
    cxChar = (WORD)tm.tmAveCharWidth;
    cyLine = (WORD)(tm.tmHeight + tm.tmExternalLeading);

    if (commandLength > 0) {
        ParseOpenedFile();
        SetWindowText(window, titleText);
        LoadProgramList(window);
    }
}

// Places the intro screen near the centre.  The place is worked out for 48
// characters by 8 lines while the window is 46 by 12, so it sits one
// character left of and two lines below the centre, as it always has.
static void PlaceIntroWindow(HWND window)
{
    int16_t x = (int16_t)((int16_t)(GetSystemMetrics(SM_CXSCREEN) - (int16_t)(48 * cxChar)) / 2);
    int16_t y = (int16_t)((int16_t)(GetSystemMetrics(SM_CYSCREEN) - (int16_t)(8 * cyLine)) / 2);

    MoveWindow(window, x, y, (int16_t)(46 * cxChar), (int16_t)(12 * cyLine), TRUE);
}

static void SizeMainWindow(HWND window, WPARAM kind)
{
    // The height is kept up to date even while minimized, so that a
    // rebuild after the Associate dialog sizes the window right.
    SizeMenu();
    if (kind == SIZEICONIC)
        return;

    // Moving the window sends a nested WM_SIZE, which finds the window
    // already where it belongs and so sends none of its own.
    if (commandLength > 0)
        PlaceMenuWindow(window);
    else
        PlaceIntroWindow(window);

    // Our WM_SETFOCUS passes the focus on to a program button.
    SetFocus(window);
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateMainWindow(window);
        return 0;

    case WM_SIZE:
        SizeMainWindow(window, wParam);
        return 0;

    case WM_SETFOCUS:
        RestoreButtonFocus();
        return 0;

    case WM_PAINT:
        // With a file the class brush and the buttons are the whole picture.
        if (commandLength > 0)
            break;
        PaintIntro(window);
        return 0;

    case WM_COMMAND:
        LaunchProgram(window, wParam);
        return 0;

    case WM_SYSCOMMAND:
        return SystemCommand(window, wParam, lParam);

    case WM_KEYDOWN:
        // A menu left without buttons by a message about the suffix has
        // the focus itself: Escape closes it, as it closes a full one.
        if (commandLength > 0 && wParam == VK_ESCAPE)
            PostMessage(window, WM_CLOSE, 0, 0);
        break;

    case WM_CLOSE:
        DestroyWindow(window);
        return 0;

    case WM_DESTROY:
        DeleteObject(backgroundBrush);
        PostQuitMessage(launchFailed ? EXIT_LAUNCH_FAILED : 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
