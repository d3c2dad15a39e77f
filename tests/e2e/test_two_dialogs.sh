#!/usr/bin/env bash
# Two Forkopens with their Associate dialogs open at once: what one adds,
# the other must not overwrite.  A adds AAA; B, whose list was made before
# that, then adds AAA too and is refused, and WIN.INI keeps A's programs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
use_profile '; my settings\n[forkopen]\nDisplayPath=no\n'
make_programs alpha beta gamma delta

# other_window NAME ID: the shown window whose whole title is NAME and that is not ID.
shown_other() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -n 1 | grep -q .; }
other_window() {
  wait_until shown_other "$1" "$2" || fail "no second window \"$1\" within 10 s"
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -n 1
}

forkopen &
pid_a=$!
id_a=$(wait_window forkopen)
dialog_a=$(open_associate "$id_a")
forkopen &
pid_b=$!
id_b=$(other_window forkopen "$id_a")
send_keys "$id_b" alt+space
wait_popup "$id_a" >/dev/null
send_keys "$id_b" a
dialog_b=$(other_window Associate "$dialog_a")

# A adds AAA; the blank moves on to the programs field, and with them.
# (Home gives the dialog the focus before the typing.)
send_keys "$dialog_a" Home
xdotool type --delay 20 "aaa alpha beta"
send_keys "$dialog_a" alt+a
wait_profile "AAA= alpha beta"

# B adds AAA from a list that does not show it: refused, nothing written.
cp "$WININI" "$E2E_TMP/after-a.ini"
send_keys "$dialog_b" Home
xdotool type --delay 20 "aaa gamma delta"
send_keys "$dialog_b" alt+a
box=$(wait_window Error)
keep_screenshot two-dialogs-refused
send_keys "$box" Return
wait_gone "$box"
cmp -s "$WININI" "$E2E_TMP/after-a.ini" || fail "B's Add changed WIN.INI: $(cat "$WININI")"
grep -qxF "AAA= alpha beta" "$WININI" || fail "A's programs were lost: $(cat "$WININI")"

for pair in "$dialog_b $id_b $pid_b" "$dialog_a $id_a $pid_a"; do
  read -r dialog id pid <<<"$pair"
  send_keys "$dialog" alt+o
  wait_gone "$dialog"
  send_keys "$id" alt+F4
  expect_exit "$pid" 0
done
grep -qxF "; my settings" "$WININI" || fail "the comment line was lost"
echo "two dialogs: ok"
