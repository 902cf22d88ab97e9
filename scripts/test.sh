#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests that need a real X server start their own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

run_ctest() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
  else
    ctest "$@"
  fi
}
(cd build && run_ctest --output-on-failure -j"$jobs" --timeout 600)

# The display-free tests and the Qt widget tests again (labels core and gui: mesh/, images/,
# the editing arithmetic, the configuration file, the hostile-input cases, the panel and the
# texture window), under AddressSanitizer with leak checking and UndefinedBehaviorSanitizer, so
# that out-of-bounds reads, use after free, leaks and undefined arithmetic fail the run. Every
# sanitizer report ends its test with a failure.
if [ "${POLYSKIN_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPOLYSKIN_SANITIZE=ON -DPOLYSKIN_BENCHMARKS=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/../tests/lsan_gui.supp \
    ctest --output-on-failure -j"$jobs" -L 'core|gui' --timeout 600)
fi
