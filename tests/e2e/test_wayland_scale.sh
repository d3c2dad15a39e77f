#!/usr/bin/env bash
# The chooser under a headless sway on outputs of scale 2 and 1.5, and of
# two scales at once: about the same size on the compositor's scale as at
# scale 1, drawn with the output's own pixels, pixel for pixel.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
use_profile '[forkopen]\nDisplayPath=no\nDOC=alpha beta\n'

# chooser: starts forkopen for LETTER.DOC; sets pid, and x y w h from the compositor.
chooser() {
  forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
  pid=$!
  read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
}

# The size at scale 1, to compare with.
chooser
w1=$w
wl_keys -k Escape
ended "$pid"

# On an output of scale 2 the DPI is 192: the window has about the same
# size on the compositor's scale as at scale 1, drawn with twice the pixels.
swaymsg output HEADLESS-1 scale 2 >/dev/null
chooser
((w * 10 > w1 * 9 && w * 10 < w1 * 11)) || fail "at scale 2 the chooser is $w wide, at scale 1 $w1"
wait_pixel $(((x + w / 2) * 2)) $(((y + 3) * 2)) 000080
keep_screenshot wayland-scale2
wl_keys -k Escape
ended "$pid"

# An output of scale 1.5 says 2 in wl_output; its mode against its logical
# size tells the fraction, so the DPI is 144 and the picture reaches the
# screen pixel for pixel.  The focus rectangle's dotted line shows it: one
# pixel on, one off along the row, where a picture drawn at 192 DPI and
# shrunk to 1.5 would have its dots two on, one off.
longest_alternation() {  # PNG: the longest run, in any row, of two colours taking turns
  convert "$1" -depth 8 txt:- | awk 'NR > 1 {
      split($1, at, "[,:]"); c = $3
      if (at[2] != row) { row = at[2]; run = 0; p1 = p2 = "" }
      run = (c == p2 && c != p1) ? run + 1 : 0
      if (run > best) best = run
      p2 = p1; p1 = c
    } END { print best + 0 }'
}
swaymsg output HEADLESS-1 scale 1.5 >/dev/null
chooser
((w * 10 > w1 * 9 && w * 10 < w1 * 11)) || fail "at scale 1.5 the chooser is $w wide, at scale 1 $w1"
wait_pixel $((x * 3 / 2 + w * 3 / 4)) $(((y + 3) * 3 / 2)) 000080
convert "$E2E_TMP/last.png" -crop "$((w * 3 / 2))x$((h * 3 / 2))+$((x * 3 / 2))+$((y * 3 / 2))" +repage \
  "$E2E_TMP/chooser1.5.png"
dots=$(longest_alternation "$E2E_TMP/chooser1.5.png")
((dots >= 16)) || fail "at scale 1.5 no dotted line is drawn pixel for pixel (the longest run is $dots)"
wl_keys -k Escape
ended "$pid"

# Two outputs, of scale 1 and 2: the chooser is drawn for the greater, so
# it is sharp on whichever it opens, here the second (focused) one, where
# the dots again take turns pixel by pixel.
swaymsg output HEADLESS-1 scale 1 >/dev/null
swaymsg create_output >/dev/null
swaymsg output HEADLESS-2 resolution 800x600 scale 2 >/dev/null
swaymsg focus output HEADLESS-2 >/dev/null
read -r ox oy < <(swaymsg -t get_outputs | jq -r '.[] | select(.name == "HEADLESS-2") | "\(.rect.x) \(.rect.y)"')
chooser
((x >= ox)) || fail "the chooser did not open on the focused output: $x $y, the output at $ox $oy"
# sharp: the chooser's picture on the second output has a dotted line pixel for pixel.
sharp() {
  grim -o HEADLESS-2 "$E2E_TMP/second.png"
  convert "$E2E_TMP/second.png" -crop "$((w * 2))x$((h * 2))+$(((x - ox) * 2))+$(((y - oy) * 2))" +repage \
    "$E2E_TMP/chooser-second.png"
  dots=$(longest_alternation "$E2E_TMP/chooser-second.png")
  ((dots >= 16))
}
wait_until -t 2 sharp || fail "on the output of scale 2 no dotted line is drawn pixel for pixel (the longest run is $dots)"
wl_keys -k Escape
ended "$pid"
echo "wayland scale: ok"
