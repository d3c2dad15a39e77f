#!/usr/bin/env bash
# Help from the system menu, scrolled by keys and closed by Escape, beside
# a main window that goes on working; the About box opened and closed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
export PATH="$FORKOPEN_BUILD:$PATH"
export WININI="$E2E_TMP/win.ini"
: >"$WININI"

forkopen &
pid=$!
id=$(wait_window forkopen)
send_keys "$id" alt+space
sleep 0.2
send_keys "$id" h
help=$(wait_window "forkopen -- Help")
read -r x y w h < <(window_geometry "$help")
[[ "$x $y $w $h" == "100 150 600 300" ]] || fail "help window at $x $y ${w}x$h"
sleep 0.2
screenshot "$E2E_TMP/help-top.png"
send_keys "$help" Next Next Down
sleep 0.3
screenshot "$E2E_TMP/help-scrolled.png"
# Scrolling changed what the window shows.
a=$(convert "$E2E_TMP/help-top.png" -crop "${w}x${h}+$x+$y" +repage -format '%#' info:)
b=$(convert "$E2E_TMP/help-scrolled.png" -crop "${w}x${h}+$x+$y" +repage -format '%#' info:)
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
sleep 0.2
send_keys "$id" b
sleep 0.5
screenshot "$E2E_TMP/about.png"
about=$(xdotool search --onlyvisible --class forkopen 2>/dev/null | grep -vx "$id" | head -n 1 || true)
[[ -n "$about" ]] || fail "no About box came up"
send_keys "$about" Return
sleep 0.3
xdotool search --onlyvisible --class forkopen | grep -qx "$about" && fail "Enter did not close the About box"
send_keys "$id" alt+F4
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc"
echo "help and about: ok"
