#!/usr/bin/env bash
# Browse... in the Associate dialog, under openbox and by the keys alone:
# Alt+B lists the installed applications for the suffix typed, Down and
# Enter put the chosen one's desktop-file ID after the programs typed, Add
# writes both to WIN.INI.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_xvfb 800x600
start_openbox
sys="$E2E_TMP/sys"
mkdir -p "$sys/mime" "$sys/applications"
export XDG_DATA_DIRS="$sys"
printf '50:text/plain:*.txt\n' >"$sys/mime/globs2"
for app in Editor Writer; do
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%f\nMimeType=text/plain;\n' \
    "$app" "${app,,}" >"$sys/applications/org.example.$app.desktop"
done
use_profile '[forkopen]\n'
# The name typed beside the chosen application, on PATH as Add's check wants.
make_recorder "$E2E_TMP" notepad

# Seen by edit_association after Alt+B: the list, painted, then the
# second name chosen, and Add.
choose_second() {
  local picker geometry
  picker=$(wait_window "Installed Applications")
  read -r -a geometry < <(window_geometry "$picker")
  settled_picture "$E2E_TMP/picker.png" "${geometry[@]}" >/dev/null
  keep_screenshot browse-applications
  send_keys "$picker" Down Return
  wait_gone "$picker"
  send_keys "$dialog" alt+a
}
# openbox keeps Alt+Space for its own window menu.
MENU_KEY=F10 edit_association txt notepad b choose_second
wait_profile "TXT=forkopen.exe ^.TXT"
wait_profile "TXT=notepad org.example.Writer.desktop"
echo "browse applications: ok"
