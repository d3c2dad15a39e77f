#!/usr/bin/env bash
# With no window manager nothing would bring an iconified window back:
# F10 then N (Minimize) leaves the window on the screen, so the Escape
# after it still reaches the program and ends it.  Under openbox the same
# keys iconify it, and the window manager restores it.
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

start_openbox
forkopen LETTER.DOC &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
send_keys "$id" F10
wait_popup "$id" >/dev/null
xdotool key n
for ((i = 0; i < 200; i++)); do
  xwininfo -id "$id" | grep -q 'IsUnMapped' && break
  sleep 0.05
done
xwininfo -id "$id" | grep -q 'IsUnMapped' || fail "under openbox Minimize did not iconify the window"
xdotool windowactivate "$id"
wait_window "forkopen -- LETTER.DOC" >/dev/null
send_keys "$id" Escape
wait_exit "$pid" 10 || fail "the restored window did not end on Escape"
echo "minimize: ok"
