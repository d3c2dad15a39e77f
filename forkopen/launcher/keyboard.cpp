// The button menu's keyboard.  The main window is no dialog, so nothing
// moves the focus between the buttons or acts on their letters unless the
// buttons do it themselves: KEYPROC is every program button's procedure.
#include "core/operations.h"
#include "core/state.h"
#include "launcher/launcher.h"

#include <cstring>

static void FocusButton(int16_t slot)
{
    SetFocus(buttons[slot].button);
}

// Tab, Right and Down; the column wraps round.
static void MoveToNext(int16_t slot)
{
    int16_t target = (int16_t)(slot + 1);

    if (target >= programCount)
        target = 0;
    FocusButton(target);
}

// Left and Up.
static void MoveToPrevious(int16_t slot)
{
    int16_t target = (int16_t)(slot - 1);

    if (target < 0)
        target = (int16_t)(programCount - 1);
    FocusButton(target);
}

// A character typed beyond ASCII comes as its UTF-8 bytes, one WM_CHAR
// each; they are gathered here, four at most and a zero, until the
// character is whole.
static BYTE typedBytes[5];
static int16_t typedLength = 0;

// Whether the bytes typed so far are one whole character beyond ASCII, as
// the platform reads characters (AnsiNext): a lead byte alone, or with
// fewer continuation bytes than it opens, is still being typed.  A file
// name in an 8-bit code page still shows, and is typed, as its Latin-1
// letters.
static BOOL TypedWhole(void)
{
    typedBytes[typedLength] = 0;
    return typedLength > 1 && AnsiNext((LPCSTR)typedBytes) == (LPSTR)typedBytes + typedLength;
}

// The first character of a slot's label as the keys see it, case folded:
// a user types a letter in whichever case, and expects É to find écrire
// as N finds notepad.
static DWORD LabelInitial(int16_t position)
{
    char labelBuffer[PROGRAM_TEXT_SIZE];

    return FoldCharacter(AnsiCharacter(ButtonLabel(buttons[position].program, labelBuffer)));
}

// A character that begins exactly one label launches that program at once;
// one that begins several moves on to the next of them after this button.
// The buttons after this one are looked at first, this one last, and the
// look stops at the second match: that is all it takes to tell one from
// many.
static void SearchLetter(HWND button, int16_t slot, DWORD key)
{
    WORD remaining = programCount;
    int16_t position = slot;
    int16_t first = 0;
    int16_t matches = 0;

    key = FoldCharacter(key);
    while (remaining != 0 && matches < 2) {
        position++;
        if (position >= programCount)
            position = 0;
        if (LabelInitial(position) == key) {
            if (matches == 0)
                first = position;
            matches++;
        }
        remaining--;
    }

    if (matches == 1)
        PostMessage(GetParent(button), WM_COMMAND, (WPARAM)(FIRST_BUTTON_ID + first), 0);
    else if (matches == 2)
        FocusButton(first);
}

static void ActOnKey(HWND button, int16_t slot, WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
        MoveToNext(slot);
        break;

    case VK_LEFT:
    case VK_UP:
        MoveToPrevious(slot);
        break;

    // Posted, as the launch and the close end the window that is still
    // busy with this key.
    case VK_RETURN:
    case VK_SPACE:
        PostMessage(GetParent(button), WM_COMMAND, (WPARAM)(FIRST_BUTTON_ID + slot), 0);
        break;

    case VK_ESCAPE:
        PostMessage(GetParent(button), WM_CLOSE, 0, 0);
        break;

    default:
        // With the directories shown the labels begin alike, so the
        // letters would say nothing.
        if (key >= 'A' && key <= 'Z' && !OptionIsOn(displayPath))
            SearchLetter(button, slot, key);
        break;
    }
}

// Letters beyond A to Z (an e with an accent, a letter of another script)
// have no key code of their own: they are searched for as the character
// they type, once its last byte is in, in either case.  ASCII goes by its
// key, above.
static void ActOnCharacter(HWND button, int16_t slot, BYTE c)
{
    DWORD character;

    if (c < 0x80 || (c & 0xC0) != 0x80)
        typedLength = 0;
    if (c < 0x80 || typedLength >= (int16_t)sizeof(typedBytes) - 1)
        return;
    typedBytes[typedLength++] = c;
    if (!TypedWhole())
        return;
    character = AnsiCharacter((LPCSTR)typedBytes);
    typedLength = 0;
    if (!OptionIsOn(displayPath))
        SearchLetter(button, slot, character);
}

LRESULT KEYPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    int16_t slot = (int16_t)(GetWindowWord(button, GWW_ID) - FIRST_BUTTON_ID);

    if (message == WM_SETFOCUS) {
        focusedButton = slot;
        ScrollToButton(slot);
    } else if (message == WM_MOUSEWHEEL && shownButtons < programCount) {
        // A column that scrolls follows the wheel, a button a notch, from
        // the focus: the button under the pointer changes as it scrolls.
        if ((int16_t)wParam > 0)
            MoveToPrevious(focusedButton);
        else if ((int16_t)wParam < 0)
            MoveToNext(focusedButton);
    }
    if (message == WM_KEYDOWN)
        ActOnKey(button, slot, wParam);
    else if (message == WM_CHAR)
        ActOnCharacter(button, slot, LOBYTE(wParam));

    // The button still draws, clicks and keeps its focus rectangle itself.
    return CallWindowProc(buttons[slot].previousProc, button, message, wParam, lParam);
}

void RestoreButtonFocus(void)
{
    // With no live button in that slot (no programs, or a rebuild left
    // fewer), the main window keeps the focus: there is nowhere better.
    if (commandLength > 0 && (WORD)focusedButton < programCount
        && IsWindow(buttons[focusedButton].button))
        SetFocus(buttons[focusedButton].button);
}
