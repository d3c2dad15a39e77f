#!/usr/bin/env bash
# The typical run with real programs: LETTER.DOC with two programs, chosen
# by letter, by the arrows and Enter, by Space and by a click; Escape; a
# program that does not exist; file names that a shell would mangle.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
bin="$E2E_TMP/bin"
mkdir -p "$bin"
make_recorder "$bin" notepad
make_recorder "$bin" write
export PATH="$bin:$FORKOPEN_BUILD:$PATH"
export WININI="$E2E_TMP/win.ini"
printf '[forkopen]\nDOC=NOTEPAD.EXE WRITE.EXE\nTXT=nosuchprogram WRITE.EXE\n' > "$WININI"

# Opens FILE, waits for its window, does what the rest of the arguments say
# (keys, or "click N" for the Nth button), and checks the exit code.
run_case() {
  local file=$1; shift
  rm -f "$bin"/*.args
  forkopen "$file" &
  local pid=$!
  local id
  id=$(wait_window "^forkopen -- ")
  if [[ $1 == click ]]; then
    read -r x y w h < <(window_geometry "$id")
    # Button N's middle: one line down, two lines a button, at 16-pixel lines.
    click_at $((x + w / 2)) $((y + 21 + 16 + 32 * ($2 - 1) + 16))
  else
    send_keys "$@"
  fi
  local code
  code=$(wait_exit "$pid")
  [[ "$code" == 0 ]] || fail "forkopen $file ended with $code"
}

expect_args() {
  local name=$1 want=$2
  wait_file "$bin/$name.args" || fail "$name was not started"
  local got
  got=$(tr '\0' '\n' < "$bin/$name.args")
  [[ "$got" == "$want" ]] || fail "$name got [$got], wanted [$want]"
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
[[ ! -e "$bin/notepad.args" && ! -e "$bin/write.args" ]] || fail "Escape started a program"

# A program that does not exist: the error box, then the end.
rm -f "$bin"/*.args
forkopen 'NOTES.TXT' &
pid=$!
wait_window "^forkopen -- " >/dev/null
send_keys n
wait_window "^Forkopen Error$" >/dev/null
screenshot "$E2E_TMP/error.png"
send_keys Return
code=$(wait_exit "$pid")
[[ "$code" == 0 ]] || fail "forkopen ended with $code after the error box"

# Names a shell would take apart arrive whole, as one argument.
odd="$E2E_TMP/it's a \$HOME; \`rm\` -rf.doc"
run_case "$odd" w
expect_args write "$odd"
long="$E2E_TMP/$(printf 'd%.0s' {1..60})/$(printf 'e%.0s' {1..60})/$(printf 'f%.0s' {1..40}).doc"
run_case "$long" w
expect_args write "$long"
echo "typical run: ok"
