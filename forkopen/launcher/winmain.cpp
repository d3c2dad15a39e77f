// Start-up: one instance for one opened file, or for the intro screen.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#define MAIN_WINDOW_STYLE (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)

// A placeholder size: the first WM_SIZE gives the window its real one.
#define PLACEHOLDER_SIZE 40

static BOOL RegisterClasses(HINSTANCE hInstance)
{
    WNDCLASS wc;

    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, "forkopen");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = backgroundBrush;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = SHORT_NAME;
    if (!RegisterClass(&wc))
        return FALSE;

    wc.lpfnWndProc = HELPWNDPROC;
    wc.hIcon = 0;
    wc.lpszClassName = "forkopenHelp";
    return RegisterClass(&wc);
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HWND window;
    MSG msg;

    CopyCommandLine(lpCmdLine);

    // Every instance makes its own brush, and (below) registers the classes
    // that use it, so a class never outlives its brush.
    backgroundBrush = CreateSolidBrush(RGB(0, 255, 255));

    // Each Linux process has its own classes, so the start-up always hands
    // us 0 here and every instance registers them.
    if (!hPrevInstance && !RegisterClasses(hInstance))
        return 0;

    fixedFont = GetStockObject(SYSTEM_FIXED_FONT);
    instance = hInstance;
    keyProcThunk = MakeProcInstance(KEYPROC, instance);

    // The buttons are built while the window is created, and their labels
    // follow the options, so these come first.
    GetProfileString(SHORT_NAME, "DisplayPath", "no", displayPath, OPTION_SIZE);
    GetProfileString(SHORT_NAME, "DisplaySuffix", "no", displaySuffix, OPTION_SIZE);

    // The screen after the profile: a display may still be learning it.
    screenWidth = (WORD)GetSystemMetrics(SM_CXSCREEN);
    screenHeight = (WORD)GetSystemMetrics(SM_CYSCREEN);

    window = CreateWindow(SHORT_NAME, SHORT_NAME, MAIN_WINDOW_STYLE,
                          (int16_t)(GetSystemMetrics(SM_CXSCREEN) - PLACEHOLDER_SIZE) / 2,
                          (int16_t)(GetSystemMetrics(SM_CYSCREEN) - PLACEHOLDER_SIZE) / 2,
                          PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, 0, 0, instance, NULL);
    // Without a window nothing would ever end the message loop.
    if (!window)
        return 0;

    waitCursor = LoadCursor(0, IDC_WAIT);
    ExtendSystemMenu(window);
    ShowWindow(window, nCmdShow);
    UpdateWindow(window);

    // No dialog filtering: our dialogs are modal, and the buttons' keys are
    // handled by the buttons themselves.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}
