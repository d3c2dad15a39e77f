#!/usr/bin/env bash
# Suffixes longer than DOS's three letters, from the keyboard: docx and
# markdown added beside an untouched DOC with exact bytes, report.docx
# offering its buttons and a letter starting the program, the DOCX entry
# chosen for report.docx and changed, [x] refused, and a read-only WIN.INI
# reported.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
make_recorder "$E2E_TMP" zed
make_programs apple notepad write yew a b
use_profile '[Extensions]\nDOC=forkopen.exe ^.DOC\n\n[forkopen]\ndoc=NOTEPAD.EXE WRITE.EXE\n'
# The profile is the user's own (the desktop follows no other): the test's
# configuration folder holds it.
export XDG_CONFIG_HOME="$E2E_TMP"

# expect_profile TEXT: WIN.INI holds exactly TEXT (printf escapes).
expect_profile() {
  local want="$E2E_TMP/want.ini"
  printf "$1" >"$want"
  cmp -s "$want" "$WININI" || fail "WIN.INI is not as expected:$(echo; diff "$want" "$WININI")"
}

# associate ID: opens the Associate dialog from window ID's system menu, prints its id.
associate() {
  send_keys "$1" alt+space
  wait_popup "$1" >/dev/null
  send_keys "$1" a
  wait_window Associate
}

# finish PID ID DIALOG: ends the dialog with OK, closes window ID, checks the exit code.
finish() {
  send_keys "$3" alt+o
  wait_gone "$3"
  send_keys "$2" alt+F4
  expect_exit "$1" 0
}

# Typed in one go, as a person types: suffix, blank, programs.
forkopen &
pid=$!
id=$(wait_window forkopen)
dialog=$(associate "$id")
xdotool type --delay 20 "docx apple zed"
send_keys "$dialog" alt+a
send_keys "$dialog" alt+s
xdotool type --delay 20 "markdown notepad write"
send_keys "$dialog" alt+a
keep_screenshot long-suffixes
finish "$pid" "$id" "$dialog"
added='[Extensions]\nDOC=forkopen.exe ^.DOC\nDOCX=forkopen.exe ^.DOCX\nMARKDOWN=forkopen.exe ^.MARKDOWN\n\n'
added+='[forkopen]\ndoc=NOTEPAD.EXE WRITE.EXE\nDOCX= apple zed\nMARKDOWN= notepad write\n'
expect_profile "$added"
# The Adds reached the desktop, the test's own (the sync runs beside the
# dialog, which does not wait for it).
wait_until grep -qsx 'text/markdown=winopen.desktop;' "$XDG_CONFIG_HOME/mimeapps.list" ||
  fail "the desktop sync did not claim text/markdown in the test's own mimeapps.list"

# The new association offers its buttons; Z starts zed with the file's name.
forkopen "$E2E_TMP/report.docx" &
pid=$!
id=$(wait_window "forkopen -- report.docx")
send_keys "$id" z
wait_file "$E2E_TMP/zed.args" || fail "zed was not started"
[[ $(cat "$E2E_TMP/zed.args") == "$E2E_TMP/report.docx"$'\n--end--' ]] || fail "zed got: $(cat "$E2E_TMP/zed.args")"
expect_exit "$pid" 0

# Opened for report.docx, the dialog chooses DOCX's entry; Change writes DOCX.
forkopen "$E2E_TMP/report.docx" &
pid=$!
id=$(wait_window "forkopen -- report.docx")
dialog=$(associate "$id")
# The entry is chosen by a posted double-click, which comes before any key;
# the list then has the focus, and the programs are one Shift+Tab back.
send_keys "$dialog" shift+Tab
xdotool type --delay 20 "apple zed yew"
send_keys "$dialog" alt+c
finish "$pid" "$id" "$dialog"
changed='[Extensions]\nDOC=forkopen.exe ^.DOC\nDOCX=forkopen.exe ^.DOCX\nMARKDOWN=forkopen.exe ^.MARKDOWN\n\n'
# The profile reads values without the blanks around them and replaces
# only the value, so the blank after "=" stays where it was.
changed+='[forkopen]\ndoc=NOTEPAD.EXE WRITE.EXE\nDOCX= apple zed yew\nMARKDOWN= notepad write\n'
expect_profile "$changed"

# [x] cannot be a key of WIN.INI: refused, and not a byte is written.
forkopen &
pid=$!
id=$(wait_window forkopen)
dialog=$(associate "$id")
xdotool type --delay 20 "[x] a b"
send_keys "$dialog" alt+a
box=$(wait_window Error)
expect_profile "$changed"
send_keys "$box" Return
wait_gone "$box"
finish "$pid" "$id" "$dialog"
expect_profile "$changed"

# A WIN.INI its owner made read-only: the failed write is reported.  Root
# would write it anyway, so Forkopen runs as nobody.
chmod 0777 "$E2E_TMP"
chmod 0444 "$WININI"
as=()
[[ $(id -u) == 0 ]] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as[@]}" "$FORKOPEN_BUILD/forkopen" &
pid=$!
id=$(wait_window forkopen)
dialog=$(associate "$id")
xdotool type --delay 20 "txt a b"
send_keys "$dialog" alt+a
box=$(wait_window Error)
keep_screenshot failed-write
send_keys "$box" Return
wait_gone "$box"
finish "$pid" "$id" "$dialog"
expect_profile "$changed"
echo "long suffixes: ok"
