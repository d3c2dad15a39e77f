#!/usr/bin/env bash
# The Associate dialog from the keyboard: Add a suffix with two programs,
# open a file of that suffix, Change it, Delete it; WIN.INI holds each step.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" beta
make_programs alpha gamma
use_profile '; my settings\n[forkopen]\nDisplayPath=no\n'

edit_association abc "alpha beta" a
wait_profile "ABC=forkopen.exe ^.ABC"
wait_profile "ABC=alpha beta"
grep -qxF "; my settings" "$WININI" || fail "the comment line was lost"

# The new association offers its buttons.
forkopen "$E2E_TMP/X.ABC" &
pid=$!
id=$(wait_window "forkopen -- X.ABC")
send_keys "$id" b
wait_file "$E2E_TMP/beta.args" || fail "beta was not started"
expect_exit "$pid" 0

edit_association abc "alpha beta gamma" c
wait_profile "ABC=alpha beta gamma"

edit_association abc "" d
wait_profile "ABC="
[[ $(grep -c '^ABC=$' "$WININI") == 2 ]] || fail "Delete did not empty both values: $(cat "$WININI")"
# In the dialog's fields a dead key composes with the next key, and the
# compose key with the two after it: each types one é.  The two are given
# keys of their own before the program starts, as a layout has them, so
# that no remapping while it runs can race the keys.
make_programs é
free=($(xmodmap -pke | awk 'NF == 3 { print $2 }' | tail -n 2))
xmodmap -e "keycode ${free[0]} = dead_acute" -e "keycode ${free[1]} = Multi_key"
forkopen &
pid=$!
id=$(wait_window forkopen)
dialog=$(open_associate "$id")
xdotool type --delay 20 xyz
send_keys "$dialog" Tab
xdotool type --delay 20 'alpha '
send_keys "$dialog" dead_acute e space Multi_key apostrophe e alt+a alt+o
wait_gone "$dialog"
send_keys "$id" alt+F4
expect_exit "$pid" 0
wait_profile "XYZ=alpha é é"
echo "associate: ok"
