# The end-to-end harness: source it from a tests/e2e/test_*.sh script.
# It runs the real binaries on an Xvfb of their own and drives them from
# outside, as a person would.  Every wait is bounded; every function works
# under `set -euo pipefail`.  Sourcing it makes $E2E_TMP, a scratch folder
# that goes away, with Xvfb and every background job, when the script ends.

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/forkopen-e2e.XXXXXX")
export E2E_TMP
# A home of the test's own: whatever the programs write for the desktop (the
# sync's mimeapps.list, MIME types and claims) stays in it, and the tester's
# own associations are never touched.  A test may point these elsewhere.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
unset XDG_CURRENT_DESKTOP
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
_e2e_xvfb=""

# _e2e_detached: sets _e2e_left to the processes other than this shell that carry this test's
# $E2E_TMP: those the programs started detached (the desktop sync that forkopen
# starts when [Extensions] changes, a chosen program) are no jobs of ours and
# outlive the program that started them.  Builtins only, so that no helper
# process of its own is found.
_e2e_detached() {
  local f pid IFS=$'\n'
  local -a entries
  _e2e_left=()
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$$" ]] && continue
    { mapfile -d '' -t entries <"$f"; } 2>/dev/null || continue
    [[ $IFS${entries[*]-}$IFS == *"${IFS}E2E_TMP=$E2E_TMP$IFS"* ]] && _e2e_left+=("$pid")
  done
  return 0
}

