#!/usr/bin/env bash
# The Associate dialog from the keyboard: Add a suffix with two programs,
# open a file of that suffix, Change it, Delete it; WIN.INI holds each step.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" beta
use_profile '; my settings\n[forkopen]\nDisplayPath=no\n'

# edit SUFFIX PROGRAMS KEY: opens the dialog from the intro screen's system
# menu, types both fields, presses the button with Alt+KEY, and ends with OK.
edit() {
  forkopen &
  local pid=$! id dialog
  id=$(wait_window forkopen)
  dialog=$(open_associate "$id")
  # The suffix field has the focus; Tab moves on to the programs.
  xdotool type --delay 20 "$1"
  send_keys "$dialog" Tab
  xdotool type --delay 20 "$2"
  send_keys "$dialog" "alt+$3"
  screenshot "$E2E_TMP/dialog-$3.png"
  send_keys "$dialog" alt+o
  wait_gone "$dialog"
  send_keys "$id" alt+F4
  local rc=0
  wait_exit "$pid" || rc=$?
  [[ $rc == 0 ]] || fail "forkopen ended with $rc"
}

edit abc "alpha beta" a
wait_profile "ABC=forkopen.exe ^.ABC"
wait_profile "ABC=alpha beta"
grep -qxF "; my settings" "$WININI" || fail "the comment line was lost"

# The new association offers its buttons.
forkopen "$E2E_TMP/X.ABC" &
pid=$!
id=$(wait_window "forkopen -- X.ABC")
send_keys "$id" b
wait_file "$E2E_TMP/beta.args" || fail "beta was not started"
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc"

edit abc "alpha beta gamma" c
wait_profile "ABC=alpha beta gamma"

edit abc "" d
wait_profile "ABC="
[[ $(grep -c '^ABC=$' "$WININI") == 2 ]] || fail "Delete did not empty both values: $(cat "$WININI")"
echo "associate: ok"
