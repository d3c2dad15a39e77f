#!/usr/bin/env bash
# The includes the tree's layout forbids, one rule a line: a folder, the
# folders it must not include, and why.  Exits 1, naming every offending
# line, when a rule is broken.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0

# rule FOLDER FORBIDDEN WHY: no file under FOLDER includes a header under FORBIDDEN.
rule() {
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$2/" "$1" || true)
  if [[ -n $hits ]]; then
    echo "dependencies: $1 includes $2 ($3):"
    echo "$hits"
    failed=1
  fi
}

rule forkopen/associate launcher "the dialog reports a touched suffix; the launcher rebuilds its buttons"

((failed == 0)) && echo "dependencies: ok"
exit "$failed"
