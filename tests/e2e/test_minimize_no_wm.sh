#!/usr/bin/env bash
# With no window manager nothing would bring an iconified window back:
# F10 then N (Minimize) leaves the window on the screen, so the Escape
# after it still reaches the program and ends it.  (Under a window manager
# the same keys iconify it: test_system_menu.sh.)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'

forkopen LETTER.DOC &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
send_keys "$id" F10
wait_popup "$id" >/dev/null
xdotool key n Escape Escape
rc=0
wait_exit "$pid" 10 || rc=$?
((rc == 0)) || fail "after Minimize without a window manager the window was lost (status $rc)"
echo "minimize: ok"
