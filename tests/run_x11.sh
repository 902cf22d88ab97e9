#!/bin/sh
# Runs a test program under an X server of its own; listing its tests needs none.
for arg in "$@"; do
  case "$arg" in --gtest_list_tests) exec "$@" ;; esac
done
# Tests start side by side: each begins its search for a free display at its own number.
exec xvfb-run -a -n $((100 + $$ % 20000)) -s "-screen 0 1280x1024x24 -noreset" "$@"
