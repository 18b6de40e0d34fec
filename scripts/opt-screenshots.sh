#!/usr/bin/env bash
# Takes the screenshots of the optimisation windows (docs/opt-*.png) under Xvfb with the xcb
# platform, from the widget tests that drive them as a user does. Build the dev tree first
# (./test, or cmake --build build/dev --target test_ui kova_datafolder).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb KOVA_SCREENSHOTS="$(realpath "$out")" \
  build/dev/bin/test_ui --gtest_filter='Opt*.Screenshot*'
