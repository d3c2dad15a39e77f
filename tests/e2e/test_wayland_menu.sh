#!/usr/bin/env bash
# The system menu under a headless sway: opened by Alt+Space as a popup
# placed exactly below the caption, its D and Enter storing Display Path;
# opened by a click on its box and closed by Escape, the chooser keeping
# the keyboard; the caption's drag the compositor's move; a double click
# on the box closing the window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
make_recorder "$E2E_TMP" alpha
make_recorder "$E2E_TMP" beta
use_profile '[forkopen]\nDisplayPath=no\nDOC=alpha beta\n'
white=ffffff

# By Alt+Space: a popup below the caption, wider and taller than the
# chooser, so a point beside and below the window is the menu's white.
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
wait_pixel $((x + w / 2)) $((y + 5)) 000080
mx=$((x + w - 2)) my=$((y + h + 50))
desk=$(pixel "$E2E_TMP/last.png" $mx $my)
[[ $desk != "$white" ]] || fail "the desktop is white where the menu is to be checked"
wl_keys -M alt -k space -m alt
wait_pixel $mx $my $white
keep_screenshot wayland-menu-by-keys
# Its left edge is the window's: placed exactly, not by the compositor.
[[ $(pixel "$E2E_TMP/last.png" $((x + 3)) $((y + h + 50))) == "$white" ]] || fail "the menu is not at the window's left edge"
wl_keys -k d -k Return
wait_pixel $mx $my "$desk"
wait_profile "DisplayPath=yes"

# By a click on its box; Escape closes it, and the chooser has the
# keyboard again: Escape ends it, after the drag.
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
mx=$((x + w - 2)) my=$((y + h + 50))
wl_click $((x + 8)) $((y + 8))
wait_pixel $mx $my $white
keep_screenshot wayland-menu-by-click
wl_keys -k Escape
wait_pixel $mx $my "$desk"

# The caption's drag is the compositor's move: the window follows the pointer.
wl_drag "forkopen -- LETTER.DOC" $((x + w / 2)) $((y + 5)) -200 -100 >"$E2E_TMP/drag"
read -r x y <"$E2E_TMP/drag"
dragged() {
  read -r x3 y3 _ _ < <(toplevel_rect "forkopen -- LETTER.DOC")
  ((x3 == x - 200 && y3 == y - 100))
}
wait_until -t 5 dragged || fail "the drag left the chooser at $x3 $y3, from $x $y"
wl_keys -k Escape
ended "$pid"

# A double click on the system menu box closes the window: the second
# click, once the menu is up, reaches the window under the menu's grab.
# Two clicks are a double click within half a second of the menu's
# opening; a loaded machine can take longer over the screenshots between
# them, and such a try, whose second click only closed the menu, is made
# again.  Clicks that came in time must have closed the window.
forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
wait_pixel $((x + w / 2)) $((y + 5)) 000080
desk=$(pixel "$E2E_TMP/last.png" $((x + w - 2)) $((y + h + 50)))
for try in 1 2 3; do
  started=$(date +%s%3N)
  wl_click $((x + 8)) $((y + 8))
  wait_pixel $((x + w - 2)) $((y + h + 50)) $white 2
  wl_click $((x + 8)) $((y + 8))
  (($(date +%s%3N) - started < 450)) && break
  wait_until -t 1 _e2e_ended "$pid" && break
  ((try < 3)) || fail "three tries could not click twice within 450 ms"
  wait_pixel $((x + w - 2)) $((y + h + 50)) "$desk"
done
ended "$pid"
[[ ! -e "$E2E_TMP/alpha.args" && ! -e "$E2E_TMP/beta.args" ]] || fail "the double click started a program"
echo "wayland menu: ok"
