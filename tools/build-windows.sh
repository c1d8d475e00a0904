#!/usr/bin/env bash
# Cross-builds the whole program and its tests for 64-bit Windows against the
# Qt that tools/build-qt-windows.sh builds (once; it is cached).
#   tools/build-windows.sh [build folder]   (default build-windows)
# JOBS sets the build's parallel jobs (default: the number of cores).
# The generators of the built-in resources (banner, icon, skin) and the TLS
# relay of the Windows tests (a Linux program that Wine starts) are built for
# this machine first, in <build folder>/host, and run from there.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-windows}"
jobs="${JOBS:-$(nproc)}"

tools/setup-deps.sh windows

# TARNWICK_WINDOWS_CORE_ONLY=1: the Qt-free cores and their tests alone, which
# needs no Qt for Windows (CI on a machine with no Qt built or packed yet).
if [[ "${TARNWICK_WINDOWS_CORE_ONLY:-}" == 1 ]]; then
  cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DTARNWICK_CORE_ONLY=ON -DTARNWICK_WERROR=ON >/dev/null
  cmake --build "$build" -j "$jobs"
  exit 0
fi

tools/setup-deps.sh base

qt="$(JOBS="$jobs" tools/build-qt-windows.sh)"

# With the tests configured, as the relay is one of their targets; none of them is built here.
cmake -S . -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=ON -DTARNWICK_BENCH=OFF >/dev/null
cmake --build "$build/host" -j "$jobs" --target bannergen icongen skinpack tls-relay

cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WERROR=ON -DTARNWICK_BENCH=OFF -DTARNWICK_CORE_ONLY=OFF \
  -DTARNWICK_QT_WINDOWS="$qt" -DTARNWICK_HOST_TOOLS="$(realpath -m "$build")/host/bin" >/dev/null
cmake --build "$build" -j "$jobs"
