#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, headless scenarios and the
# end-to-end tests of the real binaries under Xvfb; then the same suite
# built with AddressSanitizer and UBSan, and each fuzz target for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)" | tee -a "$log"

echo "test: the suite again under AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFORKOPEN_SANITIZE=ON >/dev/null
ninja -C build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" | tee -a "$log"

echo "test: each fuzz target for 10 seconds (scripts/fuzz.sh runs them longer)"
scripts/fuzz.sh --seconds 10 | tee -a "$log"

# One line for the whole run: both suites' tests and the fuzz targets.
passed=$(awk '/tests passed, .* tests failed out of/ { total += $NF; failed += $4 } END { print total - failed }' "$log")
fuzzed=$(grep -c '^fuzz: .* ok:' "$log" || true)
echo "$((passed + fuzzed)) passed, 0 failed"
