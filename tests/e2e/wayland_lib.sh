# The Wayland half of the end-to-end harness: source it after lib.sh.  It
# runs the real binaries under sway's headless backend, started for the
# test, and drives them from outside: keys by wtype (a virtual keyboard),
# the pointer by `swaymsg seat - cursor`, screenshots by grim.

# _wl_listening RUNTIME: true once sway has opened its sockets in RUNTIME; a sway that ended
# skips the test.
_wl_listening() {
  [[ -S $1/wayland-1 ]] && compgen -G "$1/sway-ipc.*.sock" >/dev/null && return 0
  kill -0 "$_e2e_sway" 2>/dev/null || { echo "SKIP: sway cannot start here: $(tail -n 3 "$E2E_TMP/sway.log")"; exit 77; }
  return 1
}

# start_sway [WxH]: starts a headless sway (800x600 by default) and exports WAYLAND_DISPLAY,
# SWAYSOCK and XDG_RUNTIME_DIR for it; DISPLAY is unset, so nothing can reach an X server.
# A machine where sway cannot start skips the test (status 77), saying why.
start_sway() {
  local size=${1:-800x600} as=() runtime=$E2E_TMP/runtime
  mkdir -m 700 "$runtime"
  # sway refuses to run as root: it runs as nobody, in a runtime folder of
  # nobody's, and the test's clients (root) reach its sockets all the same.
  if [[ $(id -u) == 0 ]]; then
    command -v setpriv >/dev/null || { echo "SKIP: sway cannot run as root and setpriv is missing"; exit 77; }
    chown 65534:65534 "$runtime"
    chmod o+x "$E2E_TMP"  # nobody must reach the folder inside
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  printf 'output HEADLESS-1 resolution %s\nxwayland disable\nfocus_follows_mouse no\n' "$size" \
    >"$E2E_TMP/sway.conf"
  XDG_RUNTIME_DIR=$runtime WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as[@]}" sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1 &
  _e2e_sway=$!
  wait_until _wl_listening "$runtime" ||
    fail "sway did not open its sockets in 10 s: $(tail -n 3 "$E2E_TMP/sway.log")"
  export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1
  SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
  export SWAYSOCK
  unset DISPLAY
  # The headless seat has no devices.  A virtual pointer gives it one for
  # the cursor commands, and a wtype that only waits keeps a keyboard on
  # it, so that the client's keyboard is there before a key is typed.  Its
  # wait is in milliseconds that it turns into microseconds of 32 bits: a
  # day would overflow to eight minutes, 2,000 seconds does not.
  mkfifo "$E2E_TMP/pointer"
  "$FORKOPEN_BUILD/wayland_pointer" <"$E2E_TMP/pointer" >"$E2E_TMP/pointer.log" 2>&1 &
  exec 8>"$E2E_TMP/pointer"
  wtype -s 2000000 &
  wait_until grep -q ready "$E2E_TMP/pointer.log" ||
    fail "the virtual pointer did not start: $(cat "$E2E_TMP/pointer.log")"
}

# toplevel_rect TITLE: prints "x y w h" of the shown toplevel whose whole title is TITLE, or nothing.
toplevel_rect() {
  swaymsg -t get_tree | jq -r --arg t "$1" \
    '.. | objects | select(.name? == $t and .visible? == true) | .rect | "\(.x) \(.y) \(.width) \(.height)"' |
    head -n 1
}

# wait_toplevel TITLE [timeout]: waits for a shown toplevel titled TITLE, prints "x y w h".
_wl_shown() { [[ -n $(toplevel_rect "$1") ]]; }
_wl_gone() { [[ -z $(toplevel_rect "$1") ]]; }
wait_toplevel() {
  wait_until -t "${2:-10}" _wl_shown "$1" || fail "no toplevel \"$1\" within ${2:-10} s"
  toplevel_rect "$1"
}

# wait_no_toplevel TITLE [timeout]: waits until no toplevel is titled TITLE.
wait_no_toplevel() {
  wait_until -t "${2:-10}" _wl_gone "$1" || fail "the toplevel \"$1\" is still shown after ${2:-10} s"
}

# wl_keys ARG...: types with wtype (its arguments: text, -k KEY, -M alt ... -m alt).
wl_keys() {
  wtype -d 10 "$@"
}

