#!/usr/bin/env bash
# Runs the dialog test program under Wine. Its output goes through a file: a
# program that the installers start (a shell window, Wine's desktop) may
# outlive the test and would otherwise keep CTest's output pipe open.
# With a picture path, the open dialog is photographed: the test program
# writes the dialog's screen rectangle into a "ready" file and waits for a
# "done" file, which this script writes after the screenshot.
# Usage: run-dialog-tests.sh <wine64> <dialog_tests.exe> <gtest filter> [picture.png]
set -uo pipefail
wine=$1 program=$2 filter=$3 picture=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
to_windows() { printf 'Z:%s' "${1//\//\\}"; }
if [ -n "$picture" ]; then
  export INST_SHOT_READY=$(to_windows "$work/ready") INST_SHOT_DONE=$(to_windows "$work/done")
fi

"$wine" "$program" --gtest_filter="$filter" >"$work/output" 2>&1 </dev/null &
tests=$!
if [ -n "$picture" ]; then
  while kill -0 "$tests" 2>/dev/null && [ ! -s "$work/ready" ]; do sleep 0.2; done
  if [ -s "$work/ready" ]; then
    read -r x y width height <"$work/ready"
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$picture"
    touch "$work/done"
  fi
fi
wait "$tests"
status=$?
cat "$work/output"
exit $status
