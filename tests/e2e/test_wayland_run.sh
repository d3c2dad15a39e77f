#!/usr/bin/env bash
# The native Wayland backend under a headless sway, the typical run: on
# Wayland of its own accord with no X server to fall back on, floated in
# the middle, a letter starts the program with the file and an activation
# token of its own (the launcher's is the chooser's alone), and Escape
# starts none.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
make_recorder "$E2E_TMP" alpha
make_recorder "$E2E_TMP" beta
use_profile '[forkopen]\nDisplayPath=no\nDOC=alpha beta\n'

cat >>"$E2E_TMP/bin/beta" <<EOT
echo "token \${XDG_ACTIVATION_TOKEN-none} \${DESKTOP_STARTUP_ID-none}" >"$E2E_TMP/beta.env"
EOT
XDG_ACTIVATION_TOKEN=from-the-launcher forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
read -r x y w h < <(wait_toplevel "forkopen -- LETTER.DOC")
((x == (800 - w) / 2 && y == (600 - h) / 2)) || fail "the chooser is not floated in the middle: $x $y $w $h"
wait_pixel $((x + w / 2)) $((y + 5)) 000080  # the active caption
keep_screenshot wayland-chooser
wl_keys b
ended "$pid"
wait_file "$E2E_TMP/beta.args" || fail "beta was not started"
[[ $(cat "$E2E_TMP/beta.args") == $'D:\\DOCS\\LETTER.DOC\n--end--' ]] ||
  fail "beta got [$(cat "$E2E_TMP/beta.args")]"
wait_file "$E2E_TMP/beta.env" || fail "beta wrote no environment"
read -r _ token startup_id <"$E2E_TMP/beta.env"
[[ $token != none && $token != from-the-launcher && $startup_id == none ]] ||
  fail "beta was handed $(cat "$E2E_TMP/beta.env")"
rm -f "$E2E_TMP"/*.args

forkopen 'D:\DOCS\LETTER.DOC' 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel "forkopen -- LETTER.DOC" >/dev/null
wl_keys -k Escape
ended "$pid"
[[ ! -e "$E2E_TMP/alpha.args" && ! -e "$E2E_TMP/beta.args" ]] || fail "Escape started a program"
echo "wayland run: ok"
