#!/usr/bin/env bash
# Configures build/ and builds the given targets there, or everything (program, layout
# helper, tests, benchmarks) when none is given. The configuration is the same for every
# caller, so a run after a test run, or the other way round, rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache makes a rebuild from a fresh clone cheap where an earlier build filled its cache.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths below the checkout count relative to it, so another clone hits the same cache.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
