#!/usr/bin/env bash
# What a screen reader finds through AT-SPI2, asked by Debian's client
# (pyatspi) on a private session bus and accessibility bus of the test's
# own: the button menu and its focus events, a press from outside that
# starts the program, the system menu, the Associate dialog with a message
# box up, the help window.  Then the gate: without assistive technology on,
# nothing reaches the bus; with the session's org.a11y.Status on, it does,
# and when it turns on with the chooser already up, the chooser follows.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
command -v dbus-daemon >/dev/null && [[ -x /usr/libexec/at-spi-bus-launcher ]] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no dbus, at-spi2-core or pyatspi"; exit 77; }
check=$(dirname "$0")/atspi_check.py

start_session_bus
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDisplayPath=yes\nDOC=NOTEPAD WRITE\n'
export FORKOPEN_ACCESSIBILITY=1

# The button menu, its focus moved by keys, and WRITE pressed from outside.
forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
/usr/bin/python3 "$check" button-menu "$id"
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc after the press"
wait_file "$E2E_TMP/write.args" || fail "the press started nothing"
[[ "$(cat "$E2E_TMP/write.args")" == $'D:\\DOCS\\LETTER.DOC\n--end--' ]] ||
  fail "write got [$(cat "$E2E_TMP/write.args")]"
[[ ! -e "$E2E_TMP/notepad.args" ]] || fail "notepad was started too"

# The system menu, then the Associate dialog and its message box.
forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
/usr/bin/python3 "$check" system-menu "$id"
wait_profile DisplaySuffix=yes
dialog=$(open_associate "$id")
said=$(/usr/bin/python3 "$check" associate "$dialog")
[[ -n "$said" ]] || fail "the message box said nothing"
kill "$pid"
wait "$pid" 2>/dev/null || true

# The help window.
forkopen &
pid=$!
id=$(wait_window forkopen)
help=$(open_help "$id")
/usr/bin/python3 "$check" help "$help" >/dev/null
kill "$pid"
wait "$pid" 2>/dev/null || true

# The gate.  Not forced, the session says whether assistive technology is
# on.  The moment of the decision is the program's questions to the
# session (seen on the bus); after them a key that starts a program ends
# it, so its whole life is in the loader's log and the bus's: with the
# session saying no, the D-Bus library is never loaded and the
# accessibility bus never asked for.  With it saying yes, both happen,
# which shows that these logs would see them.
unset FORKOPEN_ACCESSIBILITY
# Without the directories shown, a letter chooses its program.
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'
# gated YES|NO: one start, chosen by its letter once it has asked.
gated() {
  monitor "$1"
  rm -f "$E2E_TMP"/write.args
  LD_DEBUG=files LD_DEBUG_OUTPUT=$E2E_TMP/loader.$1 forkopen 'D:\DOCS\LETTER.DOC' &
  pid=$!
  id=$(wait_window "forkopen -- LETTER.DOC")
  asked "$1"
  if [[ $1 == YES ]]; then
    wait_until on_accessibility_bus || fail "the program is not on the bus with org.a11y.Status on"
  fi
  send_keys "$id" w
  local rc=0
  wait_exit "$pid" || rc=$?
  [[ $rc == 0 ]] || fail "forkopen ended with $rc"
  wait_file "$E2E_TMP/write.args" || fail "w started nothing"
  kill "$watcher"
  wait "$watcher" 2>/dev/null || true
}
status false
gated NO
! grep -q 'libsystemd' "$E2E_TMP"/loader.NO.* || fail "the D-Bus library was loaded with assistive technology off"
! grep -q 'member=GetAddress' "$E2E_TMP/monitor.NO" || fail "the accessibility bus was asked for with it off"
status true
gated YES
grep -q 'libsystemd' "$E2E_TMP"/loader.YES.* || fail "the loader's log does not show the D-Bus library"
grep -q 'member=GetAddress' "$E2E_TMP/monitor.YES" || fail "the bus's log does not show the accessibility bus asked for"

# A screen reader started later: the chooser asked with the status off
# and is up; the status turned on, it is on the bus, its tree, focus
# events and press all there.
status false
monitor LATER
rm -f "$E2E_TMP"/write.args "$E2E_TMP"/notepad.args
forkopen 'D:\DOCS\LETTER.DOC' &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
asked LATER
! on_accessibility_bus || fail "the program is on the bus with org.a11y.Status off"
status true
/usr/bin/python3 "$check" button-menu "$id"
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc after the press"
wait_file "$E2E_TMP/write.args" || fail "the press started nothing"
kill "$watcher"
wait "$watcher" 2>/dev/null || true
