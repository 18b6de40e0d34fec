#!/bin/sh
# Runs a test program on the xcb platform under a virtual X server (the windows as a user's
# display shows them). Without Xvfb the run is skipped with a message; ./test installs it.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the run on the xcb platform is skipped"
  exit 77
fi
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
