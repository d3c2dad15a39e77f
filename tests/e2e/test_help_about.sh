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
send_keys "$id" alt+space
wait_popup "$id" >/dev/null
send_keys "$id" h
help=$(wait_window "forkopen -- Help")
read -r x y w h < <(window_geometry "$help")
[[ "$x $y $w $h" == "100 150 600 300" ]] || fail "help window at $x $y ${w}x$h"
# The picture of the help window's area of the screen, as a checksum.
picture() {
  screenshot "$E2E_TMP/shot.png"
  convert "$E2E_TMP/shot.png" -crop "${w}x${h}+$x+$y" +repage -format '%#' info:
}
# What it shows before and after scrolling: wait for the first paint to
# settle, then for the scroll to show.
a=$(picture)
for ((i = 0; i < 20; i++)); do
  sleep 0.05
  b=$(picture)
  [[ "$a" == "$b" ]] && break
  a=$b
done
send_keys "$help" Next Next Down
for ((i = 0; i < 40; i++)); do
  b=$(picture)
  [[ "$a" != "$b" ]] && break
  sleep 0.05
done
[[ "$a" != "$b" ]] || fail "the help window did not scroll"
send_keys "$help" Escape
for ((i = 0; i < 100; i++)); do
  xdotool search --name "^forkopen -- Help\$" >/dev/null 2>&1 || break
  sleep 0.05
done
! xdotool search --name "^forkopen -- Help\$" >/dev/null 2>&1 || fail "Escape did not close the help window"
kill -0 "$pid" || fail "closing help ended the program"

# The About box: opened from the menu, closed by Enter.
send_keys "$id" alt+space
menu=$(wait_popup "$id")
send_keys "$id" b
wait_gone "$menu"
about=$(wait_popup "$id")
screenshot "$E2E_TMP/about.png"
send_keys "$about" Return
wait_gone "$about"
send_keys "$id" alt+F4
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc"
echo "help and about: ok"
