#!/usr/bin/env bash
# Help under a headless sway, scrolled by the wheel: a notch down over its
# text moves it, a notch up brings back the same picture.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
use_profile '[forkopen]\nDisplayPath=no\n'

forkopen 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel forkopen >/dev/null
before=$(screen_sum)
wl_keys -k F10
wait_screen_change "$before" "F10"
wl_keys h
read -r hx hy hw hh < <(wait_toplevel "forkopen -- Help")
# The pointer goes over the text first: the picture before has it too.
swaymsg seat - cursor set $((hx + hw / 2)) $((hy + hh / 3)) >/dev/null
wait_pixel $((hx + hw / 2)) $((hy + 5)) 000080
help=("$hx" "$hy" "$hw" "$hh")
top=$(settled_picture "$E2E_TMP/help-top.png" "${help[@]}")
# is_picture NAME SUM: the help window's picture (in $E2E_TMP/NAME.png) has the checksum SUM.
is_picture() { [[ $(region_picture "$E2E_TMP/$1.png" "${help[@]}") == "$2" ]]; }
scrolled_from() { ! is_picture help-down "$1"; }
swaymsg seat - cursor press button5 >/dev/null
wait_until -t 2 scrolled_from "$top" || fail "a notch down changed nothing in the help window"
swaymsg seat - cursor press button4 >/dev/null
wait_until -t 2 is_picture help-up "$top" || fail "a notch up did not bring back the top of the help"
wl_keys -k Escape
wait_no_toplevel "forkopen -- Help"
wl_keys -M alt -k F4 -m alt
ended "$pid"
echo "wayland wheel: ok"
