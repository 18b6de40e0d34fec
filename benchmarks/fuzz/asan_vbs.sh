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
kova_asan_run "$@"
