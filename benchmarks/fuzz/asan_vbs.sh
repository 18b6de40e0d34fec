#!/usr/bin/env bash
# Runs every script conformance file (tests/vbscript) through vbsrun built with AddressSanitizer,
# in its own tree (build/asan): a read or write through freed storage, a buffer overrun or a leak
# fails the run even where the output happens to match. Light enough for a CI step of its own:
# only the script engine, the libraries it links and vbsrun are built.
#   benchmarks/fuzz/asan_vbs.sh [FILE.vbs...]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
kova_install_deps "${KOVA_PACKAGES_BUILD[@]}" "${KOVA_PACKAGES_TEST[@]}"
kova_asan_build
build="$(kova_root)/asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export QT_QPA_PLATFORM=offscreen
files=("$@")
if [ ${#files[@]} -eq 0 ]; then files=(tests/vbscript/*.vbs); fi
# One file: "ok" or "FAILED" and the head of what went wrong; the files run side by side.
run_one() {
  local out
  if out="$(cmake -DVBSRUN="$1" -DSCRIPT="$2" -P cmake/RunVbs.cmake 2>&1)"; then
    echo "ok      $2"
  else
    printf 'FAILED  %s\n%s\n' "$2" "$(echo "$out" | head -40)"
  fi
}
export -f run_one
report="$(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(kova_jobs)" bash -c 'run_one "$0" "$1"' "$build/bin/vbsrun")"
echo "$report"
failed="$(grep -c '^FAILED' <<<"$report" || true)"
echo "$(( ${#files[@]} - failed )) of ${#files[@]} script files ran clean under AddressSanitizer"
[ "$failed" -eq 0 ]
