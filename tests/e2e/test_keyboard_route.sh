#!/usr/bin/env bash
# Every screen by the keyboard alone, under a window manager that keeps
# Alt+Space for its own menu: F10 opens our system menu and Associate...
# its dialog, where an association is added and the dialog ended by keys;
# Alt tapped alone opens the menu again and Help its window, which Escape
# closes.  Then, with a file: Alt let go after the window manager took the keyboard (its
# Alt+Space menu) or the pointer (a move by Alt and drag) opens nothing:
# the next letter is still a program's.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
start_openbox
make_recorder "$E2E_TMP" write
make_programs notepad
use_profile '[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n'

# On the intro screen: F10, then the item's letter.
forkopen &
pid=$!
id=$(wait_window forkopen)
send_keys "$id" F10
menu=$(wait_popup "$id")
keep_screenshot f10-menu
send_keys "$id" a
wait_gone "$menu"
dialog=$(wait_window Associate)
# The suffix field has the focus; Tab moves on to the programs.
xdotool type --delay 20 "txt"
send_keys "$dialog" Tab
xdotool type --delay 20 "notepad.exe write.exe"
send_keys "$dialog" alt+a
wait_profile "TXT=notepad.exe write.exe"
send_keys "$dialog" alt+o
wait_gone "$dialog"

# Alt pressed and let go alone, then Help's letter.
send_keys "$id" alt
menu=$(wait_popup "$id")
send_keys "$id" h
wait_gone "$menu"
help=$(wait_window "forkopen -- Help")
keep_screenshot alt-help
send_keys "$help" Escape
wait_gone "$help"
send_keys "$id" alt+F4
expect_exit "$pid" 0

forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")

# The window manager's move by Alt and drag: it takes the pointer (and the
# keyboard) while Alt is held, and we get Alt's release afterwards.
read -r x y w h < <(window_geometry "$id")
xdotool windowfocus "$id"
xdotool mousemove --sync $((x + w / 2)) $((y + h - 4))
xdotool keydown alt mousedown 1
# Each step waits until the pointer is there (--sync), as a hand's does.
for ((i = 1; i <= 8; i++)); do
  xdotool mousemove --sync $((x + w / 2 + i * 6)) $((y + h - 4 + i * 4))
done
xdotool mouseup 1
moved() {
  read -r nx ny _ _ < <(window_geometry "$id")
  ((nx != x || ny != y))
}
rc=0
wait_until moved || rc=$?
xdotool keyup alt
((rc == 0)) || fail "the window manager did not move the window by Alt and drag"

# Its Alt+Space menu, left by Escape while Alt is still held; Alt let go
# back in our window.
before=$(root_children)
xdotool windowfocus "$id"
xdotool keydown alt key space
wait_more_children "$before"
xdotool key Escape
xdotool windowfocus "$id"
xdotool keyup alt

# Had either release opened our menu, w would go to it and start nothing.
xdotool key w
wait_file "$E2E_TMP/write.args" || fail "w did not start write: Alt's release opened a menu"
expect_exit "$pid" 0
echo "keyboard route: ok"
