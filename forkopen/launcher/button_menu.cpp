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

    // An installed application goes by its own name, whatever the display
    // options: it has no path or suffix of ours to show.
    if (GetProgramTitle(program, labelBuffer, PROGRAM_TEXT_SIZE) > 0)
        return labelBuffer;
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

// The column's step and the window's height.  A screen of at least
// (programCount + 2) two-line steps holds the whole column as it always
// has.  A lower one gets shorter steps, with half a step above and below
// the column, down to one line, which still holds a label; below that the
// column scrolls, shownButtons at a time, so that no button is out of reach.
void SizeMenu(void)
{
    int16_t screen = (int16_t)GetSystemMetrics(SM_CYSCREEN);
    int16_t frame = (int16_t)(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER));
    int16_t step;
    int16_t shown = (int16_t)programCount;

    buttonHeight = (WORD)(2 * cyLine);
    windowHeight = (WORD)((programCount + 2) * buttonHeight);
    if (programCount > 0 && (int16_t)windowHeight > screen) {
        step = (int16_t)((screen - frame) / (programCount + 1));
        if (step < (int16_t)cyLine) {
            step = (int16_t)cyLine;
            shown = (int16_t)((screen - frame) / step - 1);
            if (shown < 1)
                shown = 1;
        }
        buttonHeight = (WORD)step;
        windowHeight = (WORD)(frame + (shown + 1) * step);
    }
    shownButtons = (WORD)shown;
    if (firstShownButton > programCount - shownButtons)
        firstShownButton = (int16_t)(programCount - shownButtons);
    if (firstShownButton < 0)
        firstShownButton = 0;
}

// Puts every button at its place in the column, as far as it is scrolled.
static void LayOutButtons(void)
{
    for (WORD j = 0; j < programCount; j++)
        MoveWindow(buttons[j].button, (WORD)(windowWidth - buttonWidth) / 2,
                   (int16_t)((j - firstShownButton) * buttonHeight + buttonHeight / 2), buttonWidth,
                   buttonHeight, TRUE);
}

// A column that scrolls brings the button that takes the focus into view.
void ScrollToButton(int16_t slot)
{
    int16_t first = firstShownButton;

    if (slot < first)
        first = slot;
    else if (slot >= first + (int16_t)shownButtons)
        first = (int16_t)(slot - shownButtons + 1);
    if (first == firstShownButton)
        return;
    firstShownButton = first;
    LayOutButtons();
}

// The button's text for a label: a button reads "&" as the mark of the
// letter it underlines, so each "&" of the label is written "&&" to show
// as itself (Tom & Jerry).  With the directories hidden, the first letter
// of each label is the one its key looks for, so it is the one marked; an
// "&" cannot be marked, and a label that begins with one has no mark.
static void FormButtonText(LPCSTR label, LPSTR text)
{
    if (!OptionIsOn(displayPath) && label[0] != '&')
        *text++ = '&';
    for (; *label; label++) {
        if (*label == '&')
            *text++ = '&';
        *text++ = *label;
    }
    *text = 0;
}

static void CreateButton(HWND window, WORD j)
{
    char labelBuffer[PROGRAM_TEXT_SIZE];
    // The mark and a label of up to PROGRAM_TEXT_SIZE - 1 characters, each
    // of which may be an "&" written twice.
    char text[2 * PROGRAM_TEXT_SIZE];
    HWND b;

    FormButtonText(ButtonLabel(buttons[j].program, labelBuffer), text);

    b = CreateWindow("button", text, WS_CHILD | (j == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                     (WORD)(windowWidth - buttonWidth) / 2,
                     (int16_t)((j - firstShownButton) * buttonHeight + buttonHeight / 2), buttonWidth,
                     buttonHeight, window, (HMENU)(FIRST_BUTTON_ID + j), instance, NULL);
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
    firstShownButton = 0;
    SizeMenu();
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
    // Only a window wider than the screen is larger than it now; the
    // platform keeps its left edge on the screen.
    int16_t x = (int16_t)((int16_t)(GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2);
    int16_t y = (int16_t)((int16_t)(GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2);

    MoveWindow(window, x, y, windowWidth, windowHeight, TRUE);
    LayOutButtons();
    ShowButtons();
}
