#!/usr/bin/env bash
# What a screen reader finds through AT-SPI2, asked by Debian's client
# (pyatspi) on a private session bus and accessibility bus of the test's
# own: the button menu and its focus events, a press from outside that
# starts the program, the system menu, the Associate dialog with a message
# box up, the help window.  Then the gate: without assistive technology on,
# nothing reaches the bus; with the session's org.a11y.Status on, it does.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v dbus-daemon >/dev/null && [[ -x /usr/libexec/at-spi-bus-launcher ]] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no dbus, at-spi2-core or pyatspi"; exit 77; }
check=$(dirname "$0")/atspi_check.py

# A session bus of our own; the accessibility bus is started from it on
# the first request, as on a desktop.
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
dbus-daemon --session --nofork --print-address=3 --address="unix:path=$XDG_RUNTIME_DIR/bus" \
  3>"$E2E_TMP/bus.address" 2>"$E2E_TMP/dbus.log" &
wait_file "$E2E_TMP/bus.address" || fail "the session bus did not start: $(cat "$E2E_TMP/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE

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
status() {
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled "variant:boolean:$1" >/dev/null
}
# listening MONITOR: true once dbus-monitor, writing to MONITOR, has seen a question of our
# own; asks one more, awaiting the reply (a call sent without waiting for one never reached it).
listening() {
  grep -q 'member=Get' "$1" 2>/dev/null && return 0
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
    string:org.a11y.Status string:IsEnabled >/dev/null 2>&1
  return 1
}
# gated YES|NO: one start, chosen by its letter once it has asked.
gated() {
  local monitor=$E2E_TMP/monitor.$1 loader=$E2E_TMP/loader.$1
  dbus-monitor --session "type='method_call',interface='org.freedesktop.DBus.Properties',member='Get'" \
    "type='method_call',interface='org.a11y.Bus',member='GetAddress'" >"$monitor" 2>&1 &
  local watcher=$!
  wait_until listening "$monitor" || fail "dbus-monitor saw none of our questions"
  rm -f "$E2E_TMP"/write.args
  LD_DEBUG=files LD_DEBUG_OUTPUT=$loader forkopen 'D:\DOCS\LETTER.DOC' &
  pid=$!
  id=$(wait_window "forkopen -- LETTER.DOC")
  wait_until grep -q 'string "ScreenReaderEnabled"' "$monitor" || fail "the program never asked the session"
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
