#!/usr/bin/env bash
# What Orca says of the chooser: Orca itself, under Xvfb on a private
# session bus, with its speech taken from its debug output.  Its settings,
# in the test's home, turn speech and braille off: Orca still writes each
# utterance to its debug output, and neither a speech server without a
# sound device nor a braille display that is not there can hold it up.
# It prints each utterance.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
command -v orca >/dev/null && command -v script >/dev/null && command -v flock >/dev/null &&
  command -v dbus-daemon >/dev/null || { echo "SKIP: no orca, script, flock or dbus"; exit 77; }
FORKOPEN_BUILD=${FORKOPEN_BUILD:-$PWD/build}
export XDG_CACHE_HOME="$HOME/.cache"
start_session_bus
unset FORKOPEN_ACCESSIBILITY
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
log=$E2E_TMP/orca.debug
mkdir -p "$XDG_DATA_HOME/orca"
off='"enableSpeech": false, "enableBraille": false'
cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<EOF
{"general": {$off}, "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}, $off}}}
EOF
utterances() { grep 'SPEECH OUTPUT' "$log" | sed "s/.*SPEECH OUTPUT: '\([^']*\)'.*/\1/"; }
heard=0
# said TEXT...: waits until Orca's next utterances, after those already
# taken, hold each TEXT in order, and takes them.
_orca_said() { utterances | tail -n +$((heard + 1)) | grep -n -m1 -xF "$1" | cut -d: -f1 | grep .; }
said() {
  local want got
  for want in "$@"; do
    got=$(wait_until -t 30 _orca_said "$want") ||
      fail "Orca did not say \"$want\"; it said: $(utterances | tail -n +$((heard + 1)) | tr '\n' '|')"
    heard=$((heard + got))
  done
}
# Orca runs once for a user on the whole machine: a second one will not
# start, and --replace would kill the first.  Runs of this test take turns.
exec 9>"${TMPDIR:-/tmp}/forkopen-orca.lock"
flock -w 100 9 || fail "another run of Orca held the machine's turn for 100 s"
no_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
# One that is not a run of this test (the user's own) is left alone.
wait_until -t 30 no_orca || {
  echo "SKIP: an Orca of this user is running (pid $(pgrep -u "$(id -u)" -x orca | tr '\n' ' '))"
  exit 77
}
# Orca's debug file is written through a buffer, which an ordinary file
# keeps until it is full: on a terminal each line goes out at once, so Orca
# runs on one that script(1) records.  Orca listens once its registry runs;
# starting on, it turns the session's screen reader status on, which the
# chooser asks after its first paint.
script -qfec "orca --debug-file=/dev/tty" "$log" >"$E2E_TMP/orca.out" 2>&1 &
wait_until -t 30 grep -qs "ORCA: Starting registry" "$log" || fail "Orca did not start: $(tail -5 "$log")"
forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
# The menu comes up.
said "forkopen -- LETTER.DOC frame." "NOTEPAD push button."
# Down and Tab move on; the system menu opens on its first item.
send_keys "$id" Down
said "WRITE push button."
send_keys "$id" Tab
said "NOTEPAD push button."
send_keys "$id" alt+space
said "Restore grayed."
send_keys "$id" Down
said "Move."
send_keys "$id" Escape
utterances
kill "$pid"
wait "$pid" 2>/dev/null || true
