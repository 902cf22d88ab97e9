#!/usr/bin/env bash
# Clones the repository into an empty directory and runs the README's two commands there:
# the test command, then the run command under xvfb-run for a few seconds, ended with Escape.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/polyskin_fresh_XXXXXX)
trap 'rm -rf "$work"' EXIT

git clone -q "$repo" "$work/polyskin"
# The shared fixtures sit beside the repository; the tests skip them when absent.
if [ -d "$repo/../shared" ]; then ln -s "$(cd "$repo/../shared" && pwd)" "$work/shared"; fi
cd "$work/polyskin"

scripts/test.sh

# scripts/run.sh under a fresh X server: it must open the 3D view and end on Escape.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  scripts/run.sh > run.log 2>&1 &
  pid=$!
  # On a first start a message box ("Polyskin") stands before the windows: Return closes it.
  for i in $(seq 1 600); do
    for box in $(xdotool search --name "^Polyskin$" 2>/dev/null || true); do
      xdotool key --window "$box" Return 2>/dev/null || true
    done
    id=$(xdotool search --name "^Polyskin MOS 0.85 Oct 18 2003 $" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.5
  done
  if [ -z "${id:-}" ]; then echo "run.sh opened no 3D view"; cat run.log; kill $pid 2>/dev/null; exit 1; fi
  sleep 3
  xdotool key --window "$id" Escape
  for i in $(seq 1 40); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
  if kill -0 $pid 2>/dev/null; then echo "run.sh did not end on Escape"; kill $pid; exit 1; fi
  wait $pid
'
echo "fresh clone check passed"
