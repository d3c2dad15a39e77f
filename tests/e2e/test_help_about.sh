#!/usr/bin/env bash
# Help from the system menu, scrolled by keys and closed by Escape, beside
# a main window that goes on working; the About box opened and closed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
use_profile

forkopen &
pid=$!
id=$(wait_window forkopen)
help=$(open_help "$id")
read -r x y w h < <(window_geometry "$help")
[[ "$x $y $w $h" == "100 150 600 300" ]] || fail "help window at $x $y ${w}x$h"
# What it shows before and after scrolling: the first paint settled, then
# the scroll shown.
a=$(settled_picture "$E2E_TMP/help.png" "$x" "$y" "$w" "$h")
scrolled() { [[ $(region_picture "$E2E_TMP/help.png" "$x" "$y" "$w" "$h") != "$a" ]]; }
send_keys "$help" Next Next Down
wait_until -t 2 scrolled || fail "the help window did not scroll"
send_keys "$help" Escape
help_closed() { ! xdotool search --name "^forkopen -- Help\$" >/dev/null 2>&1; }
wait_until help_closed || fail "Escape did not close the help window"
kill -0 "$pid" || fail "closing help ended the program"

# The About box: opened from the menu, closed by Enter.
send_keys "$id" alt+space
menu=$(wait_popup "$id")
send_keys "$id" b
wait_gone "$menu"
about=$(wait_popup "$id")
keep_screenshot about
send_keys "$about" Return
wait_gone "$about"
send_keys "$id" alt+F4
expect_exit "$pid" 0
echo "help and about: ok"
