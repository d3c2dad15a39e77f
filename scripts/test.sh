#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, headless scenarios and the
# end-to-end tests of the real binaries under Xvfb; then the same suite
# built with AddressSanitizer and UBSan, and each fuzz target for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "test: the suite again under AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFORKOPEN_SANITIZE=ON >/dev/null
ninja -C build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

echo "test: each fuzz target for 10 seconds (scripts/fuzz.sh runs them longer)"
scripts/fuzz.sh --seconds 10
