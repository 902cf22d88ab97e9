#!/usr/bin/env bash
# Sets up, builds and starts Polyskin on the bundled sample object.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target polyskin
exec build/app/polyskin FILE build/app/sample.lwo "$@"
