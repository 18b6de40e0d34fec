#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own tree (build/fuzz), so they keep building with clang;
# ./bench runs it, benchmarks/fuzz/run.sh runs it before it fuzzes. Prints the tree's folder.
#   benchmarks/fuzz/build.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
kova_install_deps "${KOVA_PACKAGES_BUILD[@]}" "${KOVA_PACKAGES_BENCH[@]}"
build="$(kova_root)/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_TREE=dev -DKOVA_FUZZ=ON \
  -DKOVA_BUILD_TESTS=OFF -DKOVA_BUILD_BENCH=OFF -DKOVA_BUILD_TRAINING=OFF -DKOVA_PCH=OFF >/dev/null
cmake --build "$build" -j"$(kova_jobs)" --target fuzz_model_reader fuzz_icon_library >&2
echo "$build"