# _e2e_stopped SIGNAL: true once nothing started detached is left; else sends SIGNAL to what is.
_e2e_stopped() {
  _e2e_detached
  ((${#_e2e_left[@]})) || return 0
  kill "-$1" "${_e2e_left[@]}" 2>/dev/null || true
  return 1
}

# cleanup: stops Xvfb, the script's background jobs and what the programs started detached,
# and once they have all ended removes $E2E_TMP (runs on exit).  A process that outlives even
# SIGKILL fails the test.
cleanup() {
  local pid
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
  [[ -n "$_e2e_xvfb" ]] && kill "$_e2e_xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  # A sync still writing in $E2E_TMP would make the removal fail, or make
  # the folder again after it: it is asked to end, then made to.
  wait_until -t 3 _e2e_stopped TERM || wait_until -t 2 _e2e_stopped KILL ||
    echo "FAIL: still running after SIGKILL: ${_e2e_left[*]}" >&2
  rm -rf "$E2E_TMP"
  ((${#_e2e_left[@]} == 0)) || exit 1
}
trap cleanup EXIT

# fail MSG: says what went wrong on stderr and ends the test with status 1.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# use_profile [TEXT]: puts the built programs first on PATH and makes $WININI a profile of the
# test's own, holding TEXT (printf's format: \n for a line break; empty by default).
use_profile() {
  export PATH="$FORKOPEN_BUILD:$PATH"
  export WININI="$E2E_TMP/win.ini"
  # shellcheck disable=SC2059
  printf "${1:-}" >"$WININI"
}

# start_xvfb [WxH]: starts Xvfb (default 1024x768, 24-bit) on a free display, exports DISPLAY.
# Returns once the server accepts connections, and it keeps accepting them for the test's life.
start_xvfb() {
  local size=${1:-1024x768} number ready tries said
  ready="$E2E_TMP/xvfb.ready"
  # A display number of its own, picked at random rather than the lowest
  # free one: a server that another test just stopped may still be taking
  # its socket away while a new one takes its number.
  for ((tries = 0; tries < 20; tries++)); do
    number=$((100 + RANDOM % 900))
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    rm -f "$ready"
    mkfifo "$ready"
    # -noreset: by default the server resets when its last client leaves and
    # refuses whoever connects during the reset, and a test runs its clients
    # one after another.  -displayfd: the server writes its number once it
    # listens, which is the handshake; a server that lost the number to
    # another one exits without writing, and the read sees the end at once.
    Xvfb ":$number" -noreset -displayfd 3 -screen 0 "${size}x24" -nolisten tcp \
      3>"$ready" 2>"$E2E_TMP/xvfb.log" &
    _e2e_xvfb=$!
    said=""
    read -r -t 10 said <"$ready" || true
    if [[ "$said" == "$number" ]]; then
      export DISPLAY=":$number"
      return 0
    fi
    kill "$_e2e_xvfb" 2>/dev/null || true
    wait "$_e2e_xvfb" 2>/dev/null || true
    _e2e_xvfb=""
  done
  fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
}

# start_openbox: starts openbox on $DISPLAY and returns once it manages windows; fails if
# openbox ends first.  Its _NET_SUPPORTING_WM_CHECK window is up before it has finished
# starting, and a window mapped in between waits in its queue, unmanaged, until some later
# event wakes it: so a probe window is mapped, the root's properties touched until openbox
# has taken the probe (given it WM_STATE), and the probe closed.
_e2e_managed() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
  kill -0 "$1" 2>/dev/null || fail "openbox ended: $(cat "$E2E_TMP/openbox.log")"
  return 1
}
_e2e_probe_taken() {
  xprop -root -f _E2E_WAKE 32c -set _E2E_WAKE 1 2>/dev/null
  xprop -name e2e-openbox-probe WM_STATE 2>/dev/null | grep -q 'window state'
}
start_openbox() {
  openbox >"$E2E_TMP/openbox.log" 2>&1 &
  local openbox=$!
  # A loaded machine may take a while to start it.
  wait_until -t 30 _e2e_managed $openbox || fail "openbox did not start in 30 s"
  xmessage -title e2e-openbox-probe probe >/dev/null 2>&1 &
  local probe=$!
  wait_until -t 30 _e2e_probe_taken || fail "openbox took no window in 30 s"
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  xprop -root -remove _E2E_WAKE 2>/dev/null || true
}

# wait_window NAME [timeout]: waits for a shown window whose whole title is NAME (a regex),
# prints its id.  Shown, not just made: a window manager may map it a while later.
# Each look is a search of its own: xdotool gives up on a search that meets a window
# closing under it (another program's, the window manager's), which --sync does not retry.
_e2e_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep .; }
wait_window() {
  wait_until -t "${2:-10}" _e2e_window "$1" || fail "no window \"$1\" within ${2:-10} s"
}

# wait_popup ID [timeout]: waits for a shown window of the program other than ID (a menu, a box), prints its id.
_e2e_popup() { xdotool search --onlyvisible --class forkopen 2>/dev/null | grep -vx "$1" | tail -n 1 | grep .; }
wait_popup() {
  wait_until -t "${2:-10}" _e2e_popup "$1" || fail "no menu or box came up within ${2:-10} s"
}

# wait_gone ID [timeout]: waits until window ID is no longer shown.
_e2e_gone() { ! xdotool search --onlyvisible --class forkopen 2>/dev/null | grep -qx "$1"; }
wait_gone() {
  wait_until -t "${2:-10}" _e2e_gone "$1" || fail "window $1 is still shown after ${2:-10} s"
}

# open_associate ID [KEY]: opens the system menu of window ID (with alt+space, or KEY), chooses
# Associate... and prints the dialog's window id once it is shown.
open_associate() {
  send_keys "$1" "${2:-alt+space}"
  wait_popup "$1" >/dev/null
  send_keys "$1" a
  wait_window Associate
}

# open_help ID [KEY]: the same for Help, printing the help window's id.
open_help() {
  send_keys "$1" "${2:-alt+space}"
  wait_popup "$1" >/dev/null
  send_keys "$1" h
  wait_window "forkopen -- Help"
}

# on_accessibility_bus: true when an application named Forkopen is on the accessibility bus.
on_accessibility_bus() {
  /usr/bin/python3 -c 'import pyatspi,sys; sys.exit(0 if any(a is not None and a.name == "Forkopen" for a in pyatspi.Registry.getDesktop(0)) else 1)'
}

# root_children: prints how many windows the root has, a window manager's menus among them.
root_children() {
  xwininfo -root -children | grep -c '^ *0x'
}

# wait_more_children N: waits until the root has more than N windows (a window manager's own
# menu has come up).
_e2e_more_children() { (($(root_children) > $1)); }
wait_more_children() {
  wait_until -t 5 _e2e_more_children "$1" || fail "the window manager showed no menu of its own for Alt+Space"
}

# window_geometry ID: prints the window's place on the screen and size, "x y w h".
window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# send_keys ID KEY...: gives window ID the focus and types xdotool key names (a, shift+b, Return, alt+F4).
send_keys() {
  local id=$1
  shift
  # Our windows take the focus themselves; no window manager is needed.
  xdotool windowfocus "$id"
  xdotool key --delay 10 "$@"
}

# click_at X Y [BUTTON]: moves the pointer to screen point X Y and clicks (button 1 by default).
click_at() {
  xdotool mousemove --sync "$1" "$2" click "${3:-1}"
}

# screenshot FILE: writes the whole screen to FILE (PNG by its name).
screenshot() {
  import -window root "$1"
}

# make_recorder DIR NAME: puts a program NAME on PATH that appends its arguments to DIR/NAME.args,
# one a line, then a line "--end--"; it exits 0.
make_recorder() {
  local dir=$1 name=$2
  mkdir -p "$dir/bin"
  cat >"$dir/bin/$name" <<EOF
#!/usr/bin/env bash
{ for arg in "\$@"; do printf '%s\n' "\$arg"; done; echo --end--; } >>"$dir/$name.args"
EOF
  chmod +x "$dir/bin/$name"
  case ":$PATH:" in *":$dir/bin:"*) ;; *) export PATH="$dir/bin:$PATH" ;; esac
}

# make_folder_recorder NAME: puts a program NAME on PATH (in $E2E_TMP/bin) that writes the folder
# it ran in, then its arguments, one a line, to $E2E_TMP/NAME.args, and puts that record in place
# whole, so that a record seen is complete.
make_folder_recorder() {
  mkdir -p "$E2E_TMP/bin"
  cat >"$E2E_TMP/bin/$1" <<SH
#!/usr/bin/env bash
{ pwd; for arg in "\$@"; do printf '%s\n' "\$arg"; done; } >"$E2E_TMP/$1.tmp"
mv "$E2E_TMP/$1.tmp" "$E2E_TMP/$1.args"
SH
  chmod +x "$E2E_TMP/bin/$1"
  case ":$PATH:" in *":$E2E_TMP/bin:"*) ;; *) export PATH="$E2E_TMP/bin:$PATH" ;; esac
}

