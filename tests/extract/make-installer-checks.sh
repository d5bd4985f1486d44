#!/usr/bin/env bash
# make-installer's refusals and what it stores, natively (no Wine).
# Usage: make-installer-checks.sh <kit folder>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make_installer=$here/../../tools/make-installer
kit=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/empty" "$work/out" "$work/package"
cp -R "$here/package/." "$work/package/"
echo "not an archive" >"$work/plain.7z"
printf 'previous installer' >"$work/out/kept.exe"

# name | expected message | make-installer arguments (the output is out/kept.exe)
while IFS='|' read -r name message arguments; do
  eval "args=($arguments)"
  output=$("$make_installer" --kit "$kit" --arch x64 "${args[@]}" 2>&1)
  status=$?
  ((status != 0)) || fail "$name: exit status 0"
  [[ $output == *"$message"* ]] || fail "$name: no '$message' in: $output"
  [ "$(cat "$work/out/kept.exe")" = "previous installer" ] || fail "$name: output file changed"
  [ -z "$(find "$work/out" -name '.make-installer.*')" ] || fail "$name: partial output left behind"
done <<EOF2
missing folder|does not exist|--package "$work/nothing" --out "$work/out/kept.exe"
not a 7z archive|is not a 7z archive|--package "$work/plain.7z" --out "$work/out/kept.exe"
empty folder|holds no files|--package "$work/empty" --out "$work/out/kept.exe"
unknown option|unknown option --colour|--package "$work/package" --out "$work/out/kept.exe" --colour red
option without value|needs a value|--package "$work/package" --out
missing package option|--package is required|--out "$work/out/kept.exe"
unknown architecture|--arch must be x86 or x64|--package "$work/package" --out "$work/out/kept.exe" --arch arm
type too long|at most 255 fit|--package "$work/package" --out "$work/out/kept.exe" --type $(printf 'T%.0s' {1..256})
missing registry file|does not exist|--package "$work/package" --out "$work/out/kept.exe" --registry-common "$work/none.reg"
bad 7z options|packing|--package "$work/package" --out "$work/out/kept.exe" --7z-options "-m0=nosuchmethod"
EOF2

# Output into a folder that does not exist or cannot be written.
output=$("$make_installer" --kit "$kit" --arch x64 --package "$work/package" --out "$work/absent/i.exe" 2>&1) &&
  fail "absent output folder: exit status 0"
[[ $output == *"does not exist"* ]] || fail "absent output folder: $output"

# A good installer (its resources are checked under Wine by extract_tests);
# without --type it warns.
output=$("$make_installer" --kit "$kit" --arch x64 --package "$work/package" --out "$work/out/good.exe" \
  --command 'Setup.exe' 2>&1) || fail "good installer: $output"
[[ $output == *"warning: no --type given"* ]] || fail "no warning about the missing type: $output"
[ -s "$work/out/good.exe" ] || fail "good installer not written"

((failures == 0)) && echo "all make-installer checks passed"
exit $((failures != 0))
