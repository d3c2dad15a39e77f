#!/usr/bin/env bash
# The rules of which part may use which, checked on the sources (includes)
# and on the built objects (calls: what one file's object needs that
# another's defines):
#   - no file of kernel/, the bottom layer, includes user/, gdi/ or display/;
#   - USER's window core (windows, classes, window words, sending and
#     posting, painting and the frame's drawing, focus, procedure
#     instances, look, cursors) calls nothing above it: not the input, the
#     loop, the modal loops, DefWindowProc, menus, dialogs or controls;
#   - the window core's state (user::core) is touched by the core's files
#     alone: the parts above ask through its functions;
#   - no file of USER below the menus and the controls calls into them:
#     the window core, and the input, the loop and the frame's modal loops
#     that rest on it;
#   - associate/ includes and calls nothing of launcher/: the dialog says
#     that the current suffix changed and the launcher rebuilds;
#   - gdi/ and display/ include nothing above them: no user/, startup/ or
#     shell/ (display/ not gdi/ either);
#   - no file of shell/ includes startup/: the programs call the start-up
#     from above;
#   - winini, which never opens a display, holds no display backend and
#     nothing of USER (its symbols, by nm);
#   - the Wayland module shows only its C entry and needs no shared C++
#     runtime, in every build (the sanitizers' too): nothing of C++ is
#     shared across its boundary;
#   - the module holds none of libstdc++'s exceptions, unwinder or
#     demangler: built without exceptions, it meets the runtime's few
#     entries it calls itself (module_runtime.cpp), and an entry it came to
#     need beyond them would take all of that in again, unseen.
#
# scripts/check_dependencies.sh [BUILD_DIR]   (build/ unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
user_objects=$build/platform/CMakeFiles/platform.dir/user
program_objects=$build/forkopen_program/CMakeFiles/forkopen_program.dir

core="window class window_words messages paint focus procs look cursor nonclient scrollbar"
below_menus="$core input loop nonclient_track scrollbar_track"

broken=0

# report RULE FINDINGS: prints what breaks the rule, if anything.
report() {
  local rule=$1 findings=$2
  if [[ -z "$findings" ]]; then
    echo "dependencies: ok: $rule"
  else
    echo "dependencies: BROKEN: $rule"
    sed 's/^/  /' <<<"$findings"
    broken=1
  fi
}

# includes PATTERN FILE...: the include lines of the files that match.
includes() {
  local pattern=$1
  shift
  grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)" "$@" || true
}

# calls "FROM OBJECTS" "TO OBJECTS": each symbol a FROM object needs that a
# TO object defines, as "from.o -> symbol (to.o)".
calls() {
  local from=$1 to=$2 o
  for o in $from $to; do
    [[ -f "$o" ]] || echo "no object $o (a file renamed? build first)"
  done
  for o in $to; do
    nm --defined-only -g "$o" | awk -v f="${o##*/}" '$2 ~ /^[TDBR]$/ { print $3, f }'
  done | sort -u >"$tmp/defined"
  for o in $from; do
    nm -u "$o" | awk -v f="${o##*/}" '{ print $2, f }'
  done | sort -u | join -o 2.2,1.1,1.2 "$tmp/defined" - |
    while read -r user symbol owner; do
      echo "$user -> $(c++filt "$symbol") ($owner)"
    done
}

export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[[ -d "$user_objects" && -d "$program_objects" && -f "$build/winini" && -f "$build/forkopen-wayland.so" ]] || { echo "dependencies: no objects in $build: build first" >&2; exit 2; }

report "kernel/ includes no user/, gdi/ or display/" \
  "$(includes '(\.\./)+|user/|gdi/|display/' platform/kernel/*)"

# objects NAMES: the USER objects of the named files.
objects() {
  local f
  for f in "$@"; do echo "$user_objects/$f.cpp.o"; done
}
above_core=$(for o in "$user_objects"/*.cpp.o "$user_objects"/controls/*.cpp.o; do
  name=${o#"$user_objects"/}
  [[ " $core " == *" ${name%.cpp.o} "* ]] || echo "$o"
done)
report "USER's window core calls nothing above it" \
  "$(calls "$(objects $core)" "$above_core")"
report "the window core's state is touched by the core's files alone" \
  "$(calls "$above_core" "$user_objects/window.cpp.o" | grep -F ' -> user::core() ' || true)"

below_sources=()
for f in $below_menus; do below_sources+=("platform/user/$f.cpp"); done
report "USER below the menus and controls includes no controls/" \
  "$(includes 'controls/|\.\./' "${below_sources[@]}")"
report "USER below the menus and controls calls nothing of the controls or the menus" \
  "$(calls "$(objects $below_menus)" "$(echo "$user_objects"/controls/*.cpp.o) $user_objects/menu.cpp.o")"

report "associate/ includes nothing of launcher/" \
  "$(includes 'launcher/|\.\./launcher/' forkopen/associate/*)"
report "associate/ calls nothing of launcher/" \
  "$(calls "$(echo "$program_objects"/associate/*.cpp.o)" "$(echo "$program_objects"/launcher/*.cpp.o)")"

report "gdi/ includes nothing of user/, startup/ or shell/" \
  "$(includes '(\.\./)+|user/|startup/|shell/' platform/gdi/*)"
report "display/ includes nothing of gdi/, user/, startup/ or shell/" \
  "$(includes '(\.\./)+|gdi/|user/|startup/|shell/' platform/display/*)"
report "shell/ includes nothing of startup/" \
  "$(includes '(\.\./)+|startup/' platform/shell/*.* platform/shell/desktop/*)"

# The symbols of the winini binary that belong to a display backend or to
# USER: the backends' classes, and the functions and classes of user/.
user_symbols=$(for o in "$user_objects"/*.cpp.o "$user_objects"/controls/*.cpp.o; do
  nm --defined-only -g "$o" | awk '$2 ~ /^[TDBR]$/ { print $3 }'
done | sort -u)
report "winini holds no display backend and nothing of USER" \
  "$(nm -C "$build/winini" | grep -E 'X11Backend|WaylandBackend|display::(openX11|openWayland)' || true
     nm "$build/winini" | awk '{ print $NF }' | sort -u | comm -12 - <(echo "$user_symbols") | c++filt)"

module=$build/forkopen-wayland.so
report "the Wayland module exports only forkopen_open_wayland and needs no shared C++ runtime" \
  "$(nm -D --defined-only "$module" | awk '{ print $NF }' | grep -vx forkopen_open_wayland || true
     readelf -d "$module" | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)' || true)"
report "the Wayland module holds no exception runtime, unwinder or demangler of its own" \
  "$(nm --defined-only "$module" | awk '{ print $NF }' |
     grep -E '^(__gxx_personality_v0|__cxa_throw|__cxa_demangle|_Unwind_RaiseException|_Unwind_Find_FDE)$' || true)"

exit $broken
