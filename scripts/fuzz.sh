#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer with leak checking and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60), several at a
# time. Stops at the first crash, leak, sanitizer report or memory overuse and prints the
# reproducer's path; otherwise prints each target's executions per second and coverage.
#
#   scripts/fuzz.sh [seconds]     fuzz every target
#   scripts/fuzz.sh corpus        write the seed corpus fuzz/corpus/ anew
#
# The object formats come from the table of formats: fuzz_object -formats lists those that
# read bytes, and each runs as its own target, named after the format in lower case.
# POLYSKIN_FUZZ_JOBS: targets run at once (default 6); POLYSKIN_FUZZ_TARGETS: the targets
# to run (default all); POLYSKIN_FUZZ_RSS_MB: memory limit of a run (default 512), and
# POLYSKIN_FUZZ_MALLOC_MB: limit of one allocation (default 64). Inputs are at most 16 KiB,
# so a reader that stays bounded by its file's size never comes near the limits.
set -euo pipefail
cd "$(dirname "$0")/.."
arg=${1:-60}
jobs=${POLYSKIN_FUZZ_JOBS:-6}
rss_mb=${POLYSKIN_FUZZ_RSS_MB:-512}
malloc_mb=${POLYSKIN_FUZZ_MALLOC_MB:-64}
out=build-fuzz

scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B $out -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYSKIN_FUZZ=ON >/dev/null
cmake --build $out -j"$jobs"
formats=$($out/fuzz/fuzz_object -formats)
declare -A format_of=()
for f in $formats; do
  format_of[$(echo "$f" | tr 'A-Z' 'a-z')]=$f
done
targets=(${POLYSKIN_FUZZ_TARGETS:-${!format_of[*]} sunraster jpeg config assimp})

if [ "$arg" = corpus ]; then
  rm -rf fuzz/corpus
  $out/fuzz/make_corpus fuzz/corpus
  find fuzz/corpus -type f | sort
  exit 0
fi
seconds=$arg

rm -rf $out/artifacts $out/logs
mkdir -p $out/artifacts $out/logs
declare -A pid_of=()
declare -A target_of=()

start() {
  local target=$1 corpus=$out/corpus/$1 binary=$out/fuzz/fuzz_$1 format=
  if [ -n "${format_of[$target]:-}" ]; then
    binary=$out/fuzz/fuzz_object format=${format_of[$target]}
  fi
  mkdir -p "$corpus"
  # The working corpus grows in build-fuzz/corpus; the committed seeds are read, never written.
  # assimp keeps an allocation when an import fails; that is not ours to find.
  POLYSKIN_FUZZ_FORMAT=$format LSAN_OPTIONS=suppressions=$PWD/tests/lsan_assimp.supp \
  $binary "$corpus" fuzz/corpus/$target \
    -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb="$rss_mb" -malloc_limit_mb="$malloc_mb" \
    -artifact_prefix="$out/artifacts/$target-" -print_final_stats=1 \
    > "$out/logs/$target.log" 2>&1 &
  pid_of[$target]=$!
  target_of[$!]=$target
  echo "== fuzz $target for ${seconds}s (pid $!)"
}

stop_all() {
  for t in "${!pid_of[@]}"; do
    kill "${pid_of[$t]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}

report() {
  local target=$1 log=$out/logs/$1.log
  local execs cov
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  printf '%-10s %8s exec/s  %s\n' "$target" "${execs:-?}" "${cov:-?}"
}

status=0
pending=("${targets[@]}")
finished=()
while [ ${#pending[@]} -gt 0 ] || [ ${#pid_of[@]} -gt 0 ]; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#pid_of[@]} -lt "$jobs" ]; do
    start "${pending[0]}"
    pending=("${pending[@]:1}")
  done
  done_pid=
  rc=0
  wait -n -p done_pid "${pid_of[@]}" || rc=$?
  target=${target_of[$done_pid]}
  unset "pid_of[$target]"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz_$target found a fault (exit $rc); reproducer:"
    ls -t $out/artifacts/$target-* 2>/dev/null | head -1 || echo "(none written)"
    grep -E 'ERROR|SUMMARY|runtime error|out-of-memory|malloc\(' "$out/logs/$target.log" | head -5 || true
    echo "log: $out/logs/$target.log"
    stop_all
    status=1
    break
  fi
  finished+=("$target")
done

echo "== results (${seconds}s per target)"
for t in "${finished[@]}"; do
  report "$t"
done
exit $status
