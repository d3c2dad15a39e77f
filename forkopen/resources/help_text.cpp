// The help text: one string resource a line, ids 100 to 259, which the
// help window loads only as it paints them.  An id left out of the table
// is a blank line.  Lines stay within 64 characters, so that the whole
// width shows in the help window of a small screen.
#include <windows.h>

#include "resources/resources.h"

// Supplies the words of the help window as pairs of id and text, which the resource directory
// hands to the platform by pointer and count. An id also fixes a line's place: 111 is absent, so a
// blank line parts the introduction, ending at 110, from the heading at 112. A line put in the
// middle therefore needs a free id or a renumbering of those after it. HELP_STRING_COUNT must
// change with the entries: one too many does not compile, while one too few leaves a zeroed entry
// at the end. The limits quoted here, 16 programs and 15 suffix characters, also appear in the
// Associate dialog's template.
const STRINGRES helpStrings[HELP_STRING_COUNT] = {
    {100, "FORKOPEN TO CLICK ON A FILE -- Version 2.0"},

    {102, "INTRODUCTION"},
    {103, "The desktop opens a file with the one program that its suffix"},
    {104, "is associated with. Yet a suffix often suits several programs:"},
    {105, "which word processor should open a .DOC file? Should a .BAT"},
    {106, "file be run, or should it first be viewed? Forkopen associates"},
    {107, "several programs with one suffix. When you open a data file"},
    {108, "with that suffix, Forkopen shows a button for each of them and"},
    {109, "starts the program you choose with the file's name. Then it"},
    {110, "leaves the screen at once."},

    {112, "ADDING AN ASSOCIATION BY MENU"},
    {113, "Choose Associate in Forkopen's Control Menu, the menu behind"},
    {114, "the bar at the left of its title (F10 or Alt opens it). The"},
    {115, "list box of the Associate dialog shows all current multiple"},
    {116, "associations. A suffix with a single program is kept only in"},
    {117, "the [Extensions] section of WIN.INI and is not listed."},
    {118, "To add an association, type a suffix of up to 15 characters,"},
    {119, "such as DOC or md, in the \"Suffix\" field. Then type the names"},
    {120, "of 2 to 16 programs, such as NOTEPAD WRITE, separated by blanks,"},
    {121, "in the \"Applications\" field, or add installed ones by \"Browse\"."},
    {122, "Choose \"Add\": the list box then shows the new association."},

    {124, "One program alone is associated directly in [Extensions], so"},
    {125, "that such a file starts it without Forkopen. Programs are looked"},
    {126, "for on your PATH (NOTEPAD.EXE finds notepad); an installed"},
    {127, "application is named by its desktop file, such as editor.desktop,"},
    {128, "and its button shows its name. A name found neither way is asked"},
    {129, "about before it is kept; an option, such as --writer, is refused."},

    {131, "CHANGING AN ASSOCIATION BY MENU"},
    {132, "Select an association in the list box: its suffix and its"},
    {133, "programs are copied into the \"Suffix\" and \"Applications\""},
    {134, "fields. Edit the programs there: add names, remove names or"},
    {135, "replace them. Removing all the program names of a suffix"},
    {136, "breaks all of its associations, so that neither Forkopen nor"},
    {137, "any other program is started for its files any more."},
    {138, "Choose \"Change\" to put the new values into effect. This holds"},
    {139, "also for the suffix whose buttons Forkopen is showing: they are"},
    {140, "rebuilt as soon as you leave the Associate dialog."},

    {142, "DELETING AN ASSOCIATION BY MENU"},
    {143, "Type a suffix in the \"Suffix\" field, or select it in the list"},
    {144, "box, and choose \"Delete\". Forkopen removes the association"},
    {145, "from WIN.INI, both from its own [forkopen] section and from"},
    {146, "[Extensions], and tells the running programs that [Extensions]"},
    {147, "has changed. Files with that suffix are then no longer handed"},
    {148, "to Forkopen."},

    {150, "EXITING THE ASSOCIATE MENU"},
    {151, "Choose \"OK\" when you are done: it tells Forkopen that there is"},
    {152, "nothing more to update, and closes the dialog."},

    {154, "CONFIGURING FORKOPEN MANUALLY"},
    {155, "You can also configure Forkopen by hand, editing WIN.INI with"},
    {156, "any text editor. WIN.INI is the file that the variable $WININI"},
    {157, "names or, when that is not set, ~/.config/win.ini."},
    {158, "In its [Extensions] section, every suffix that is to have"},
    {159, "several programs gets the command forkopen.exe, followed by ^."},
    {160, "and the suffix, in place of a program's name. For example, for"},
    {161, "the suffixes doc, txt and pcx:"},

    {163, "[Extensions]"},
    {164, "doc=forkopen.exe ^.doc"},
    {165, "txt=forkopen.exe ^.txt"},
    {166, "pcx=forkopen.exe ^.pcx"},

    {168, "Elsewhere in WIN.INI, a section [forkopen] lists the programs"},
    {169, "of each such suffix: the suffix, an equals sign and up to 16"},
    {170, "program names separated by blanks, which the button menu shows"},
    {171, "in the order given. For example:"},

    {173, "[forkopen]"},
    {174, "doc=notepad.exe write.exe wp51-286.pif"},
    {175, "pcx=paint.exe gcp.exe pbrush.pif"},
    {176, "txt=notepad.exe write.exe wp51-286.pif"},

    {178, "Save WIN.INI. The change takes effect with the next file that"},
    {179, "you open; nothing has to be restarted."},

    {181, "RUNNING OR EDITING .BAT FILES"},
    {182, "Batch files can be run, or viewed and edited, from one click."},
    {183, "First let the desktop hand .BAT files to the winopen opener,"},
    {184, "as USING FORKOPEN below shows, so that opening one runs its"},
    {185, "[Extensions] command rather than the file itself."},
    {186, "Then associate the suffix BAT with a program that runs batch"},
    {187, "files, with NOTEPAD and with any other program you like. Type"},
    {188, "the runner's full name, its suffix included (such as"},
    {189, "runbat.sh), so that it is found. Copy the runner, and any"},
    {190, "batch file that it calls, to a directory on your PATH."},
    {191, "A click on a .BAT file then offers one button to run it and"},
    {192, "one to view and edit it in NOTEPAD. Any other suffix whose"},
    {193, "files are both run and read can be set up in the same way."},
    {194, "Thanks to the users who first asked for this arrangement."},

    {196, "HOW TO START UP APPLICATIONS FASTER"},
    {197, "Give a program with its full path name, such as"},
    {198, "/usr/local/bin/notepad, and it starts slightly faster,"},
    {199, "because nothing has to be searched for it. A program given"},
    {200, "without a path is looked for in the directories of your PATH,"},
    {201, "one after the other in the order in which PATH lists them, and"},
    {202, "the first directory that holds it is used."},

    {204, "With the \"Display Path\" and \"Display Suffix\" options of the"},
    {205, "Control Menu turned off, the buttons show only each program's"},
    {206, "base name, without its directory and its suffix."},

    {208, "USING FORKOPEN"},
    {209, "Install Forkopen, then associate a suffix in the Associate"},
    {210, "dialog: two steps, and the desktop follows at once. By hand it"},
    {211, "took four for every file type: find its MIME type, write a new"},
    {212, "type for a suffix the desktop does not know, make winopen its"},
    {213, "default, and put the old default back later. Double-click such"},
    {214, "a file in your file manager: the button menu comes up. To keep"},
    {215, "the desktop as it is, set DesktopSync=no in WIN.INI [windows]."},

    {217, "KEYBOARD SPEED-UPS"},
    {218, "When Display Path is off, the first letter of every button is"},
    {219, "underlined, and typing a program's first letter starts that"},
    {220, "program at once. When several programs begin with the same"},
    {221, "letter, typing it moves among them, one after the other; then"},
    {222, "press Enter or Space to start the one you have reached."},
    {223, "Tab and the arrow keys move among all the buttons, and Escape"},
    {224, "closes Forkopen without starting anything."},

    {226, "WINDOWS RELEASES SUPPORTED"},
    {227, "This Forkopen runs on Linux on an X display, with or without a"},
    {228, "window manager, and under a Wayland compositor."},

    {230, "LIMITATIONS"},
    {231, "Only a single file name is passed to the program that Forkopen"},
    {232, "starts, with no flags or switches before or after it."},

    {234, "Forkopen is free software; use it at your own risk. It comes"},
    {235, "with no warranty of any kind, and no one is liable for any"},
    {236, "damage or loss of data that its use may cause."},

    {238, "Names of programs and systems in this text serve only as"},
    {239, "examples. They may be trademarks of their owners, and their"},
    {240, "use here implies no endorsement."},

    {242, "WHAT'S NEW IN 2 ?"},
    {243, "The Associate dialog now shows and manages all current"},
    {244, "multiple associations in its list box."},
    {245, "The Display Path and Display Suffix options."},
    {246, "The keyboard speed-ups: first letters, Enter and Space."},

    {248, "Thanks to everyone who tried the earlier releases, reported"},
    {249, "problems and suggested improvements: the list of the Associate"},
    {250, "dialog, the display options and the keyboard speed-ups all"},
    {251, "began as their requests."},

    {253, "Forkopen may be copied and given away freely, as long as its"},
    {254, "files stay together and no fee is asked beyond the cost of the"},
    {255, "copy. Changed versions may be shared too, when they say that"},
    {256, "they are changed, so that no one takes them for the original"},
    {257, "release."},

    {259, "Press Enter or Escape to close this window."},
};
