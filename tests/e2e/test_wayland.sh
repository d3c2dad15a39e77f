#!/usr/bin/env bash
# The native Wayland backend under a headless sway, driven from outside:
# the typical run (a letter starts the program with the file; Escape
# starts none), the system menu opened by keys and by a click, the drag
# by the caption, the
# Associate dialog's Add with typing (a held key repeating, a dead key) and
# a paste from another client (and a copy back), help scrolled by the
# wheel, and outputs of scale 2 and 1.5, and of two scales at once.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
make_recorder "$E2E_TMP" alpha
make_recorder "$E2E_TMP" beta
use_profile '; my settings\n[forkopen]\nDisplayPath=no\nDOC=alpha beta\n'
white=ffffff

# ended PID: waits for forkopen and checks that it ended with 0.
ended() {
  local rc=0
  wait_exit "$1" || rc=$?
  [[ $rc == 0 ]] || fail "forkopen ended with $rc: $(cat "$E2E_TMP/forkopen.log")"
}

# On Wayland of its own accord, and with no X server to fall back on.
# The launcher's activation token is the chooser's alone: beta, started
# from it, gets none.
cat >>"$E2E_TMP/bin/beta" <<EOF
echo "token \${XDG_ACTIVATION_TOKEN-none} \${DESKTOP_STARTUP_ID-none}" >"$E2E_TMP/beta.env"
EOF
XDG_ACTIVATION_TOKEN=from-the-launcher forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
# The compositor floats it at its own size, in the middle of the output.
((x == (800 - w) / 2 && y == (600 - h) / 2)) || fail "the chooser is not floated in the middle: $x $y $w $h"
wait_pixel $((x + w / 2)) $((y + 5)) 000080  # the active caption
wl_screenshot "$E2E_TMP/chooser.png"
wl_keys b
ended "$pid"
wait_file "$E2E_TMP/beta.args" || fail "beta was not started"
[[ $(cat "$E2E_TMP/beta.args") == $'D:\\DOCS\\LETTER.DOC\n--end--' ]] ||
  fail "beta got [$(cat "$E2E_TMP/beta.args")]"
