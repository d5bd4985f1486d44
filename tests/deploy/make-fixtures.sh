#!/usr/bin/env bash
# Builds the deployment tests' installers: package folders from packages/, with
# the recording double copied in under the names of the programs a package
# starts, packed by make-installer with the build's own kit.
# Usage: make-fixtures.sh <kit folder> <recording program> <output folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make_installer=$here/../../tools/make-installer
kit=$1 recorder=$2 out=$3

staging=$out/packages
rm -rf "$staging"
mkdir -p "$staging"

stage() {  # name source-folder program...
  local name=$1 source=$2
  shift 2
  mkdir -p "$staging/$name"
  [ -z "$source" ] || cp -R "$here/packages/$source/." "$staging/$name/"
  for program in "$@"; do cp "$recorder" "$staging/$name/$program"; done
}

installer() {  # name package-folder make-installer options...
  local name=$1 package=$2
  shift 2
  "$make_installer" --kit "$kit" --arch x64 --package "$package" --out "$out/$name.exe" "$@" >/dev/null
}

stage basic basic Setup.exe
installer deploy-basic "$staging/basic" --type PKG --command Setup.exe --param /s
installer deploy-qs3 "$staging/basic" --type qs3 --command Setup.exe --param /s
installer deploy-notype "$staging/basic" --command Setup.exe --param /s 2>/dev/null
installer deploy-missing "$staging/basic" --type PKG --command NotThere.exe

stage platform basic Setup.exe Setup32.exe Setup64.exe
installer deploy-platform "$staging/platform" --type PKG --command64 Setup64.exe --command32 Setup32.exe \
  --command Setup.exe --param64 /p64 --param32 /p32 --param /p
installer deploy-fallback "$staging/platform" --type PKG --command32 Setup32.exe --command Setup.exe \
  --param32 /p32 --param /p
installer deploy-defaults "$staging/platform" --type PKG

# An archive cut short: it carries the 7z signature but cannot be extracted.
7zz a -t7z -bd -bso0 -bsp0 "$staging/whole.7z" "$staging/basic/." >/dev/null
head -c "$(($(stat -c %s "$staging/whole.7z") / 2))" "$staging/whole.7z" >"$staging/damaged.7z"
installer deploy-damaged "$staging/damaged.7z" --type PKG --command Setup.exe

stage inf-network inf-network vkinstAD.exe wiainst.exe
installer inf-network "$staging/inf-network" --type PKG --command INF
stage inf-usb inf-usb vkinstAD.exe wiainst.exe
installer inf-usb "$staging/inf-usb" --type PKG --command inf

cp "$recorder" "$out/"
