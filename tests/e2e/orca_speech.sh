#!/usr/bin/env bash
# What Orca says of the chooser: Orca itself, under Xvfb on a private
# session bus, with its speech taken from its debug output (no speech
# server is needed).  Not part of the suite, since Orca is a large package
# the build does not need: `apt-get install orca`, then run it from the
# build tree's root as tests/e2e/orca_speech.sh; it prints each utterance.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v orca >/dev/null || { echo "orca is not installed" >&2; exit 77; }
FORKOPEN_BUILD=${FORKOPEN_BUILD:-$PWD/build}
export XDG_RUNTIME_DIR="$E2E_TMP/run" XDG_CACHE_HOME="$HOME/.cache"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
dbus-daemon --session --nofork --print-address=3 --address="unix:path=$XDG_RUNTIME_DIR/bus" \
  3>"$E2E_TMP/bus.address" 2>"$E2E_TMP/dbus.log" &
wait_file "$E2E_TMP/bus.address" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
log=$E2E_TMP/orca.debug
# said TEXT: waits (30 s at most: Orca is slow to start) until Orca has said TEXT.
said() {
  wait_until -t 30 grep -q "SPEECH OUTPUT: '$1" "$log" 2>/dev/null ||
    fail "Orca did not say \"$1\"; it said: $(grep 'SPEECH OUTPUT' "$log" | sed "s/.*SPEECH OUTPUT: //")"
}
orca --replace --debug-file="$log" >"$E2E_TMP/orca.out" 2>&1 &
said "Screen reader on"
forkopen 'D:\DOCS\LETTER.DOC' &
id=$(wait_window "forkopen -- LETTER.DOC")
said "forkopen -- LETTER.DOC frame"
send_keys "$id" Down
said "WRITE push button"
grep 'SPEECH OUTPUT' "$log" | sed "s/.*SPEECH OUTPUT: '\([^']*\)'.*/\1/"
