#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests that need a real X server start their own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
# Line tables are debug information enough for a test run's backtraces, at two thirds of the
# compile time of full -g.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"

run_ctest() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest "$@"
  else
    ctest "$@"
  fi
}
# Both phases run whatever the first one's result, so that a failure in one hides nothing of
# the other; the script fails at the end if either did.
normal=0
(cd build && run_ctest --output-on-failure -j"$jobs" --timeout 600) 2>&1 | tee build/ctest.log || normal=$?
sanitized=skipped

# The display-free tests and the Qt widget tests again (labels core and gui: mesh/, images/,
# the editing arithmetic, the configuration file, the hostile-input cases, the panel and the
# texture window), under AddressSanitizer with leak checking and UndefinedBehaviorSanitizer, so
# that out-of-bounds reads, use after free, leaks and undefined arithmetic fail the run. Every
# sanitizer report ends its test with a failure.
if [ "${POLYSKIN_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPOLYSKIN_SANITIZE=ON -DPOLYSKIN_BENCHMARKS=OFF >/dev/null
  # Only the programs of the tests it runs.
  cmake --build build-asan -j"$jobs" --target core_gui_tests
  sanitized=0
  (cd build-asan &&
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/../tests/lsan_gui.supp \
    ctest --output-on-failure -j"$jobs" -L 'core|gui' --timeout 600) 2>&1 | tee build-asan/ctest.log || sanitized=$?
fi

# ctest's summary line: "100% tests passed, 0 tests failed out of 450".
counts() {
  sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -1
}
passed=0 failed=0
for log in build/ctest.log build-asan/ctest.log; do
  [ "$log" = build-asan/ctest.log ] && [ "$sanitized" = skipped ] && continue
  f= t=
  read -r f t <<<"$(counts "$log")" || true
  if [ -z "${t:-}" ]; then failed=$((failed + 1)); continue; fi
  passed=$((passed + t - f)) failed=$((failed + f))
done
echo "test.sh: normal run $([ "$normal" = 0 ] && echo passed || echo "FAILED ($normal)")," \
  "sanitizer run $(case "$sanitized" in 0) echo passed ;; skipped) echo skipped ;; *) echo "FAILED ($sanitized)" ;; esac)"
echo "test.sh: $passed passed, $failed failed"
[ "$normal" = 0 ] && { [ "$sanitized" = 0 ] || [ "$sanitized" = skipped ]; }
