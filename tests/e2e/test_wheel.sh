#!/usr/bin/env bash
# The mouse wheel (buttons 4 and 5) over the help window and over the
# Associate dialog's list scrolls what shows there; over the dialog beside
# the list it scrolls nothing; clicks still work once the first notch has
# switched the pointer over to XInput2.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
profile='[forkopen]\n'
for s in AA BB CC DD EE FF GG HH II JJ KK LL MM NN OO PP QQ RR SS TT; do
  profile+="$s=NOTEPAD.EXE WRITE.EXE\n"
done
use_profile "$profile"

# differs BEFORE NAME X Y W H: the picture of that part of the screen (in
# $E2E_TMP/NAME.png) is not the one whose checksum is BEFORE.
differs() {
  local before=$1 name=$2
  shift 2
  [[ $(region_picture "$E2E_TMP/$name.png" "$@") != "$before" ]]
}

# changes BEFORE NAME X Y W H: waits until that part differs from BEFORE;
# fails if it does not within two seconds.
changes() {
  wait_until -t 2 differs "$@" || fail "the wheel changed nothing in $2"
}

# settled NAME X Y W H: the checksum once two pictures in a row agree.
settled() {
  local name=$1
  shift
  settled_picture "$E2E_TMP/$name.png" "$@"
}

forkopen &
pid=$!
id=$(wait_window forkopen)

# Help: one notch down over its text, then one back up.
help=$(open_help "$id" F10)
read -r x y w h < <(window_geometry "$help")
top=$(settled help-top "$x" "$y" "$w" "$h")
# (Not the screen's centre, where the pointer starts: --sync would wait
# for a motion that never comes.)
xdotool mousemove --sync $((x + w / 2)) $((y + h / 3)) click 5
changes "$top" help-down "$x" "$y" "$w" "$h"
down=$(settled help-down "$x" "$y" "$w" "$h")
xdotool click 4
changes "$down" help-up "$x" "$y" "$w" "$h"
[[ $(settled help-up "$x" "$y" "$w" "$h") == "$top" ]] || fail "a notch up did not undo a notch down"
send_keys "$help" Escape
wait_gone "$help"

# The Associate dialog.  Its list lies in the lower left of it: the part
# from 3 to 70 % of its width and 45 to 84 % of its height is inside the
# list, away from the fields' blinking caret.
dialog=$(open_associate "$id" F10)
read -r x y w h < <(window_geometry "$dialog")
list=("$((x + w * 3 / 100))" "$((y + h * 45 / 100))" "$((w * 67 / 100))" "$((h * 39 / 100))")
first=$(settled list-first "${list[@]}")
# Beside the list, over the dialog itself: nothing moves.  Then the list.
xdotool mousemove --sync $((x + w - 4)) $((y + h / 2)) click 5
xdotool mousemove --sync $((x + w * 35 / 100)) $((y + h * 60 / 100)) click 5
changes "$first" list-down "${list[@]}"
down=$(settled list-down "${list[@]}")
# Had the notch beside the list scrolled it, one notch back up would not
# bring the first picture again.
xdotool click 4
changes "$down" list-up "${list[@]}"
[[ $(settled list-up "${list[@]}") == "$first" ]] || fail "the wheel beside the list scrolled it"
# Since the first notch the pointer comes through XInput2: a click on OK,
# at the dialog's foot, still ends the dialog.
click_at $((x + w / 2)) $((y + h * 93 / 100))
wait_gone "$dialog"
send_keys "$id" alt+F4
expect_exit "$pid" 0
echo "wheel: ok"
