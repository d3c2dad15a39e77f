#!/usr/bin/env bash
# The system menu from the keyboard: Alt+Space opens it, its mnemonics reach
# the two display options, which relabel the buttons and are stored for the
# next run; Close ends with 0; in the next run, under a window manager,
# Minimize and restore puts the menu back in the centre; Escape
# ends with 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
use_profile '[forkopen]\nDOC=NOTEPAD.EXE WORDPROCESSOR.APPLICATION\n'

forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
read -r x0 y0 w0 h0 < <(window_geometry "$id")

# Alt+Space, then D steps to Display Path and Enter chooses it.
send_keys "$id" alt+space
menu=$(wait_popup "$id")
keep_screenshot system-menu
send_keys "$id" d Return
wait_gone "$menu"
wait_until grep -q '^DisplayPath=yes' "$WININI" || fail "Display Path was not stored: $(cat "$WININI")"
# D twice reaches Display Suffix.
send_keys "$id" alt+space
menu=$(wait_popup "$id")
send_keys "$id" d d Return
wait_gone "$menu"
wait_until grep -q '^DisplaySuffix=yes' "$WININI" || fail "Display Suffix was not stored: $(cat "$WININI")"
# The suffixes make the buttons, and so the window, wider; it stays centred.
grown() {
  read -r x1 y1 w1 h1 < <(window_geometry "$id")
  ((w1 > w0))
}
wait_until grown || fail "the window did not grow with the longer labels: $w0 then $w1"
((x1 == (800 - w1) / 2)) || fail "the window is not centred after the toggle: x $x1, width $w1"

# Close ends the run with 0; a new run starts with the stored options.
send_keys "$id" alt+space
wait_popup "$id" >/dev/null
send_keys "$id" c
expect_exit "$pid" 0 "Close"

start_openbox
forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
read -r x3 y3 w3 h3 < <(window_geometry "$id")
((w3 == w1)) || fail "a new run did not start with the stored options: width $w3, not $w1"

# Minimize from the menu, where a window manager can restore it (openbox,
# started before this run; Alt+Space is its key there, F10 is ours), and
# restore it by activating it: the window comes back centred, also after
# being moved away.
xdotool windowmove "$id" 10 10
send_keys "$id" F10
wait_popup "$id" >/dev/null
send_keys "$id" n
unmapped() { xwininfo -id "$id" | grep -q IsUnMapped; }
wait_until unmapped || fail "Minimize left the window on screen"
xdotool windowactivate "$id"
centred() {
  read -r x2 y2 w2 h2 < <(window_geometry "$id")
  ((x2 == (800 - w2) / 2 && y2 == (600 - h2) / 2))
}
wait_until centred || fail "restored at $x2 $y2, not centred"
send_keys "$id" Escape
expect_exit "$pid" 0 "Escape"
echo "system menu: ok"
