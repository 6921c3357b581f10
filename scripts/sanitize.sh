#!/usr/bin/env bash
# Builds the program and its tests under a sanitizer and runs the whole suite with CTest
# on the offscreen Qt platform:
#   scripts/sanitize.sh address   # AddressSanitizer with UndefinedBehaviorSanitizer, build-asan/
#   scripts/sanitize.sh thread    # ThreadSanitizer, build-tsan/
# A report fails the test that made it. The libraries the program uses are not built with
# the sanitizer; what lies wholly inside them is suppressed in scripts/sanitizers/, each
# suppression with its reason. JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  address) folder=build-asan ;;
  thread) folder=build-tsan ;;
  *)
    echo "usage: $0 address|thread" >&2
    exit 2
    ;;
esac
jobs=${JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLARY_SANITIZE="$1" \
  "${launcher[@]}" >/dev/null
cmake --build "$folder" -j "$jobs"

suppressions=$PWD/scripts/sanitizers
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Qt and the other libraries are not built with the sanitizer: their memory accesses are
# not seen, nor is most of their synchronisation (Qt's mutexes wait on futexes). What
# their calls into the sanitizer's interceptors (malloc, memcpy, pthread) would report is
# therefore noise, such as Qt's own image-scaling threads racing on Qt's own buffers; the
# accesses of our code are all checked, whoever calls it.
export TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:print_suppressions=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
ctest --test-dir "$folder" --output-on-failure -j "$jobs"