# wl_click X Y [BUTTON]: moves the seat's cursor to screen point X Y and clicks (button1).
wl_click() {
  swaymsg seat - cursor set "$1" "$2" >/dev/null
  swaymsg seat - cursor press "${3:-button1}" >/dev/null
  swaymsg seat - cursor release "${3:-button1}" >/dev/null
}

# wl_drag TITLE X Y DX DY: presses button1 at screen point X Y on the toplevel TITLE, waits until
# the compositor moves the window with the pointer, then moves the pointer by DX DY in steps as
# a mouse does and releases it.  Prints the window's "x y" at the moment the move began.
# The move begins only once the program has handled the press and asked for it; motion before
# that moves nothing, so the handshake nudges the pointer a pixel at a time until the window
# follows, and waits for it to stand still, before the measured motion starts.
_wl_nudged() {
  local now
  echo "move -1 0" >&8
  read -r now _ < <(toplevel_rect "$1")
  [[ $now != "$2" ]]
}
_wl_still() {
  local now
  now=$(toplevel_rect "$1")
  [[ -n $now && $now == "$_wl_last" ]] && return 0
  _wl_last=$now
  return 1
}
_wl_at() { [[ $(toplevel_rect "$1") == "$2 $3 "* ]]; }
wl_drag() {
  local title=$1 i before x0 y0
  swaymsg seat - cursor set "$2" "$3" >/dev/null
  read -r before _ < <(toplevel_rect "$title")
  swaymsg seat - cursor press button1 >/dev/null
  wait_until -t 5 _wl_nudged "$title" "$before" ||
    fail "the window did not follow the pointer after a press on its caption"
  _wl_last=""
  wait_until _wl_still "$title" || fail "the window did not stand still after the press on its caption"
  read -r x0 y0 _ <<<"$_wl_last"
  # A hand's pace, not a state: ten steps, 20 ms apart.
  for ((i = 0; i < 10; i++)); do
    echo "move $(($4 / 10)) $(($5 / 10))" >&8
    sleep 0.02
  done
  # The release must not overtake the last step: wait until the window has
  # taken all of the motion before swaymsg releases the button.
  wait_until _wl_at "$title" $((x0 + $4)) $((y0 + $5)) ||
    fail "the window stands at $(toplevel_rect "$title"), not $((x0 + $4)) $((y0 + $5)), after the drag"
  swaymsg seat - cursor release button1 >/dev/null
  echo "$x0 $y0"
}

# screenshot FILE: on Wayland the whole output, by grim, to FILE (PNG); lib.sh's pictures
# (region_picture, settled_picture, keep_screenshot) take theirs with it.
screenshot() {
  grim "$1"
}
wl_screenshot() {
  screenshot "$1"
}

# screen_sum: the checksum of the whole output's picture now.
screen_sum() {
  screenshot "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -format '%#' info:
}
_wl_screen_is_not() { [[ $(screen_sum) != "$1" ]]; }

# wait_screen_change BEFORE WHAT: waits until the output's picture is no longer the one whose
# checksum is BEFORE (a menu came up); fails naming WHAT.
wait_screen_change() {
  wait_until _wl_screen_is_not "$1" || fail "$2 changed nothing on the screen"
}

# ended PID: waits for forkopen (its standard error in $E2E_TMP/forkopen.log) and checks that
# it ended with 0.
ended() {
  local rc=0
  wait_exit "$1" || rc=$?
  ((rc == 0)) || fail "forkopen ended with $rc: $(cat "$E2E_TMP/forkopen.log")"
}

# pixel FILE X Y: prints the colour of a screenshot's pixel as RRGGBB.
pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr A-F a-f
}

# wait_pixel X Y RRGGBB [seconds]: waits up to seconds (10; tenths too: 0.4) until the output's
# pixel at X Y has the colour, taking screenshots; the last one stays in $E2E_TMP/last.png.
_wl_pixel_is() {
  wl_screenshot "$E2E_TMP/last.png"
  [[ $(pixel "$E2E_TMP/last.png" "$1" "$2") == "$3" ]]
}
wait_pixel() {
  wait_until -t "${4:-10}" _wl_pixel_is "$1" "$2" "$3" ||
    fail "the pixel at $1,$2 is $(pixel "$E2E_TMP/last.png" "$1" "$2"), not $3, after ${4:-10} s"
}
