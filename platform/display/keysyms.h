// What a key means to the layer: its virtual-key code, from the X keysym
// that X11 and xkbcommon (Wayland) both name keys by.
#pragma once

namespace display::keysyms {

// The VK_* code for a keysym, 0 for a key the layer has no code for.
unsigned vkForKeysym(unsigned long keysym);

// The character a keysym types, as a Unicode code point, or 0; for when no
// input method is at hand to say it.
unsigned codepointForKeysym(unsigned long keysym);

}  // namespace display::keysyms
