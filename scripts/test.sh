#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, headless scenarios and the
# end-to-end tests of the real binaries under Xvfb; the Debian package
# (built, checked, installed and removed); then the same suite built with
# AddressSanitizer and UBSan, and each fuzz target for a while.
# A phase that fails does not stop the others: the run goes on, and ends
# by listing every phase that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failures=()

# phase NAME COMMAND...: runs one phase, its output also kept in the log for the count.
phase() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "test: $name" | tee -a "$log"
  "$@" 2>&1 | tee -a "$log" || rc=$?
  if ((rc == 0)); then
    echo "test: $name passed in $((SECONDS - start)) s"
  else
    echo "test: $name FAILED (exit $rc) after $((SECONDS - start)) s"
    failures+=("$name")
  fi
}

suite() { ctest --test-dir "$1" --output-on-failure -j "$(nproc)"; }
asan_build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFORKOPEN_SANITIZE=ON >/dev/null &&
    ninja -C build-asan
}

scripts/setup.sh
phase "build" scripts/build.sh
[[ " ${failures[*]} " == *" build "* ]] || phase "the suite" suite build
[[ " ${failures[*]} " == *" build "* ]] || phase "the Debian package" tests/package/test_deb.sh
phase "the sanitizer build" asan_build
[[ " ${failures[*]} " == *" the sanitizer build "* ]] || phase "the suite under ASan and UBSan" suite build-asan
phase "each fuzz target for 10 seconds (scripts/fuzz.sh runs them longer)" scripts/fuzz.sh --seconds 10

# One line for the whole run: both suites' tests, the package and the fuzz targets.  A
# phase that failed without a counted failure (a build) counts as one.
read -r passed failed < <(awk '
  /tests passed, .* tests failed out of/ { total += $NF; failed += $4 }
  /^fuzz: .* ok:/ { total++ }
  /^package: ok$/ { total++ }
  /^fuzz: .* FAILED:/ { total++; failed++ }
  END { print total - failed, failed + 0 }' "$log")
for f in "${failures[@]}"; do
  case "$f" in "the suite"* | "each fuzz"*) ;; *) failed=$((failed + 1)) ;; esac
done
((${#failures[@]} == 0 || failed > 0)) || failed=${#failures[@]}
((${#failures[@]} == 0)) || printf 'test: failed: %s\n' "${failures[@]}"
# The failed tests by name under their phase, so that the run's last lines say which.
awk '/^test: / && !/ (passed|FAILED) / { phase = substr($0, 7) }
  /The following tests FAILED:/ { listing = 1; next }
  listing && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+/, ""); print "test: in " phase ": " $0; next }
  { listing = 0 }' "$log"
echo "$passed passed, $failed failed"
((${#failures[@]} == 0))
