#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz with libFuzzer (clang, ASan, UBSan).
#
#   scripts/fuzz.sh                      every target for 10 minutes each
#   scripts/fuzz.sh --seconds 60 profile_fuzz
#   scripts/fuzz.sh --build build-fuzz --seconds 10 caret_fuzz   (as ctest runs it)
#
# The fuzz build is made in build-fuzz, and brought up to date each run.  Inputs that
# found new paths are kept in BUILD/fuzz-corpus/TARGET, so a later run goes
# on from there; the seeds in tests/fuzz/corpus/TARGET are only read.  A
# crash or a failed property leaves its input in BUILD/fuzz-artifacts/ and
# makes the script fail; rerun it with: BUILD/TARGET FILE.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$source_dir/build-fuzz"
seconds=600
targets=()
while (($#)); do
  case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for source in "$source_dir"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# The targets are built every time: ninja does nothing when they are up to
# date, and a stale binary would fuzz yesterday's code.
if [[ ! -f "$build/build.ninja" ]]; then
  command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
  cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DFORKOPEN_FUZZ=ON >/dev/null
fi
ninja -C "$build" "${targets[@]}"

failed=0
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  artifacts="$build/fuzz-artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [[ -d "$source_dir/tests/fuzz/corpus/$t" ]] && seeds+=("$source_dir/tests/fuzz/corpus/$t")
  log="$build/fuzz-$t.log"
  # Leaks are looked for by the sanitizer build of the whole suite; here a
  # run is about crashes, overruns and failed properties.
  if "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed=1
    grep -E 'ERROR|property failed|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 || true)
  echo "fuzz: $t $status: ${runs:-?} runs in ${seconds} s (${speed:-?}/s), ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) (log $log)"
done
exit "$failed"
