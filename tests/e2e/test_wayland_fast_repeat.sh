#!/usr/bin/env bash
# A key held under a real sway that repeats it 2,000 times a second: the
# chooser repeats it while it is held, and takes its release and then
# Escape at once, ending without starting a program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
make_recorder "$E2E_TMP" alpha
make_recorder "$E2E_TMP" beta
use_profile '[forkopen]\nDOC=alpha beta\n'
swaymsg "input type:keyboard repeat_rate 2000" >/dev/null
swaymsg "input type:keyboard repeat_delay 50" >/dev/null

forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel "forkopen -- LETTER.DOC" >/dev/null
# Down held for a second, let go, then Escape: one virtual keyboard, so
# the rate is the one the chooser was told with the key.
wtype -P Down -s 1000 -p Down -k Escape
typed=$(date +%s%3N)
rc=0
wait_exit "$pid" 10 || rc=$?
took=$(($(date +%s%3N) - typed))
((rc == 0)) || fail "forkopen did not end on Escape after the held key (status $rc): $(cat "$E2E_TMP/forkopen.log")"
((took < 2000)) || fail "Escape after the held key took $took ms"
[[ ! -e "$E2E_TMP/alpha.args" && ! -e "$E2E_TMP/beta.args" ]] || fail "a program was started"
echo "ok: Escape ended the chooser $took ms after the held key's release"
