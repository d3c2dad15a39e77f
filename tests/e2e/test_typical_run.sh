#!/usr/bin/env bash
# The typical run with real programs: LETTER.DOC with two programs, chosen
# by letter, by the arrows and Enter, by Space and by a click; Escape; a
# program that does not exist, then another choice; file names that a
# shell would mangle.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" notepad
make_recorder "$E2E_TMP" write
use_profile '[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\nTXT=nosuchprogram WRITE.EXE\n'

# Opens FILE, waits for its window, does what the rest of the arguments say
# (xdotool keys, or "click N" for the Nth button), and checks the exit code.
run_case() {
  local file=$1
  shift
  rm -f "$E2E_TMP"/*.args
  forkopen "$file" &
  local pid=$! id
  id=$(wait_window "forkopen -- .*")
  if [[ $1 == click ]]; then
    local x y w h
    read -r x y w h < <(window_geometry "$id")
    # Button N's middle: the caption, one line, then two lines a button, at 16-pixel lines.
    xdotool windowfocus "$id"
    click_at $((x + w / 2)) $((y + 21 + 16 + 32 * ($2 - 1) + 16))
  else
    send_keys "$id" "$@"
  fi
  expect_exit "$pid" 0 "forkopen $file"
}

# expect_args NAME ARG: NAME was started once, with the one argument ARG.
expect_args() {
  wait_file "$E2E_TMP/$1.args" || fail "$1 was not started"
  local want
  want=$(printf '%s\n--end--' "$2")
  [[ "$(cat "$E2E_TMP/$1.args")" == "$want" ]] || fail "$1 got [$(cat "$E2E_TMP/$1.args")], wanted [$2]"
}

run_case 'D:\DOCS\LETTER.DOC' w
expect_args write 'D:\DOCS\LETTER.DOC'

run_case 'D:\DOCS\LETTER.DOC' Down Return
expect_args write 'D:\DOCS\LETTER.DOC'

run_case 'D:\DOCS\LETTER.DOC' space
expect_args notepad 'D:\DOCS\LETTER.DOC'

run_case 'D:\DOCS\LETTER.DOC' click 2
expect_args write 'D:\DOCS\LETTER.DOC'

run_case 'D:\DOCS\LETTER.DOC' Escape
[[ ! -e "$E2E_TMP/notepad.args" && ! -e "$E2E_TMP/write.args" ]] || fail "Escape started a program"

# A program that does not exist: the error box (and standard error), then
# the menu again, the focus on the program that failed; another choice
# starts, and ends the run with 0.  Escape instead ends it with 1: nothing
# was started.
for then in w Escape; do
  rm -f "$E2E_TMP"/*.args
  forkopen 'NOTES.TXT' 2>"$E2E_TMP/stderr" &
  pid=$!
  id=$(wait_window "forkopen -- NOTES.TXT")
  send_keys "$id" n
  box=$(wait_window "Forkopen Error")
  [[ $then == w ]] && keep_screenshot exec-error
  send_keys "$box" Return
  wait_gone "$box"
  kill -0 "$pid" 2>/dev/null || fail "forkopen ended after the error box"
  send_keys "$id" "$then"
  rc=0
  wait_exit "$pid" || rc=$?
  grep -qx 'forkopen: Exec of "nosuchprogram" failed. Check program name and PATH of "nosuchprogram".' \
    "$E2E_TMP/stderr" || fail "standard error got: $(cat "$E2E_TMP/stderr")"
  if [[ $then == w ]]; then
    [[ $rc == 0 ]] || fail "forkopen ended with $rc after the second choice"
    expect_args write 'NOTES.TXT'
  else
    [[ $rc == 1 ]] || fail "forkopen ended with $rc after the error box and Escape"
    [[ ! -e "$E2E_TMP/write.args" ]] || fail "Escape started a program"
  fi
done

# Names a shell would take apart arrive whole, as one argument.
odd="$E2E_TMP/it's a \$HOME; \`rm\` -rf.doc"
run_case "$odd" w
expect_args write "$odd"
long="$E2E_TMP/$(printf 'd%.0s' {1..60})/$(printf 'e%.0s' {1..60})/$(printf 'f%.0s' {1..40}).doc"
run_case "$long" w
expect_args write "$long"
echo "typical run: ok"
