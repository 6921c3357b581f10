#!/usr/bin/env bash
# Configures and builds everything (program, layout helper, tests, benchmarks) in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache makes a rebuild from a fresh clone cheap where an earlier build filled its cache.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths below the checkout count relative to it, so another clone hits the same cache.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)"
