#!/usr/bin/env bash
# The grid windows' screenshots in docs/ (built by ./test into build/dev): the program on an
# Xvfb screen of 1600 x 1000 with the xcb platform.
set -euo pipefail
cd "$(dirname "$0")/../.."
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" build/dev/bin/gridshots docs
