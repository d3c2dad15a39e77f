#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, headless scenarios and the
# end-to-end tests of the real binaries under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
