#!/bin/sh
# Makes the Debian package of a build with its own cpack configuration, into a folder of its
# own, and checks it: lintian must report no error and no warning, and the copyright file must
# carry LICENSE's copyright line and text.
# Usage: package_test.sh <build folder> <LICENSE>
set -eu
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed (scripts/setup.sh installs it): skipped"
  exit 77
fi
build=$1
license=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack made no package"
fi
deb=$(echo "$work"/polyskin_*.deb)
[ -f "$deb" ] || fail "no polyskin_*.deb in cpack's output"

status=0
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.txt" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
[ "$status" = 0 ] || fail "lintian found errors or warnings (status $status)"

# The copyright file's licence text is LICENSE's, one space in front of every line and " ."
# for an empty one (Debian's copyright format); its Copyright field is LICENSE's holder.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/polyskin/copyright > "$work/copyright"
sed -n 's/^Copyright \(.*\)$/\1/p' "$license" > "$work/holder.expected"
sed -n 's/^Copyright: \(.*\)$/\1/p' "$work/copyright" > "$work/holder"
cmp -s "$work/holder" "$work/holder.expected" ||
  fail "copyright names '$(cat "$work/holder")', LICENSE '$(cat "$work/holder.expected")'"
sed '1,/^Copyright /d' "$license" | sed '/./,$!d' > "$work/text.expected"
# The paragraph ends at the first line of nothing but blanks.
sed -n '/^License: /,/^[[:space:]]*$/{/^License: /d;/^[[:space:]]*$/d;p;}' "$work/copyright" | sed 's/^ //; s/^\.$//' > "$work/text"
diff "$work/text.expected" "$work/text" > "$work/text.diff" ||
  { cat "$work/text.diff"; fail "the copyright file's licence text differs from LICENSE"; }
echo "package_test: $(basename "$deb") is clean"
