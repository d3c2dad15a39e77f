#!/usr/bin/env bash
# scripts/run.sh as a new user meets it: without a display it says so at
# once, having installed and built nothing; with one it builds only what
# the run needs, opens the sample, and leaves no folder behind.  It runs
# from a copy of the tree whose build/ is this build, with cmake, ninja
# and dpkg-query replaced by recorders, so nothing real is built.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

tree="$E2E_TMP/tree"
mkdir -p "$tree/scripts" "$E2E_TMP/shims" "$E2E_TMP/tmp"
cp "$FORKOPEN_SOURCE"/scripts/{run,setup,build}.sh "$tree/scripts/"
cp -r "$FORKOPEN_SOURCE/samples" "$tree/samples"
ln -s "$FORKOPEN_BUILD" "$tree/build"
for tool in cmake ninja dpkg-query; do
  cat >"$E2E_TMP/shims/$tool" <<SHIM
#!/usr/bin/env bash
echo "$tool \$*" >>"$E2E_TMP/calls"
[[ $tool == dpkg-query ]] && echo "install ok installed"
exit 0
SHIM
  chmod +x "$E2E_TMP/shims/$tool"
done
export PATH="$E2E_TMP/shims:$PATH" TMPDIR="$E2E_TMP/tmp"

# No display: the message, status 1, and not one call of the set-up or the build.
rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tree/scripts/run.sh" 2>&1) || rc=$?
((rc == 1)) || fail "without a display run.sh ended with $rc: $out"
[[ $out == *"there is no Wayland compositor or X display"* ]] || fail "no message: $out"
[[ ! -e "$E2E_TMP/calls" ]] || fail "run.sh set up or built before it found no display: $(cat "$E2E_TMP/calls")"

# A display: the build asks for the program and the opener only, and the
# sample's folder is gone once the window is closed.
start_xvfb
env -u WAYLAND_DISPLAY "$tree/scripts/run.sh" >"$E2E_TMP/run.log" 2>&1 &
pid=$!
id=$(wait_window "forkopen -- LETTER.DOC")
grep -qx "ninja -C build forkopen winopen" "$E2E_TMP/calls" || fail "the build was not of the run's targets: $(cat "$E2E_TMP/calls")"
[[ -n $(ls -A "$E2E_TMP/tmp") ]] || fail "the sample is not in TMPDIR while it runs"
send_keys "$id" Escape
rc=0
wait_exit "$pid" || rc=$?
((rc == 0)) || fail "run.sh ended with $rc: $(cat "$E2E_TMP/run.log")"
[[ -z $(ls -A "$E2E_TMP/tmp") ]] || fail "run.sh left behind: $(ls -A "$E2E_TMP/tmp")"
echo "run.sh: ok"
