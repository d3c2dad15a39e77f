#!/usr/bin/env bash
# The X11 backend under Xvfb: its own check (XTest input, pixels read
# back, clipboard, a server that goes away), then the harness's functions
# on one of its windows, so a broken harness shows here and not as a
# puzzling failure of some other test.
set -euo pipefail
source "$FORKOPEN_SOURCE/tests/e2e/lib.sh"
check="$FORKOPEN_BUILD/x11_backend_check"
[[ -x "$check" ]] || fail "$check is not built"

start_xvfb 640x480
"$check"

# A window that writes down what it gets, until Escape.
"$check" --echo "Harness check" >"$E2E_TMP/echo.txt" &
pid=$!
id=$(wait_window "Harness check")
[[ $(window_geometry "$id") == "50 60 200 100" ]] || fail "geometry: $(window_geometry "$id")"
screenshot "$E2E_TMP/screen.png"
pixel=$(convert "$E2E_TMP/screen.png" -format '%[pixel:p{100,100}]' info:)
[[ "$pixel" == "blue" || "$pixel" == "srgb(0,0,255)" ]] || fail "screen at 100,100 is $pixel"
send_keys "$id" a shift+b Return
click_at 60 70
send_keys "$id" Escape
expect_exit "$pid" 0 "the echo window" 10
expected="focus in
down A 'a'
up A
down Shift ''
down B+shift 'B'
up Shift+shift
up B
down Return ''
up Return
press 1 10,10 (60,70)
release 1 10,10 (60,70)
down Esc ''
up Esc"
diff <(echo "$expected") "$E2E_TMP/echo.txt" || fail "the echo window got other events"

make_recorder "$E2E_TMP" editor
editor "LETTER.DOC" "two words"
editor
wait_file "$E2E_TMP/editor.args" || fail "the recorder wrote nothing"
diff <(printf '%s\n' LETTER.DOC "two words" --end-- --end--) "$E2E_TMP/editor.args" ||
  fail "the recorder wrote other arguments"
echo "x11 backend and harness: ok"
