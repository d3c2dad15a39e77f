#!/usr/bin/env bash
# Faults around the real program: the X server going away under it, a
# WIN.INI it may not write, and a WIN.INI that another program replaces
# while the Associate dialog is open.  In each the program must neither
# crash nor lose a byte of what others wrote.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
export PATH="$FORKOPEN_BUILD:$PATH"
export WININI="$E2E_TMP/win.ini"
make_programs notepad write
profile=$'; mine\n[forkopen]\nDOC=notepad write\n[Extensions]\ndoc=forkopen.exe ^.DOC\n'

# Opens the Associate dialog of main window ID for LETTER.DOC, which fills
# the fields with the DOC entry; runs HOOK, if given, while the dialog is
# open; then presses Change (a write of both sections), answers the box of
# a failed write when FAILS is given, and presses OK.
change_in_dialog() {
  local id=$1 dialog box
  send_keys "$id" alt+space a
  dialog=$(wait_window Associate)
  [[ -n ${2:-} ]] && "$2"
  send_keys "$dialog" alt+c
  if [[ -n ${3:-} ]]; then
    box=$(wait_window Error)
    send_keys "$box" Return
    wait_gone "$box"
  fi
  send_keys "$dialog" alt+o
}

# --- the X server goes away: a message and exit code 1, not a core dump.
start_xvfb 800x600
printf '%s' "$profile" >"$WININI"
forkopen "$E2E_TMP/LETTER.DOC" 2>"$E2E_TMP/lost.err" &
pid=$!
wait_window "forkopen -- LETTER.DOC" >/dev/null
kill "$_e2e_xvfb"
wait "$_e2e_xvfb" 2>/dev/null || true
rc=0
wait_exit "$pid" 10 || rc=$?
[[ $rc == 1 ]] || fail "after the server went away the exit code is $rc: $(cat "$E2E_TMP/lost.err")"
grep -q "lost the connection to the X display" "$E2E_TMP/lost.err" ||
  fail "no message when the server went away: $(cat "$E2E_TMP/lost.err")"
printf '%s' "$profile" | cmp -s - "$WININI" || fail "WIN.INI changed when the server went away"

# --- a read-only WIN.INI, or one in a read-only directory: the Change
# writes nothing, says so in a box, and the program goes on and closes
# normally.
start_xvfb 800x600
printf '%s' "$profile" >"$WININI"
chmod 0444 "$WININI"
ro_dir="$E2E_TMP/ro"
mkdir -p "$ro_dir"
cp "$WININI" "$ro_dir/win.ini"
chmod 0555 "$ro_dir"
for ini in "$WININI" "$ro_dir/win.ini"; do
  # Root writes whatever the mode bits say; the program runs as nobody then.
  runner=()
  if [[ $(id -u) == 0 ]]; then
    chmod 0777 "$E2E_TMP"  # only the file's own mode, or its directory's, says no
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  cp "$ini" "$E2E_TMP/before.ini"
  WININI="$ini" "${runner[@]}" "$FORKOPEN_BUILD/forkopen" "$E2E_TMP/LETTER.DOC" 2>"$E2E_TMP/ro.err" &
  pid=$!
  id=$(wait_window "forkopen -- LETTER.DOC")
  change_in_dialog "$id" "" fails
  send_keys "$id" Escape
  rc=0
  wait_exit "$pid" 10 || rc=$?
  [[ $rc == 0 ]] || fail "with $ini read-only the program ended with $rc: $(cat "$E2E_TMP/ro.err")"
  cmp -s "$ini" "$E2E_TMP/before.ini" || fail "$ini changed although it is read-only"
done

# --- the file replaced while the dialog is open: the Change keeps what the
# other program wrote and changes only its own keys.
chmod 0644 "$WININI"
printf '%s' "$profile" >"$WININI"
# The lock that nobody made above is nobody's, and a writer takes only a
# lock of its own.
rm -f "$WININI.lock"
replace_profile() {
  printf '; theirs\n[forkopen]\nDOC=abiword gedit\nPCX=gimp\n' >"$E2E_TMP/theirs.ini"
  mv "$E2E_TMP/theirs.ini" "$WININI"
}
forkopen "$E2E_TMP/LETTER.DOC" &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
change_in_dialog "$id" replace_profile
send_keys "$id" Escape
expect_exit "$pid" 0 "after the replacement the program" 10
expected=$'; theirs\n[forkopen]\nDOC=notepad write\nPCX=gimp\n[Extensions]\nDOC=forkopen.exe ^.DOC'
printf '%s\n' "$expected" | cmp -s - "$WININI" || fail "after the replacement WIN.INI is: $(cat "$WININI")"
echo "faults: ok"
