// The keysym table: X names keys by the symbol on them, the program by the
// virtual-key codes of its own platform.
#include "keysyms.h"

#include <windows.h>
#include <X11/keysym.h>

namespace display::keysyms {

namespace {

struct KeyName {
    unsigned long keysym;
    unsigned vk;
};

// The keys that are not letters or digits.  Shift+Tab types ISO_Left_Tab
// on most layouts; it is still the Tab key.
constexpr KeyName kKeys[] = {
    {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},  {XK_BackSpace, VK_BACK},
    {XK_Delete, VK_DELETE},     {XK_KP_Delete, VK_DELETE},  {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},  {XK_space, VK_SPACE},       {XK_KP_Space, VK_SPACE},
    {XK_Left, VK_LEFT},         {XK_KP_Left, VK_LEFT},      {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},    {XK_Up, VK_UP},             {XK_KP_Up, VK_UP},
    {XK_Down, VK_DOWN},         {XK_KP_Down, VK_DOWN},      {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},      {XK_End, VK_END},           {XK_KP_End, VK_END},
    {XK_Prior, VK_PRIOR},       {XK_KP_Prior, VK_PRIOR},    {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},      {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},        {XK_Meta_L, VK_MENU},       {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU}, {XK_Menu, VK_APPS},
    // The punctuation keys of a US keyboard, by the usual OEM codes.
    {XK_semicolon, 0xBA},       {XK_equal, 0xBB},           {XK_comma, 0xBC},
    {XK_minus, 0xBD},           {XK_period, 0xBE},          {XK_slash, 0xBF},
    {XK_grave, 0xC0},           {XK_bracketleft, 0xDB},     {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},    {XK_apostrophe, 0xDE},
    // The keypad's operators.
    {XK_KP_Multiply, 0x6A},     {XK_KP_Add, 0x6B},          {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},      {XK_KP_Divide, 0x6F},
};

constexpr unsigned kNumpad0 = 0x60;

}  // namespace

unsigned vkForKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + unsigned(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + unsigned(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + unsigned(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return kNumpad0 + unsigned(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + unsigned(keysym - XK_F1);
    for (const KeyName &k : kKeys)
        if (k.keysym == keysym) return k.vk;
    return 0;
}

unsigned codepointForKeysym(unsigned long keysym) {
    // Latin-1 keysyms are their own code points; newer keysyms carry the
    // code point with a flag bit.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return unsigned(keysym);
    if ((keysym & 0xFF000000) == 0x01000000) return unsigned(keysym & 0x00FFFFFF);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + unsigned(keysym - XK_KP_0);
    if (keysym == XK_KP_Space) return ' ';
    return 0;
}

}  // namespace display::keysyms