wait_file "$E2E_TMP/beta.env" && [[ $(cat "$E2E_TMP/beta.env") == "token none none" ]] || fail "beta was handed $(cat "$E2E_TMP/beta.env")"
rm -f "$E2E_TMP"/*.args

forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel "forkopen -- LETTER.DOC" >/dev/null
wl_keys -k Escape
ended "$pid"
[[ ! -e "$E2E_TMP/alpha.args" && ! -e "$E2E_TMP/beta.args" ]] || fail "Escape started a program"

# The system menu, by Alt+Space: a popup below the caption, wider and
# taller than the chooser, so a point beside and below the window is the
# menu's white.  D and Enter choose Display Path, which is stored.
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
wait_pixel $((x + w / 2)) $((y + 5)) 000080
mx=$((x + w - 2)) my=$((y + h + 50))
desk=$(pixel "$E2E_TMP/last.png" $mx $my)
[[ $desk != "$white" ]] || fail "the desktop is white where the menu is to be checked"
wl_keys -M alt -k space -m alt
wait_pixel $mx $my $white
cp "$E2E_TMP/last.png" "$E2E_TMP/menu-by-keys.png"
# Its left edge is the window's: placed exactly, not by the compositor.
[[ $(pixel "$E2E_TMP/last.png" $((x + 3)) $((y + h + 50))) == "$white" ]] || fail "the menu is not at the window's left edge"
wl_keys -k d -k Return
wait_pixel $mx $my "$desk"
wait_profile "DisplayPath=yes"

# The system menu by a click on its box; Escape closes it, and the
# chooser has the keyboard again: Escape ends it.
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
mx=$((x + w - 2)) my=$((y + h + 50))
wl_click $((x + 8)) $((y + 8))
wait_pixel $mx $my $white
cp "$E2E_TMP/last.png" "$E2E_TMP/menu-by-click.png"
wl_keys -k Escape
wait_pixel $mx $my "$desk"

# The caption's drag is the compositor's move: the window follows the pointer.
wl_drag "forkopen -- LETTER.DOC" $((x + w / 2)) $((y + 5)) -200 -100 >"$E2E_TMP/drag"
read -r x y <"$E2E_TMP/drag"
for ((i = 0; i < 50; i++)); do
  read -r x3 y3 w3 h3 < <(toplevel_rect "forkopen -- LETTER.DOC")
  ((x3 == x - 200 && y3 == y - 100)) && break
  sleep 0.1
done
((x3 == x - 200 && y3 == y - 100)) || fail "the drag left the chooser at $x3 $y3, from $x $y"
wl_keys -k Escape
ended "$pid"

# A double click on the system menu box closes the window: the second
# click, once the menu is up, reaches the window under the menu's grab.
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
wait_pixel $((x + w / 2)) $((y + 5)) 000080
wl_click $((x + 8)) $((y + 8))
wait_pixel $((x + w - 2)) $((y + h + 50)) $white 400
wl_click $((x + 8)) $((y + 8))
ended "$pid"
[[ ! -e "$E2E_TMP/alpha.args" && ! -e "$E2E_TMP/beta.args" ]] || fail "the double click started a program"

# The Associate dialog from the intro window's system menu: the suffix
# typed, the programs typed in part and the rest pasted from another
# client's clipboard, then Add and OK.
forkopen 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel forkopen >/dev/null
wl_keys -M alt -k space -m alt
sleep 0.2
wl_keys a
read -r dx dy dw dh < <(wait_toplevel Associate)
wait_pixel $((dx + dw / 2)) $((dy + 5)) 000080
# The suffix field has the focus; Tab moves on to the programs.
wl_keys abc -k Tab
# A key held down repeats at the compositor's rate (25 a second after
# 600 ms, sway's default): held for 1.2 s, x comes some ten times.
wtype -P x -s 1200 -p x
wl_keys -M shift -k Home -m shift -M ctrl -k c -m ctrl
for ((i = 0; i < 50; i++)); do
  [[ $(wl-paste -n 2>/dev/null) =~ ^xxxxx+$ ]] && break
  sleep 0.1
done
[[ $(wl-paste -n 2>/dev/null) =~ ^xxxxx+$ ]] || fail "a held x typed [$(wl-paste -n 2>&1)]"
wl_keys -k BackSpace
# A dead key composes with the next: the accent and e type one é.
wl_keys 'alpha ' -k dead_acute -k e
printf ' beta' | wl-copy 2>/dev/null
for ((i = 0; i < 50; i++)); do
  [[ $(wl-paste -n 2>/dev/null) == " beta" ]] && break
  sleep 0.1
done
wl_keys -M ctrl -k v -m ctrl
sleep 0.3
wl_screenshot "$E2E_TMP/associate.png"
# And the other way: the field's text, selected and copied, is what
# another client pastes.
wl_keys -M shift -k Home -m shift -M ctrl -k c -m ctrl
for ((i = 0; i < 50; i++)); do
  [[ $(wl-paste -n 2>/dev/null) == "alpha é beta" ]] && break
  sleep 0.1
done
[[ $(wl-paste -n 2>/dev/null) == "alpha é beta" ]] || fail "the copied text is [$(wl-paste -n 2>&1)]"
wl_keys -k End
wl_keys -M alt -k a -m alt
wl_keys -M alt -k o -m alt
wait_no_toplevel Associate
wait_profile "ABC=forkopen.exe ^.ABC"
wait_profile "ABC=alpha é beta"
grep -qxF "; my settings" "$WININI" || fail "the comment line was lost"
wl_keys -M alt -k F4 -m alt
ended "$pid"

# Help, scrolled by the wheel: a notch down over its text moves it, a
# notch up brings back the same picture.
forkopen 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel forkopen >/dev/null
wl_keys -k F10
sleep 0.2
wl_keys h
read -r hx hy hw hh < <(wait_toplevel "forkopen -- Help")
# The pointer goes over the text first: the picture before has it too.
swaymsg seat - cursor set $((hx + hw / 2)) $((hy + hh / 3)) >/dev/null
wait_pixel $((hx + hw / 2)) $((hy + 5)) 000080
sleep 0.2
wl_screenshot "$E2E_TMP/help-top.png"
top=$(convert "$E2E_TMP/help-top.png" -crop "${hw}x${hh}+$hx+$hy" +repage -format '%#' info:)
swaymsg seat - cursor press button5 >/dev/null
for ((i = 0; i < 40; i++)); do
  wl_screenshot "$E2E_TMP/help-down.png"
  down=$(convert "$E2E_TMP/help-down.png" -crop "${hw}x${hh}+$hx+$hy" +repage -format '%#' info:)
  [[ $down != "$top" ]] && break
  sleep 0.05
done
[[ $down != "$top" ]] || fail "a notch down changed nothing in the help window"
swaymsg seat - cursor press button4 >/dev/null
for ((i = 0; i < 40; i++)); do
  wl_screenshot "$E2E_TMP/help-up.png"
  up=$(convert "$E2E_TMP/help-up.png" -crop "${hw}x${hh}+$hx+$hy" +repage -format '%#' info:)
  [[ $up == "$top" ]] && break
  sleep 0.05
done
[[ $up == "$top" ]] || fail "a notch up did not bring back the top of the help"
wl_keys -k Escape
wait_no_toplevel "forkopen -- Help"
wl_keys -M alt -k F4 -m alt
ended "$pid"

# On an output of scale 2 the DPI is 192: the window has about the same
# size on the compositor's scale as at scale 1, drawn with twice the pixels.
swaymsg output HEADLESS-1 scale 2 >/dev/null
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x2 y2 w2 h2 < <(wait_toplevel "forkopen -- LETTER.DOC")
((w2 * 10 > w * 9 && w2 * 10 < w * 11)) || fail "at scale 2 the chooser is $w2 wide, at scale 1 $w"
wait_pixel $(((x2 + w2 / 2) * 2)) $(((y2 + 3) * 2)) 000080
cp "$E2E_TMP/last.png" "$E2E_TMP/scale2.png"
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
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x3 y3 w3 h3 < <(wait_toplevel "forkopen -- LETTER.DOC")
((w3 * 10 > w * 9 && w3 * 10 < w * 11)) || fail "at scale 1.5 the chooser is $w3 wide, at scale 1 $w"
wait_pixel $((x3 * 3 / 2 + w3 * 3 / 4)) $(((y3 + 3) * 3 / 2)) 000080
cp "$E2E_TMP/last.png" "$E2E_TMP/scale1.5.png"
convert "$E2E_TMP/last.png" -crop "$((w3 * 3 / 2))x$((h3 * 3 / 2))+$((x3 * 3 / 2))+$((y3 * 3 / 2))" +repage \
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
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x4 y4 w4 h4 < <(wait_toplevel "forkopen -- LETTER.DOC")
((x4 >= ox)) || fail "the chooser did not open on the focused output: $x4 $y4, the output at $ox $oy"
for ((i = 0; i < 20; i++)); do
  grim -o HEADLESS-2 "$E2E_TMP/second.png"
  convert "$E2E_TMP/second.png" -crop "$((w4 * 2))x$((h4 * 2))+$(((x4 - ox) * 2))+$(((y4 - oy) * 2))" +repage \
    "$E2E_TMP/chooser-second.png"
  dots=$(longest_alternation "$E2E_TMP/chooser-second.png")
  ((dots >= 16)) && break
  sleep 0.05
done
((dots >= 16)) || fail "on the output of scale 2 no dotted line is drawn pixel for pixel (the longest run is $dots)"
wl_keys -k Escape
ended "$pid"

# Kept for a person to look at when FORKOPEN_E2E_SHOTS names a folder.
[[ -n ${FORKOPEN_E2E_SHOTS:-} ]] && cp "$E2E_TMP"/*.png "$FORKOPEN_E2E_SHOTS/"
echo "wayland: ok"
