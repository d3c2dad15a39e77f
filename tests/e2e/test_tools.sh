#!/usr/bin/env bash
# The programs' options, as a person types them: --help and --version
# answer on standard output with exit code 0 before any display is needed,
# a wrong call prints the usage on standard error with exit code 2, and
# after "--" a name that looks like an option is a file.  Forkopen hands a
# relative name beginning with "-" to the chosen program as a path, so the
# program does not take it for an option.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
use_profile '[forkopen]\nZZZ=NOTEPAD.EXE WRITE.EXE\n'
make_recorder "$E2E_TMP" notepad

# expect CODE OUT ERR COMMAND...: runs COMMAND with no display; its exit code
# must be CODE, its standard output begin with OUT and its standard error
# begin with ERR (each "" for empty).
expect() {
  local code=$1 out=$2 err=$3 rc=0
  shift 3
  env -u DISPLAY "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || rc=$?
  ((rc == code)) || fail "$*: exit code $rc, not $code; $(cat "$E2E_TMP/err")"
  if [[ -z "$out" ]]; then [[ ! -s "$E2E_TMP/out" ]]; else [[ "$(cat "$E2E_TMP/out")" == "$out"* ]]; fi ||
    fail "$*: standard output: $(cat "$E2E_TMP/out")"
  if [[ -z "$err" ]]; then [[ ! -s "$E2E_TMP/err" ]]; else [[ "$(cat "$E2E_TMP/err")" == "$err"* ]]; fi ||
    fail "$*: standard error: $(cat "$E2E_TMP/err")"
}

version=$(sed -n 's/^project(forkopen VERSION \([0-9.]*\).*/\1/p' "$FORKOPEN_SOURCE/CMakeLists.txt")
for tool in forkopen winopen winini; do
  expect 0 "usage: $tool " "" "$tool" --help
  expect 0 "$tool $version" "" "$tool" --version
  expect 2 "" "$tool: unknown option --frobnicate" "$tool" --frobnicate
  expect 2 "" "$tool: unknown option -v.zzz" "$tool" -v.zzz
done
expect 2 "" "winopen: no file to open" winopen
expect 2 "" "winopen: one file at a time" winopen a.zzz b.zzz
expect 2 "" "forkopen: one file at a time" forkopen rel.zzz LETTER.ZZZ
expect 2 "" "usage: winini " winini
expect 2 "" "usage: winini " winini get forkopen
expect 1 "" "forkopen: no X display" forkopen -- --help
# A value beginning with "-" is a value, after the command word.
expect 0 "" "" winini set forkopen ZZZ "-n NOTEPAD.EXE"
expect 0 "-n NOTEPAD.EXE" "" winini get forkopen ZZZ
# A value is stored as given, blanks at its ends too, and writing it again
# leaves the file byte for byte as it was.
for ((i = 0; i < 4; i++)); do expect 0 "" "" winini set forkopen ZZY " a b"; done
grep -qxF "ZZY= a b" "$WININI" || fail "four writes of \" a b\" left: $(grep ZZY "$WININI")"
expect 0 "" "" winini set forkopen ZZZ "NOTEPAD.EXE WRITE.EXE"

# After "--", with a display: Forkopen opens -v.zzz and the program gets its
# path; a name's own leading blank reaches the program too.
start_xvfb 800x600
mkdir -p "$E2E_TMP/docs"
for name in -v.zzz " lead.zzz"; do
  touch "$E2E_TMP/docs/$name"
  rm -f "$E2E_TMP/notepad.args"
  (cd "$E2E_TMP/docs" && exec forkopen -- "$name") &
  pid=$!
  id=$(wait_window "forkopen -- $name")
  send_keys "$id" n
  wait_file "$E2E_TMP/notepad.args" || fail "notepad was not started for [$name]"
  expected=$name
  [[ $name == -* ]] && expected=$E2E_TMP/docs/$name
  [[ "$(cat "$E2E_TMP/notepad.args")" == "$(printf '%s\n' "$expected" --end--)" ]] ||
    fail "notepad got $(cat "$E2E_TMP/notepad.args") for [$name]"
  rc=0
  wait_exit "$pid" 10 || rc=$?
  ((rc == 0)) || fail "forkopen ended with $rc"
done
echo "tools: ok"