# make_programs NAME...: puts programs NAME... on PATH (in $E2E_TMP/bin) that do nothing: the names
# a test types into the Associate dialog, which asks about a program it cannot find.
make_programs() {
  local name
  mkdir -p "$E2E_TMP/bin"
  for name in "$@"; do
    printf '#!/bin/sh\n' >"$E2E_TMP/bin/$name"
    chmod +x "$E2E_TMP/bin/$name"
  done
  case ":$PATH:" in *":$E2E_TMP/bin:"*) ;; *) export PATH="$E2E_TMP/bin:$PATH" ;; esac
}

# wait_profile LINE: waits until WIN.INI holds LINE.
wait_profile() {
  wait_until -t 5 grep -qxF "$1" "$WININI" || fail "WIN.INI does not hold [$1]: $(cat "$WININI")"
}

# wait_file FILE [timeout]: waits until FILE exists and is not empty; status 1 after timeout s (10).
wait_file() {
  wait_until -t "${2:-10}" test -s "$1"
}

# wait_exit PID [timeout]: waits for background job PID; its exit code is the status (124, and
# the job killed, after timeout s, 10 by default).
# Use: rc=0; wait_exit "$pid" 10 || rc=$?
_e2e_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_exit() {
  if wait_until -t "${2:-10}" _e2e_ended "$1"; then
    wait "$1"
    return
  fi
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  return 124
}

