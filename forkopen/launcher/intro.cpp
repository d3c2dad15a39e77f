// The intro screen: what the main window shows when we were started
// without a file, which is never how we are meant to be started.
#include "core/state.h"
#include "launcher/launcher.h"

#define INTRO_LINE_COUNT 8

static const char *const introLines[INTRO_LINE_COUNT] = {
    "You've started up Forkopen without",
    "specifying a filename. Typically you start",
    "Forkopen by double-clicking on a file",
    "with a suffix that Forkopen knows",
    "about.",
    "To associate a file suffix with a list of",
    "applications, use the Associate menu entry",
    "under the Forkopen's Control Menu.",
};

void PaintIntro(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);

    // The text lies on the class brush, so it needs no background of its
    // own; the colour is set to the brush's all the same.
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(0, 255, 255));

    // All eight lines every time: they are few, and the window is small.
    for (int16_t i = 0; i < INTRO_LINE_COUNT; i++)
        TextOut(dc, cxChar, (int16_t)((i + 1) * cyLine), introLines[i], lstrlen(introLines[i]));

    EndPaint(window, &ps);
}
