#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 60),
# stopping at the first crash, leak or sanitizer report and printing the reproducer's path.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYSKIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)"

mkdir -p build-fuzz/artifacts
status=0
for target in ascii mobj lwob lwo2 sunraster jpeg; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  echo "== fuzz_$target for ${seconds}s"
  if ! build-fuzz/fuzz/fuzz_$target "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
      -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 \
      > "build-fuzz/$target.log" 2>&1; then
    echo "fuzz_$target found a fault; reproducer:"
    ls -t build-fuzz/artifacts/$target-* 2>/dev/null | head -1
    tail -40 "build-fuzz/$target.log"
    status=1
    break
  fi
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' "build-fuzz/$target.log" || true
  grep -Eo 'cov: [0-9]+ ft: [0-9]+' "build-fuzz/$target.log" | tail -1 || true
done
exit $status
