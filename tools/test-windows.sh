#!/usr/bin/env bash
# Cross-builds the whole program and its tests for 64-bit Windows
# (tools/build-windows.sh) and runs every test under Wine in a fresh,
# throw-away Wine prefix, then names every test that was skipped there and why.
#   tools/test-windows.sh [build folder]   (default build-windows)
# JOBS sets the build's parallel jobs (default: the number of cores);
# TARNWICK_WINDOWS_TESTS, a ctest regular expression, runs only the tests it
# matches.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-windows}"
jobs="${JOBS:-$(nproc)}"

JOBS="$jobs" tools/build-windows.sh "$build"

# A prefix of its own for every run: nothing from an earlier run or from the
# user's own ~/.wine can change what the tests see (the registry above all).
prefix="$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-wine.XXXXXX")"
results="$(realpath "$build")/gtest-results"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: the prefix set-up would otherwise offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w

rm -rf "$results"
mkdir -p "$results"
status=0
select=()
[[ -z "${TARNWICK_WINDOWS_TESTS:-}" ]] || select=(-R "$TARNWICK_WINDOWS_TESTS")
GTEST_OUTPUT="xml:$results/" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "${select[@]}" ||
  status=$?
python3 tools/gtest-skips.py "$results"
exit "$status"
