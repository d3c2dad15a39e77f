// The button menu: one push button a program, in one column, with the
// window sized round it and centred on the screen.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

LPSTR ButtonLabel(LPSTR program, LPSTR labelBuffer)
{
    LPSTR label = program;
    LPSTR cut;

    if (!OptionIsOn(displayPath))
        label = AfterDirectory(program);
    if (OptionIsOn(displaySuffix))
        return label;

    // The name itself must stay whole: it is what we launch.
    lstrcpy(labelBuffer, label);
    cut = strrchr(labelBuffer, '.');
    if (cut)
        *cut = 0;
    return labelBuffer;
}

static WORD TextWidth(HDC dc, LPCSTR text)
{
    return LOWORD(GetTextExtent(dc, text, lstrlen(text)));
}

// Every button is as wide as the widest label needs, and the window as wide
// as its caption or the column needs, whichever is more.
static void MeasureButtons(HWND window)
{
    char labelBuffer[PROGRAM_TEXT_SIZE];
    HDC dc = GetDC(window);
    WORD width;

    buttonWidth = (WORD)(5 * cxChar);
    for (WORD j = 0; j < programCount; j++) {
        width = (WORD)(TextWidth(dc, ButtonLabel(buttons[j].program, labelBuffer)) + 2 * cxChar);
        if (width > buttonWidth)
            buttonWidth = width;
    }

    // The caption holds the title, the system menu box and the minimize box.
    windowWidth = (WORD)(TextWidth(dc, titleText) + 2 * GetSystemMetrics(SM_CXSIZE) + cxChar);
    width = (WORD)(buttonWidth + 2 * cxChar);
    if (width > windowWidth)
        windowWidth = width;

    ReleaseDC(window, dc);
}

static void CreateButton(HWND window, WORD j)
{
    char labelBuffer[PROGRAM_TEXT_SIZE];
    // "&" and a label of up to PROGRAM_TEXT_SIZE - 1 characters.
    char mnemonicText[PROGRAM_TEXT_SIZE + 1];
    LPSTR text = ButtonLabel(buttons[j].program, labelBuffer);
    HWND b;

    // With the directories hidden, the first letter of each label is the
    // one its key looks for, so the button underlines it.
    if (!OptionIsOn(displayPath)) {
        wsprintf(mnemonicText, "&%s", text);
        text = mnemonicText;
    }

    b = CreateWindow("button", text, WS_CHILD | (j == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                     (WORD)(windowWidth - buttonWidth) / 2, (WORD)((2 * j + 1) * cyLine),
                     buttonWidth, (WORD)(2 * cyLine), window, (HMENU)(FIRST_BUTTON_ID + j),
                     instance, NULL);
    buttons[j].button = b;
    buttons[j].previousProc = 0;
    // A button that could not be made has no procedure to take over; its
    // slot holds no window, which every call below ignores.
    if (!b)
        return;

    // Our KEYPROC sees every message first and hands each one on.
    buttons[j].previousProc = (FARPROC)GetWindowLong(b, GWL_WNDPROC);
    SetWindowLong(b, GWL_WNDPROC, (LONG)keyProcThunk);
}

void BuildButtons(HWND window)
{
    MeasureButtons(window);
    // Hidden until the window has its place, so nothing of the menu is
    // seen at the placeholder size.
    for (WORD j = 0; j < programCount; j++)
        CreateButton(window, j);
}

void DestroyButtons(void)
{
    for (WORD j = 0; j < programCount; j++)
        DestroyWindow(buttons[j].button);
}

void ShowButtons(void)
{
    for (WORD j = 0; j < programCount; j++)
        ShowWindow(buttons[j].button, SW_SHOW);
}

void PlaceMenuWindow(HWND window)
{
    // A window larger than the screen overhangs both edges equally.
    int16_t x = (int16_t)((int16_t)(GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2);
    int16_t y = (int16_t)((int16_t)(GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2);

    MoveWindow(window, x, y, windowWidth, windowHeight, TRUE);
    ShowButtons();
}
