#!/usr/bin/env bash
# Fuzzes the model reader and the icon library reader for a bounded time each (default 60 s):
# builds them with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in their own
# tree (build/fuzz), seeds them with the data folder's files and the test fixtures, and prints how
# many inputs ran clean. A crash or hang leaves its input in build/fuzz/findings.
#   benchmarks/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
build="$(bash benchmarks/fuzz/build.sh)"
mkdir -p "$build/findings"
run() {
  local target="$1"; shift
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp "$@" "$corpus/"
  # Memory bound above the value tables' own limit; a read that takes 10 s counts as a hang.
  "$build/bin/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -malloc_limit_mb=4096 -artifact_prefix="$build/findings/$target-" -print_final_stats=1 \
    2>"$build/$target.log" || { echo "$target: a finding, see $build/findings and $build/$target.log"; return 1; }
  local runs
  runs="$(grep -m1 'stat::number_of_executed_units' "$build/$target.log" | awk '{print $2}')"
  echo "$target: $runs inputs ran clean in ${seconds} s"
}
status=0
# The inputs' files of the two targets (FuzzSupport.h).
trap 'rm -f "${TMPDIR:-/tmp}"/kova_fuzz_*' EXIT
run fuzz_model_reader data/*.KVmdl tests/data/persistence/*.KVsim || status=1
run fuzz_icon_library data/ICON/*.KVicon || status=1
exit $status