# expect_exit PID STATUS [WHAT] [timeout]: waits for background job PID (as wait_exit) and fails
# unless it ended with STATUS; WHAT names it in the failure (forkopen by default).
expect_exit() {
  local rc=0
  wait_exit "$1" "${4:-10}" || rc=$?
  [[ $rc == "$2" ]] || fail "${3:-forkopen} ended with $rc, not $2"
}

# wait_until [-t SECONDS] COMMAND...: runs COMMAND every 50 ms until it succeeds; its status is
# COMMAND's last (so 1 or the like after the timeout, 10 s by default).  SECONDS may have
# tenths (0.4).  The one polling loop of the e2e scripts: every wait that polls polls through it.
# Use: wait_until grep -q x "$f" || fail "no x in $f"
wait_until() {
  local steps=200 i tenths
  if [[ $1 == -t ]]; then
    tenths=${2#*.}
    [[ $2 == *.* ]] || tenths=0
    steps=$((${2%.*} * 20 + ${tenths:0:1} * 2))
    shift 2
  fi
  for ((i = 1; i < steps; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

# edit_association SUFFIX PROGRAMS KEY [THEN]: starts forkopen on the intro screen, opens the
# Associate dialog from its system menu, types the suffix and (when given) Tab and the programs,
# presses the button with Alt+KEY (a Add, c Change, d Delete), runs the function THEN if given
# (it sees the dialog's $pid and $id), ends with OK and closes; forkopen must end with 0.
# Under a window manager that keeps Alt+Space, MENU_KEY=F10 opens the system menu instead.
edit_association() {
  forkopen &
  local pid=$! id dialog
  id=$(wait_window forkopen)
  dialog=$(open_associate "$id" "${MENU_KEY:-alt+space}")
  # The suffix field has the focus; Tab moves on to the programs.
  xdotool type --delay 20 "$1"
  if [[ -n "$2" ]]; then
    send_keys "$dialog" Tab
    xdotool type --delay 20 "$2"
  fi
  send_keys "$dialog" "alt+$3"
  [[ -z "${4:-}" ]] || "$4"
  send_keys "$dialog" alt+o
  wait_gone "$dialog"
  send_keys "$id" alt+F4
  expect_exit "$pid" 0
}

# keep_screenshot NAME: when $FORKOPEN_SNAPSHOTS names a folder, the whole screen goes there as
# e2e-NAME.png for a person to look at; otherwise nothing is taken.
keep_screenshot() {
  [[ -n ${FORKOPEN_SNAPSHOTS:-} ]] || return 0
  mkdir -p "$FORKOPEN_SNAPSHOTS"
  screenshot "$FORKOPEN_SNAPSHOTS/e2e-$1.png"
}

# region_picture FILE X Y W H: the part of the screen at X Y, W by H, written to FILE (PNG);
# prints its checksum.
region_picture() {
  screenshot "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -crop "${4}x${5}+$2+$3" +repage "$1"
  convert "$1" -format '%#' info:
}

_e2e_last_picture=""
_e2e_picture_steady() {
  local now
  now=$(region_picture "$@")
  [[ $now == "$_e2e_last_picture" ]] && return 0
  _e2e_last_picture=$now
  return 1
}

# settled_picture FILE X Y W H: waits until two pictures of that part of the screen in a row
# agree (the painting is done), leaves it in FILE and prints its checksum; fails if they never do.
settled_picture() {
  _e2e_last_picture=""
  wait_until _e2e_picture_steady "$@" || fail "the picture at $2 $3 (${4}x$5) never settled"
  echo "$_e2e_last_picture"
}
