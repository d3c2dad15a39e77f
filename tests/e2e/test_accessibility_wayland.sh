#!/usr/bin/env bash
# The same bridge on the Wayland backend, under a headless sway: the
# chooser up with the session's status off, the status turned on, then
# the button menu on the bus through pyatspi, and a press from outside
# that starts its program with the file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
command -v dbus-daemon >/dev/null && [[ -x /usr/libexec/at-spi-bus-launcher ]] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no dbus, at-spi2-core or pyatspi"; exit 77; }
start_sway 800x600
# A session bus of our own, in sway's runtime folder.
start_session_bus
unset DISPLAY FORKOPEN_ACCESSIBILITY
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDOC=NOTEPAD WRITE\n'

status false
monitor LATER
FORKOPEN_BACKEND=wayland forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel "forkopen -- LETTER.DOC" >/dev/null
asked LATER
status true
wait_until on_accessibility_bus || fail "Forkopen is not on the bus"
/usr/bin/python3 - <<'EOF_PY'
import sys
import pyatspi
def fail(m):
    print("FAIL: " + m, file=sys.stderr)
    sys.exit(1)
app = next(a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Forkopen")
frame = app.getChildAtIndex(0)
if (frame.getRoleName(), frame.name) != ("frame", "forkopen -- LETTER.DOC"):
    fail("the window is %r" % ((frame.getRoleName(), frame.name),))
buttons = [c for c in frame if c.getRoleName() == "push button"]
if [b.name for b in buttons] != ["NOTEPAD", "WRITE"]:
    fail("the buttons are %r" % [b.name for b in buttons])
if not buttons[1].queryAction().doAction(0):
    fail("the press was refused")
EOF_PY
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc: $(cat "$E2E_TMP/forkopen.log")"
wait_file "$E2E_TMP/write.args" || fail "the press started nothing"
[[ "$(cat "$E2E_TMP/write.args")" == $'D:\\DOCS\\LETTER.DOC\n--end--' ]] || fail "write got [$(cat "$E2E_TMP/write.args")]"
