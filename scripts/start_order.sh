#!/usr/bin/env bash
# The functions that a start of forkopen runs: from exec to the first
# paint, the first key and the launch it makes, once on an Xvfb and once
# under a headless sway, each of its own.  One linker symbol a line: the
# order the linker lays them out in, together at the front of the code, so
# that a start faults in the fewest pages.  The executable's list
# (forkopen.order) has the functions of both starts, grouped so that each
# start's, to its first wait for input, are one stretch and the first key's
# and the launch's follow (see below), each group sorted; the
# Wayland module's (forkopen-wayland.order) those the Wayland start ran in
# it.
#
#   scripts/start_order.sh [BUILD] --into DIR   writes both lists into DIR
#                                               (BUILD: build/)
#   scripts/start_order.sh [BUILD] --write      writes them to
#                                               programs/forkopen.order and
#                                               platform/display/forkopen-wayland.order;
#                                               relink after it (ninja forkopen forkopen_wayland)
#
# The lists are what callgrind saw run, not what a compiler's
# instrumentation saw: callgrind runs the very code that is shipped, so it
# also sees the C++ runtime linked into each, and names the functions as
# the linker knows them (clones and all), where an instrumented build
# inlines differently and leaves the runtime out.
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$source/build}" && pwd)
case ${2:-} in
  --write) exe_order=$source/programs/forkopen.order
           module_order=$source/platform/display/forkopen-wayland.order ;;
  --into) exe_order=$3/forkopen.order module_order=$3/forkopen-wayland.order ;;
  *) echo "usage: start_order.sh [BUILD] --into DIR | --write" >&2; exit 2 ;;
esac
command -v valgrind >/dev/null || { echo "start_order: valgrind is not installed" >&2; exit 77; }
command -v sway >/dev/null && command -v wtype >/dev/null ||
  { echo "start_order: sway and wtype are needed for the Wayland start" >&2; exit 77; }
source "$source/tests/e2e/lib.sh"
# The Wayland harness puts its virtual pointer on the seat from the build.
export FORKOPEN_BUILD=$build
[[ -x $build/wayland_pointer ]] || fail "$build has no wayland_pointer: ninja -C $build wayland_pointer"
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\n: >"%s/started"\n' "$E2E_TMP" >"$E2E_TMP/bin/beta"
chmod +x "$E2E_TMP/bin/beta"
export PATH="$E2E_TMP/bin:$PATH" WININI="$E2E_TMP/win.ini"
printf '[forkopen]\nDisplayPath=no\nDisplaySuffix=no\ndoc=alpha beta\n' >"$WININI"
: >"$E2E_TMP/X.DOC"

# profile NAME: runs forkopen under callgrind into $E2E_TMP/NAME, in the background.
profile() {
  rm -f "$E2E_TMP/started"
  valgrind -q --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$E2E_TMP/$1" "$build/forkopen" "$E2E_TMP/X.DOC" 2>"$E2E_TMP/$1.log" &
  pid=$!
}

# functions PROFILE OBJECT: the functions of OBJECT that PROFILE saw run,
# with callgrind's mark of a recursion's depth ('2) taken off.
functions() {
  awk -v object="$2" '
    /^ob=/ { ob = substr($0, 4) }
    /^fn=/ && ob == object { name = substr($0, 4); sub(/\047[0-9]+$/, "", name); print name }
  ' "$E2E_TMP/$1" | grep -v -e '^0x' -e '^(' | LC_ALL=C sort -u || true
}

# settle NAME: once the start is done (its window shown, no processor time
# used for a third of a second), what it ran goes to NAME.1 and the key
# and the launch that follow to NAME.
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
idle() { local before; before=$(cpu); sleep 0.3; [[ $(cpu) == "$before" ]]; }
settle() {
  wait_until -t 60 idle || fail "forkopen under valgrind did not settle: $(cat "$E2E_TMP/$1.log")"
  callgrind_control -d "$pid" >/dev/null 2>&1
  wait_until -t 30 test -s "$E2E_TMP/$1.1" || fail "callgrind wrote no profile of the start to $E2E_TMP/$1.1"
}

# The key goes in once the window has the focus, which it takes itself
# once it is shown; until the program has gone, it is pressed again.
start_xvfb 1024x768
profile x11
id=$(wait_window "forkopen -- .*" 60)
settle x11
pressed_x11() { send_keys "$id" b 2>/dev/null; test -e "$E2E_TMP/started"; }
wait_until -t 60 pressed_x11 || fail "beta was not started on X11: $(cat "$E2E_TMP/x11.log")"
expect_exit "$pid" 0 "forkopen under valgrind on X11" 60

source "$source/tests/e2e/wayland_lib.sh"
start_sway 800x600
profile wayland
wait_toplevel "forkopen -- X.DOC" 60 >/dev/null
settle wayland
pressed_wayland() { wtype b 2>/dev/null; test -e "$E2E_TMP/started"; }
wait_until -t 60 pressed_wayland || fail "beta was not started on Wayland: $(cat "$E2E_TMP/wayland.log")"
expect_exit "$pid" 0 "forkopen under valgrind on Wayland" 60

# started PROFILE: the executable's functions PROFILE saw run, with the two
# of the C runtime that run before main and that callgrind does not name.
started() { { functions "$1" "$build/forkopen"; printf '_start\nframe_dummy\n'; } | LC_ALL=C sort -u; }
started x11.1 >"$E2E_TMP/x11.start"
started wayland.1 >"$E2E_TMP/wayland.start"
# A start on either display runs one stretch of the list: the functions only
# a Wayland start runs, then those both run, then those only an X11 start
# runs; after them what the first key and the launch run.  Ahead of all,
# the read-only data that every start at 96 DPI reads and callgrind does
# not see: the face and the icon, which would otherwise lie beyond the
# fixed face and the case tables that a start does not read.
exe=$(printf '%s\n' _ZN3gdi5bakedL15system_96PixelsE _ZN3gdi5bakedL15system_96GlyphsE _ZL8iconBits
  LC_ALL=C comm -13 "$E2E_TMP/x11.start" "$E2E_TMP/wayland.start"
  LC_ALL=C comm -12 "$E2E_TMP/x11.start" "$E2E_TMP/wayland.start"
  LC_ALL=C comm -23 "$E2E_TMP/x11.start" "$E2E_TMP/wayland.start"
  LC_ALL=C comm -23 <({ functions x11 "$build/forkopen"; functions wayland "$build/forkopen"; } | LC_ALL=C sort -u) \
    <(LC_ALL=C sort -u "$E2E_TMP/x11.start" "$E2E_TMP/wayland.start"))
module=$(functions wayland.1 "$build/forkopen-wayland.so"
  LC_ALL=C comm -23 <(functions wayland "$build/forkopen-wayland.so") <(functions wayland.1 "$build/forkopen-wayland.so"))
[[ -n $exe ]] || fail "callgrind saw nothing of $build/forkopen run"
[[ -n $module ]] || fail "callgrind saw nothing of $build/forkopen-wayland.so run"
printf '%s\n' "$exe" >"$exe_order"
printf '%s\n' "$module" >"$module_order"
echo "start_order: $(wc -l <"$exe_order") functions in $exe_order," \
  "$(wc -l <"$module_order") in $module_order" >&2
