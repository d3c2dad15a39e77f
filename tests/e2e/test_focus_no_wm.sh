#!/usr/bin/env bash
# With no window manager, at 144 DPI: the help window opened from the
# system menu takes the focus and lies above the main window, and stays so
# (no focus handed back and forth); Escape, typed where the focus is,
# closes help and leaves the main window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 1280x1024
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
echo 'Xft.dpi: 144' | xrdb -merge

for ((run = 0; run < 3; run++)); do
  forkopen 'LETTER.DOC' &
  pid=$!
  id=$(wait_window "forkopen -- LETTER.DOC")
  # Keys go where the focus is, as a person's would: no windowfocus.
  xdotool key alt+space
  wait_popup "$id" >/dev/null
  xdotool key h
  help=$(wait_window "forkopen -- Help")
  help_focused() { [[ $(xdotool getwindowfocus) == "$help" ]]; }
  wait_until help_focused || fail "run $run: the help window has no focus"
  # xwininfo lists the root's children from the top down.
  top=$(xwininfo -root -children | awk '/"forkopen/ { print $1; exit }')
  ((top == help)) || fail "run $run: the help window is below the main window"
  cpu=$(ps -o times= -p "$pid")
  ((cpu < 2)) || fail "run $run: forkopen is busy (${cpu} s of CPU)"
  help_focused || fail "run $run: the focus left the help window"
  xdotool key Escape
  wait_gone "$help"
  kill -0 "$pid" || fail "run $run: Escape in help ended the program"
  [[ $(xdotool getwindowfocus) == "$id" ]] || fail "run $run: the main window did not get the focus back"
  xdotool key Escape
  expect_exit "$pid" 0 "run $run: forkopen"
done
echo "focus without a window manager: ok"
