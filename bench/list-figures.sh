#!/usr/bin/env bash
# The list figures of the README, one benchmark per process so that each peak-memory
# counter is its own: the floor, sign-in to the first rows, peak memory with both lists
# shown, a save made while the lists read their keys, the statistics window's pauses, and
# a typed quick search. QUILLARY_BENCH_HUGE=1 adds the 1M / 10M archive.
# Run after scripts/build.sh; prints to standard output.
set -euo pipefail
cd "$(dirname "$0")/../build"
export QT_QPA_PLATFORM=offscreen
archives=(0 1)
[ -n "${QUILLARY_BENCH_HUGE:-}" ] && archives+=(2)
./bench/FloorBenchmark --benchmark_filter='BM_Floor(BothLists|PersonList|LogList)/' \
  --benchmark_min_time=0.5
for archive in "${archives[@]}"; do
  ./bench/ListsBenchmark --benchmark_filter="BM_SignInToFirstRows/archive:${archive}/"
  ./bench/ListsBenchmark --benchmark_filter="BM_BothListsShownPeakMemory/${archive}"
  ./bench/ResponsivenessBenchmark --benchmark_filter="BM_SaveWhileListsRead/${archive}/"
  ./bench/ResponsivenessBenchmark --benchmark_filter="BM_StatisticsWindowPauses/${archive}/"
done
./bench/ListsBenchmark --benchmark_filter='BM_QuickSearchTyping/archive:1/'
