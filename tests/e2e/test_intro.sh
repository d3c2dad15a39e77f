#!/usr/bin/env bash
# The real forkopen without a file: the intro window where and as large as
# the X server reports it, and Alt+F4 ending it with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 640x480
use_profile

"$FORKOPEN_BUILD/forkopen" &
pid=$!
id=$(wait_window forkopen)
read -r x y w h < <(window_geometry "$id")
[[ "$x $y $w $h" == "152 176 322 192" ]] || fail "intro window at $x $y ${w}x$h, not 152 176 322x192"
keep_screenshot intro
send_keys "$id" alt+F4
rc=0
wait_exit "$pid" || rc=$?
[[ $rc == 0 ]] || fail "forkopen ended with $rc after Alt+F4"
echo "intro: ok"

# Without a display the platform refuses to start, and says why.
rc=0
err=$(DISPLAY= "$FORKOPEN_BUILD/forkopen" 2>&1) || rc=$?
[[ $rc != 0 ]] || fail "forkopen without a display exited with 0"
[[ "$err" == *"DISPLAY"* ]] || fail "forkopen without a display said: $err"
echo "no display: ok"
