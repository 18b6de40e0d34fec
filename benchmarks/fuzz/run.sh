#!/usr/bin/env bash
# Fuzzes the model reader and the icon library reader for a bounded time each (default 60 s):
# builds them with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in their own
# tree (build/fuzz), seeds them with the data folder's files and the test fixtures, and prints how
# many inputs ran clean. A crash or hang leaves its input in build/fuzz/findings.
#   benchmarks/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
kova_install_deps "${KOVA_PACKAGES_BUILD[@]}" "${KOVA_PACKAGES_BENCH[@]}"
seconds="${1:-60}"
build="$(kova_root)/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_TREE=dev -DKOVA_FUZZ=ON \
  -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCH=OFF -DKOVA_BUILD_TRAINING=OFF -DKOVA_PCH=OFF >/dev/null
cmake --build "$build" -j4 --target fuzz_model_reader fuzz_icon_library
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
