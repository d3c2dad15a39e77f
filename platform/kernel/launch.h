// The hand-off of the focus to a program we start.  The user's key or
// click earned the focus for the program it chose; the window system hands
// it on through the program's environment (a startup ID on X11, an
// activation token on Wayland).  KERNEL starts the program but knows no
// window system, so the display's side is a hook that the start-up fills.
#pragma once

#include <string>
#include <vector>

namespace kernel {

// A program about to be started, as its desktop entry (an installed
// application's, or a plain program's own) describes it.
struct Launch {
    std::string bin;      // the program's name for itself, as it is run
    std::string name;     // the entry's Name in the user's language
    std::string icon;     // its Icon
    std::string wmClass;  // its StartupWMClass
    std::string appId;    // its desktop-file ID less ".desktop"
    bool startupNotify = false;  // StartupNotify=true: it ends the launch itself
};

struct HandOff {
    // What the program's environment is to hold for it ("NAME=value"),
    // made for the latest key or click; nothing when the window system
    // has nothing to hand on.
    std::vector<std::string> (*begin)(const Launch &launch);
    // The program could not be started: what begin announced is ended.
    void (*failed)();
};
void installHandOff(const HandOff *handOff);
const HandOff *handOff();

}  // namespace kernel
