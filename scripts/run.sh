#!/usr/bin/env bash
# Installs what is missing, builds the program and the layout helper (not the tests and
# benchmarks), lays out build/program/ and starts the program there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
scripts/build.sh quillary quillary-layout
scripts/layout.sh
cd build/program
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Quillary on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a ./quillary
fi
exec ./quillary
