#!/usr/bin/env bash
# The functions of forkopen that a start runs: from exec to the first paint,
# the first key and the launch it makes, on an Xvfb of its own.  Printed
# sorted, one linker symbol a line: the order the linker lays them out in,
# together at the front of the code, so that a start faults in the fewest
# pages of the executable (programs/forkopen.order).
#
#   scripts/start_order.sh [BUILD]          prints the list (BUILD: build/)
#   scripts/start_order.sh [BUILD] --write  writes it to programs/forkopen.order;
#                                           relink after it (ninja forkopen)
#
# The list is what callgrind saw run, not what a compiler's
# instrumentation saw: callgrind runs the very executable that is shipped,
# so it also sees the C++ runtime linked into it, and names the functions
# as the linker knows them (clones and all), where an instrumented build
# inlines differently and leaves the runtime out.
set -euo pipefail
source="$(cd "$(dirname "$0")/.." && pwd)"
build=$(cd "${1:-$source/build}" && pwd)
command -v valgrind >/dev/null || { echo "start_order: valgrind is not installed" >&2; exit 77; }
source "$source/tests/e2e/lib.sh"
start_xvfb 1024x768
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\n: >"%s/started"\n' "$E2E_TMP" >"$E2E_TMP/bin/beta"
chmod +x "$E2E_TMP/bin/beta"
export PATH="$E2E_TMP/bin:$PATH" WININI="$E2E_TMP/win.ini"
printf '[forkopen]\nDisplayPath=no\nDisplaySuffix=no\ndoc=alpha beta\n' >"$WININI"
: >"$E2E_TMP/X.DOC"

valgrind -q --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
  --callgrind-out-file="$E2E_TMP/profile" "$build/forkopen" "$E2E_TMP/X.DOC" 2>"$E2E_TMP/valgrind.log" &
pid=$!
id=$(wait_window "forkopen -- .*" 60)
# The key goes in once the window has the focus, which it takes itself
# once it is shown; until the program has gone, it is pressed again.
pressed() { send_keys "$id" b 2>/dev/null; test -e "$E2E_TMP/started"; }
wait_until -t 60 pressed || fail "beta was not started: $(cat "$E2E_TMP/valgrind.log")"
expect_exit "$pid" 0 "forkopen under valgrind" 60

# The functions of forkopen's own object, with callgrind's mark of a
# recursion's depth ('2) taken off.
list=$(awk -v exe="$build/forkopen" '
  /^ob=/ { ob = substr($0, 4) }
  /^fn=/ && ob == exe { name = substr($0, 4); sub(/\047[0-9]+$/, "", name); print name }
' "$E2E_TMP/profile" | grep -v -e '^0x' -e '^(' | LC_ALL=C sort -u)
[[ -n $list ]] || fail "callgrind saw nothing of $build/forkopen run"
if [[ ${2:-} == --write ]]; then
  printf '%s\n' "$list" >"$source/programs/forkopen.order"
  echo "start_order: $(wc -l <"$source/programs/forkopen.order") functions in programs/forkopen.order" >&2
else
  printf '%s\n' "$list"
fi
