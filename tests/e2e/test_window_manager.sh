#!/usr/bin/env bash
# Under a real window manager: the button menu still comes up centred and
# undecorated, the system menu box opens our own menu (which the window
# manager leaves alone), and keys still work after the window manager took
# Alt+Space for its own menu.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
start_openbox
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\n'

forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
centred() {
  read -r x y w h < <(window_geometry "$id")
  ((x == (1024 - w) / 2 && y == (768 - h) / 2))
}
wait_until centred || fail "placed at $x $y ${w}x$h, not centred"

# A click on the system menu box opens the menu: a window of ours on the
# root, not framed by the window manager.
click_at $((x + 8)) $((y + 8))
menu=$(wait_popup "$id")
parent=$(xwininfo -children -id "$menu" | awk '/Parent window id:/ { print $4 }')
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
[[ "$parent" == "$root" ]] || fail "the window manager framed the menu (parent $parent)"
send_keys "$id" Escape
wait_gone "$menu"

# The window manager's own Alt+Space menu takes the Alt release; the next
# letter must still be a plain letter to us.
before=$(root_children)
xdotool windowfocus "$id"
xdotool key alt+space
wait_more_children "$before"
xdotool key Escape
xdotool windowfocus "$id"
xdotool key w
wait_file "$E2E_TMP/write.args" || fail "w did not start write after the window manager's menu"
expect_exit "$pid" 0
echo "window manager: ok"
