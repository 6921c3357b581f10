#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest on the
# offscreen Qt platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
