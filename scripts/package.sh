#!/usr/bin/env bash
# Makes the Debian package: a release build without the tests in build-release, then cpack.
# Where lintian is installed it checks the package and fails on any error or warning.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-release -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
rm -f build-release/polyskin_*.deb
(cd build-release && cpack)
deb=$(echo build-release/polyskin_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb"
fi
echo "package.sh: $deb"
