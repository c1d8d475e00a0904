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
# Qt hands Schannel the authorities of SSL_CERT_FILE as a PKCS#12 blob without
# a key, which Wine's PFXImportCertStore refuses; so this throw-away prefix
# trusts the test authority itself (the one test that needs it untrusted
# skips, saying why).
trust="$build/bin/trust_test_authority.exe"
if [[ -f "$trust" ]]; then
  echo "test-windows: the Wine prefix trusts the test authority (tests/data/tls/ca.pem)"
  wine "$trust" "$(winepath -w tests/data/tls/ca.pem)"
  wineserver -w
fi

rm -rf "$results"
mkdir -p "$results"
status=0
select=()
[[ -z "${TARNWICK_WINDOWS_TESTS:-}" ]] || select=(-R "$TARNWICK_WINDOWS_TESTS")
# A Windows path: GoogleTest under Windows takes "/work/..." for a path
# relative to the test's working folder, and the reports went astray.
# ctest's own time-outs end a test that hangs; the outer one is the last
# guard, should a Windows program outlive them, and the prefix's end kills
# what is left.
GTEST_OUTPUT="xml:$(winepath -w "$results")\\" timeout --kill-after=30 "${TARNWICK_WINDOWS_TESTS_TIMEOUT:-1800}" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "${select[@]}" || status=$?
python3 tools/gtest-skips.py "$results"
exit "$status"
