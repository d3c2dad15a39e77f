#!/usr/bin/env bash
# The backend chosen at start-up: with neither window system the message
# names both; on X11 the Wayland libraries are never loaded, also when
# WAYLAND_DISPLAY names no compositor, and on Wayland none of X's, also
# when DISPLAY names a server; with both, Wayland unless FORKOPEN_BACKEND=x11
# says otherwise.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
use_profile '[forkopen]\nDOC=alpha beta\n'

# Neither.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY forkopen X.DOC 2>"$E2E_TMP/err" || rc=$?
[[ $rc == 1 ]] || fail "forkopen without a display ended with $rc"
grep -q WAYLAND_DISPLAY "$E2E_TMP/err" && grep -q '(DISPLAY)' "$E2E_TMP/err" ||
  fail "the message does not name both: $(cat "$E2E_TMP/err")"
rc=0
FORKOPEN_BACKEND=mir forkopen X.DOC 2>"$E2E_TMP/err" || rc=$?
[[ $rc == 1 ]] && grep -q 'x11 or wayland' "$E2E_TMP/err" || fail "a wrong FORKOPEN_BACKEND: $rc $(cat "$E2E_TMP/err")"

# loaded PID: the shared libraries the process has mapped, one a line.
loaded() {
  awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u
}

# X11 alone, with a WAYLAND_DISPLAY that names nothing: the X11 window,
# and nothing of Wayland in the process.
start_xvfb 800x600
xdisplay=$DISPLAY
WAYLAND_DISPLAY=nowhere-0 forkopen X.DOC &
pid=$!
id=$(wait_window "forkopen -- X.DOC")
loaded "$pid" >"$E2E_TMP/maps"
grep -q libX11 "$E2E_TMP/maps" || fail "the X11 start has no libX11: $(cat "$E2E_TMP/maps")"
! grep -Eq 'wayland|xkbcommon' "$E2E_TMP/maps" || fail "the X11 start loaded: $(grep -E 'wayland|xkbcommon' "$E2E_TMP/maps")"
send_keys "$id" Escape
wait_exit "$pid" || fail "forkopen on X11 did not end with 0"

# Both: Wayland by default, X11 when forced.
start_sway 800x600
DISPLAY=$xdisplay forkopen X.DOC &
pid=$!
wait_toplevel "forkopen -- X.DOC" >/dev/null
loaded "$pid" >"$E2E_TMP/maps"
grep -q libwayland-client "$E2E_TMP/maps" || fail "the Wayland start has no libwayland-client"
! grep -Eq 'libX11|libxcb' "$E2E_TMP/maps" || fail "the Wayland start loaded: $(grep -E 'libX11|libxcb' "$E2E_TMP/maps")"
wl_keys -k Escape
wait_exit "$pid" || fail "forkopen on Wayland did not end with 0"

# Through a link on PATH in a folder of its own, as ~/bin holds one: the
# Wayland backend is found beside the program's own file, not the link's.
mkdir "$E2E_TMP/links"
ln -s "$(command -v forkopen)" "$E2E_TMP/links/forkopen"
PATH=$E2E_TMP/links:$PATH env -u DISPLAY forkopen X.DOC 2>"$E2E_TMP/err" &
pid=$!
wait_toplevel "forkopen -- X.DOC" >/dev/null || fail "no Wayland window through the link: $(cat "$E2E_TMP/err")"
wl_keys -k Escape
wait_exit "$pid" || fail "forkopen through a link did not end with 0"

DISPLAY=$xdisplay FORKOPEN_BACKEND=x11 forkopen X.DOC &
pid=$!
id=$(DISPLAY=$xdisplay wait_window "forkopen -- X.DOC")
[[ -z $(toplevel_rect "forkopen -- X.DOC") ]] || fail "FORKOPEN_BACKEND=x11 opened a Wayland window"
DISPLAY=$xdisplay send_keys "$id" Escape
wait_exit "$pid" || fail "forkopen forced onto X11 did not end with 0"
echo "backend choice: ok"
