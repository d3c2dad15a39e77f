#!/usr/bin/env bash
# One X screen of 2560 x 1024 split by RandR into two monitors side by
# side, the pointer on the right one: the button menu, its system menu,
# help and the Associate dialog all lie inside that monitor, centred as on
# a screen of its own; none straddles the seam.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 2560x1024
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
# The harness keeps Xvfb from resetting, which would forget these.
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1280/338x1024/270+1280+0 none >/dev/null
[[ $(xrandr --listmonitors | head -n 1) == "Monitors: 2" ]] || fail "no two monitors: $(xrandr --listmonitors)"
xdotool mousemove 1900 500

# inside ID WHAT: the window lies inside the right monitor.
inside() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  ((x >= 1280 && y >= 0 && x + w <= 2560 && y + h <= 1024)) || fail "$2 at $x $y ${w}x$h"
  echo "$x $y $w $h"
}

forkopen 'LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
read -r x y w h < <(inside "$id" "the button menu")
# Centred on the monitor, as the program centres on its screen.
((x == 1280 + (1280 - w) / 2 && y == (1024 - h) / 2)) || fail "the button menu is not centred: $x $y ${w}x$h"

send_keys "$id" alt+space
menu=$(wait_popup "$id")
inside "$menu" "the system menu" >/dev/null
send_keys "$id" h
help=$(wait_window "forkopen -- Help")
inside "$help" "the help window" >/dev/null
send_keys "$help" Escape
wait_gone "$help"

send_keys "$id" alt+space
menu=$(wait_popup "$id")
send_keys "$id" a
wait_gone "$menu"
dialog=$(wait_window "Associate")
inside "$dialog" "the Associate dialog" >/dev/null
send_keys "$dialog" Escape
wait_gone "$dialog"
send_keys "$id" Escape
expect_exit "$pid" 0
echo "monitors: ok"
