#!/usr/bin/env bash
# The Associate dialog under a headless sway, from the intro window's
# system menu: the suffix typed, a held key repeating at the compositor's
# rate, a dead key composing, the rest of the programs pasted from another
# client's clipboard and the field copied back to it, then Add and OK.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
start_sway 800x600
use_profile '; my settings\n[forkopen]\nDisplayPath=no\nDOC=alpha beta\n'
make_programs alpha é beta

# clipboard_is TEXT: another client pastes exactly TEXT.
clipboard_is() { [[ $(wl-paste -n 2>/dev/null) == "$1" ]]; }
# clipboard_matches REGEX: what another client pastes matches REGEX.
clipboard_matches() { [[ $(wl-paste -n 2>/dev/null) =~ $1 ]]; }

forkopen 2>"$E2E_TMP/forkopen.log" &
pid=$!
wait_toplevel forkopen >/dev/null
before=$(screen_sum)
wl_keys -M alt -k space -m alt
wait_screen_change "$before" "Alt+Space"
wl_keys a
read -r dx dy dw dh < <(wait_toplevel Associate)
wait_pixel $((dx + dw / 2)) $((dy + 5)) 000080
# The suffix field has the focus; Tab moves on to the programs.
wl_keys abc -k Tab
# A key held down repeats at the compositor's rate (25 a second after
# 600 ms, sway's default): held for 1.2 s, x comes some ten times.
wtype -P x -s 1200 -p x
wl_keys -M shift -k Home -m shift -M ctrl -k c -m ctrl
wait_until -t 5 clipboard_matches '^xxxxx+$' || fail "a held x typed [$(wl-paste -n 2>&1)]"
wl_keys -k BackSpace
# A dead key composes with the next: the accent and e type one é.
wl_keys 'alpha ' -k dead_acute -k e
printf ' beta' | wl-copy 2>/dev/null
wait_until -t 5 clipboard_is " beta" || fail "another client's copy did not reach the clipboard"
wl_keys -M ctrl -k v -m ctrl
keep_screenshot wayland-associate
# And the other way: the field's text, selected and copied, is what
# another client pastes.
wl_keys -M shift -k Home -m shift -M ctrl -k c -m ctrl
wait_until -t 5 clipboard_is "alpha é beta" || fail "the copied text is [$(wl-paste -n 2>&1)]"
wl_keys -k End
wl_keys -M alt -k a -m alt
wl_keys -M alt -k o -m alt
wait_no_toplevel Associate
wait_profile "ABC=forkopen.exe ^.ABC"
wait_profile "ABC=alpha é beta"
grep -qxF "; my settings" "$WININI" || fail "the comment line was lost"
wl_keys -M alt -k F4 -m alt
ended "$pid"
echo "wayland associate: ok"
