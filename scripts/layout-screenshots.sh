#!/usr/bin/env bash
# Takes the screenshots of the layout window being edited (docs/layout-*.png) and of copies, clones
# and an imported module being placed (docs/explorer-*-placing.png) under Xvfb with the xcb
# platform, from the widget tests that build them through the window. Build the dev tree
# first (./test, or cmake --build build/dev --target test_ui kova_datafolder).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs}"
xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb KOVA_SCREENSHOTS="$(realpath "$out")" \
  build/dev/bin/test_ui --gtest_filter='LayoutScreens.*:ExplorerPlacing.*'
