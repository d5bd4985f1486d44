#!/usr/bin/env bash
# Builds the dialog tests' installer: a package with the recording double as
# its setup.exe and a driver file in a subfolder, packed by make-installer with
# the build's own kit.
# Usage: make-fixtures.sh <kit folder> <recording program> <output folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kit=$1 recorder=$2 out=$3

package=$out/package
rm -rf "$package"
mkdir -p "$package/Driver"
cp "$recorder" "$package/setup.exe"
printf '; Quorvin test printer\r\n[Version]\r\nSignature="$Windows NT$"\r\n' >"$package/Driver/qvprint.inf"
"$here/../../tools/make-installer" --kit "$kit" --arch x64 --package "$package" --out "$out/dialog-package.exe" \
  --type PKG --command setup.exe >/dev/null
