// The help window: the help text drawn line by line from the string
// resources, scrolled by line, by page or to either end.  Lines are loaded
// only when their rows are painted, so the text is never held as a whole.
//
// Rows: line helpTop stands in row 1; row 0 shows the line above it, or
// nothing at the top.  162 rows hold the 160 lines with one empty row above
// the first and one below the last.
#include <windows.h>

#include "core/state.h"
#include "core/operations.h"

#define HELP_ROWS 162

typedef struct tagHelpKey {
    WORD key;
    UINT message;
    WPARAM wParam;
} HelpKey;

// The keyboard takes the scroll bar's own path, with the same clamps.  The
// Down arrow pages on: a reader going down wants the next screen, while
// the Up arrow steps back a line to pick up where the eye left off.
static const HelpKey helpKeyTable[] = {
    {VK_HOME, WM_VSCROLL, SB_TOP},
    {VK_END, WM_VSCROLL, SB_BOTTOM},
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},
    {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
    {VK_UP, WM_VSCROLL, SB_LINEUP},
    {VK_DOWN, WM_VSCROLL, SB_PAGEDOWN},
    {VK_RETURN, WM_CLOSE, 0},
    {VK_ESCAPE, WM_CLOSE, 0},
};

#define HELP_KEYS ((int)(sizeof(helpKeyTable) / sizeof(helpKeyTable[0])))

// Each Help command opens one more window at the same place; the newest is
// remembered in helpWindow.  It has no owner, so it neither blocks nor
// follows the main window.
void OpenHelpWindow(void)
{
    char title[TITLE_SIZE];
    int16_t width = (int16_t)screenWidth;
    int16_t height = (int16_t)screenHeight;

    wsprintf(title, "%s -- %s", SHORT_NAME, "Help");
    helpWindow = CreateWindow("forkopenHelp", title,
                              WS_POPUPWINDOW | WS_CAPTION | WS_VSCROLL,
                              (int16_t)(width / 8), (int16_t)(height / 4),
                              (int16_t)((int16_t)(3 * width) / 4), (int16_t)(height / 2),
                              0, 0, instance, NULL);
    ShowWindow(helpWindow, SW_SHOWNORMAL);
    UpdateWindow(helpWindow);
}

// Whole rows of the client area: a page.
static int16_t VisibleRows(void)
{
    return (int16_t)(helpClientHeight / (int16_t)cyLine);
}

// A new height gives a new last position; the position is kept where it
// still fits, so a reopened window shows what the last one showed.
static void SizeHelpWindow(HWND window, LPARAM lParam)
{
    helpClientHeight = (int16_t)HIWORD(lParam);
    helpMaxTop = (int16_t)(HELP_ROWS - VisibleRows());
    if (helpMaxTop < 0)
        helpMaxTop = 0;
    if (helpTop > helpMaxTop)
        helpTop = helpMaxTop;
    // A range of 0 to 0 hides the bar when the whole text shows.
    SetScrollRange(window, SB_VERT, 0, helpMaxTop, FALSE);
    SetScrollPos(window, SB_VERT, helpTop, TRUE);
}

// Only the lines whose rows the update rectangle touches are loaded and
// drawn, and at most one more at the bottom.
static void PaintHelpWindow(HWND window)
{
    PAINTSTRUCT paint;
    char line[HELP_LINE_SIZE];
    HDC dc = BeginPaint(window, &paint);
    int16_t row = (int16_t)cyLine;
    int16_t end = (int16_t)((int16_t)paint.rcPaint.bottom / row + helpTop);
    int16_t first = (int16_t)((int16_t)paint.rcPaint.top / row + helpTop - 1);

    if (end > HELP_LINES)
        end = HELP_LINES;
    if (first < 0)
        first = 0;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(0, 255, 255));
    for (int16_t i = first; i < end; i++) {
        // A missing string loads as nothing and leaves a blank row.
        int length = LoadString(instance, (UINT)(FIRST_HELP_LINE + i), line, HELP_LINE_SIZE);
        TextOut(dc, cxChar, (int16_t)((i - helpTop + 1) * row), line, length);
    }
    EndPaint(window, &paint);
}

// The change of position a scroll code asks for, before the clamps.  The
// thumb moves the text only when it is released: tracking it would repaint
// the whole window at every step.
static int16_t ScrollDelta(WPARAM code, LPARAM lParam)
{
    int16_t page = VisibleRows();

    if (page < 1)
        page = 1;
    switch (code) {
    case SB_LINEUP:
        return -1;
    case SB_LINEDOWN:
        return 1;
    case SB_PAGEUP:
        return (int16_t)-page;
    case SB_PAGEDOWN:
        return page;
    case SB_THUMBPOSITION:
        return (int16_t)((int16_t)LOWORD(lParam) - helpTop);
    case SB_TOP:
        return (int16_t)-helpTop;
    case SB_BOTTOM:
        return (int16_t)(helpMaxTop - helpTop);
    default: // SB_THUMBTRACK, SB_ENDSCROLL and anything unknown
        return 0;
    }
}

// Moves the pixels already on screen and paints only the uncovered rows,
// at once, so that holding a key down scrolls smoothly.
static void ScrollHelpWindow(HWND window, WPARAM code, LPARAM lParam)
{
    int16_t delta = ScrollDelta(code, lParam);

    if (delta > helpMaxTop - helpTop)
        delta = (int16_t)(helpMaxTop - helpTop);
    if (delta < -helpTop)
        delta = (int16_t)-helpTop;
    if (delta == 0)
        return;
    helpTop = (int16_t)(helpTop + delta);
    ScrollWindow(window, 0, (int16_t)(-delta * (int16_t)cyLine), NULL, NULL);
    SetScrollPos(window, SB_VERT, helpTop, TRUE);
    UpdateWindow(window);
}

static void PressHelpKey(HWND window, WPARAM key)
{
    for (int i = 0; i < HELP_KEYS; i++) {
        if (helpKeyTable[i].key == key) {
            SendMessage(window, helpKeyTable[i].message, helpKeyTable[i].wParam, 0);
            return;
        }
    }
}

// No WM_DESTROY here: closing the help leaves Forkopen running.
LRESULT HELPWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        SizeHelpWindow(window, lParam);
        return 0;
    case WM_PAINT:
        PaintHelpWindow(window);
        return 0;
    case WM_VSCROLL:
        ScrollHelpWindow(window, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        PressHelpKey(window, wParam);
        return 0;
    case WM_CLOSE:
        // This very window: helpWindow may name a newer one.
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
