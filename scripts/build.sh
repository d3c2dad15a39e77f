#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors under CI): every
# target, or only the targets named.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S . -B build -G Ninja -DFORKOPEN_WERROR=$werror >/dev/null
ninja -C build "$@"
