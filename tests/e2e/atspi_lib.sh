# The accessibility half of the end-to-end harness: source it after lib.sh
# (and wayland_lib.sh's start_sway, which sets XDG_RUNTIME_DIR).  A session
# bus of the test's own, whose first request starts its accessibility bus
# as on a desktop, and the session's screen reader status.

# start_session_bus: starts it in $XDG_RUNTIME_DIR (made if unset) and exports its address.
start_session_bus() {
  if [[ -z ${XDG_RUNTIME_DIR:-} || $XDG_RUNTIME_DIR != "$E2E_TMP"* ]]; then
    export XDG_RUNTIME_DIR="$E2E_TMP/run"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  fi
  dbus-daemon --session --nofork --print-address=3 --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    3>"$E2E_TMP/bus.address" 2>"$E2E_TMP/dbus.log" &
  wait_file "$E2E_TMP/bus.address" || fail "the session bus did not start: $(cat "$E2E_TMP/dbus.log")"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
}

# status true|false: the session says assistive technology is on or off.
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

# monitor NAME: the bus's log of the program's questions in $E2E_TMP/monitor.NAME, from the
# moment the monitor listens; $watcher is its pid.
monitor() {
  local log=$E2E_TMP/monitor.$1
  dbus-monitor --session "type='method_call',interface='org.freedesktop.DBus.Properties',member='Get'" \
    "type='method_call',interface='org.a11y.Bus',member='GetAddress'" >"$log" 2>&1 &
  watcher=$!
  wait_until listening "$log" || fail "dbus-monitor saw none of our questions"
}

# asked NAME: waits until the monitor NAME has seen the program ask the status.
asked() {
  wait_until -t 10 grep -q 'string "ScreenReaderEnabled"' "$E2E_TMP/monitor.$1" ||
    fail "the program never asked the session"
}
