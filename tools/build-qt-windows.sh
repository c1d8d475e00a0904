#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own qt6-base source
# package, the same version as the host's Qt, whose tools (moc, rcc, uic) the
# cross build uses. The result lands in a cache folder keyed by a hash of this
# script, its patches, the source version and the compilers' versions; when
# that folder already holds a finished build, nothing is done.
#
#   tools/build-qt-windows.sh             finds or builds Qt; prints its folder
#   tools/build-qt-windows.sh --pack F    the same, then packs the build into F (.tar.xz)
#   tools/build-qt-windows.sh --folder    prints the folder for this key only
#
# TARNWICK_QT_WINDOWS_PACK=F  unpacks F (made with --pack) instead of building,
#                             when it holds a build with the same key
# JOBS                        parallel compile jobs (default: the number of cores)
# TARNWICK_DEBIAN_MIRROR      where the source package comes from (see debian-source.sh)
#
# An interrupted or failed build keeps its work folder and resumes there.
set -euo pipefail
shopt -s nullglob

here="$(cd "$(dirname "$0")" && pwd)"
patches="$here/qt-windows"

source_package=qt6-base
source_version=6.4.2+dfsg-10
dsc_sha256=1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
mingw=x86_64-w64-mingw32
cc="$mingw-gcc-posix"
cxx="$mingw-g++-posix"

versions() {
  "$cxx" --version | head -n 1
  dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev qt6-base-dev-tools
}

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick"
source_key=$({ echo "$source_package $source_version"; versions; } | sha256sum | cut -c1-16)
patches_key=$(cat "$patches"/* | sha256sum | cut -c1-16)
# Wine's tablet headers (see fetch_source) are part of the build too.
wine_headers=$(dpkg-query -W -f='${Package} ${Version}' libwine-dev)
key=$({ cat "$0" "$here/debian-source.sh"; echo "$patches_key $source_key $wine_headers"; } | sha256sum | cut -c1-16)
folder="$cache_root/qt-windows-$key"
stamp="$folder/tarnwick-qt-key"

mode="${1:-}"
case "$mode" in
  "" | --pack) ;;
  --folder) echo "$folder"; exit 0 ;;
  *) echo "usage: $0 [--pack file.tar.xz | --folder]" >&2; exit 2 ;;
esac

log() { echo "qt-windows: $*" >&2; }

finished() { [[ -f "$stamp" && "$(cat "$stamp")" == "$key" ]]; }

unpack_offered() {
  local pack="${TARNWICK_QT_WINDOWS_PACK:-}"
  [[ -n "$pack" ]] || return 1
  if [[ ! -f "$pack" ]]; then
    log "no packed build at $pack; building"
    return 1
  fi
  local tmp
  tmp="$(mktemp -d "$cache_root/unpack.XXXXXX")"
  tar -C "$tmp" -xJf "$pack"
  if [[ "$(cat "$tmp/qt-windows-$key/tarnwick-qt-key" 2>/dev/null)" != "$key" ]]; then
    log "$pack holds a build for another key (this one is $key); building"
    rm -rf "$tmp"
    return 1
  fi
  rm -rf "$folder"
  mv "$tmp/qt-windows-$key" "$folder"
  rm -rf "$tmp"
  log "unpacked $pack"
}

fetch_source() {
  local work="$1"
  "$here/debian-source.sh" "$source_package" "$source_version" "$dsc_sha256" "$work/src"
  local p
  for p in "$patches"/*.patch; do
    patch -d "$work/src" -p1 --quiet <"$p"
  done
  # Debian's trimmed source drops the tablet headers the Windows platform
  # plugin includes; Wine's LGPL ones declare the same interface, behind a
  # wrapper for the few Wine macros they use.
  local wintab="$work/src/src/3rdparty/wintab"
  mkdir -p "$wintab"
  cp /usr/include/wine/wine/windows/wintab.h "$wintab/wine-wintab.h"
  cp /usr/include/wine/wine/windows/pktdef.h "$patches/wintab.h" "$wintab/"
  echo "$patches_key" >"$work/src/.tarnwick-fetched"
}

configure_qt() {
  local work="$1"
  cat >"$work/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
set(CMAKE_RC_COMPILER $mingw-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$mingw)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
  # Only what the program loads: Core, Gui, Widgets, Network and Test; the
  # windows, offscreen and minimal platforms; TLS through Schannel; the gif,
  # ico and jpeg readers. Every third-party library is Qt's bundled copy, so
  # nothing but the mingw runtime comes beside the Qt DLLs.
  cmake -G Ninja -S "$work/src" -B "$work/build" --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/qt \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_icu=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_libproxy=OFF -DFEATURE_gssapi=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_freetype=ON -DFEATURE_gif=ON -DFEATURE_ico=ON -DFEATURE_jpeg=ON \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_network=ON
}

install_qt() {
  local work="$1" tmp="$folder.partial"
  rm -rf "$tmp"
  cmake --install "$work/build" --prefix "$tmp" --strip >/dev/null
  # What the LGPL asks us to offer with the DLLs: where the source comes
  # from and what we changed.
  mkdir -p "$tmp/source-offer"
  cp "$0" "$here/debian-source.sh" "$patches"/* "$tmp/source-offer/"
  # The licence texts, and Debian's copyright file: it names the licence of
  # every library Qt bundles.
  cp -r "$work/src/LICENSES" "$tmp/source-offer/"
  cp "$work/src/debian/copyright" "$tmp/source-offer/copyright.txt"
  {
    echo "Debian source package: $source_package $source_version"
    echo "Fetch it with: apt-get source $source_package=$source_version"
    echo "With the Windows tablet headers wintab.h and pktdef.h of Debian's $wine_headers"
    echo "(source package wine) behind the wrapper wintab.h beside this file."
    echo "Built by build-qt-windows.sh (beside this file) with:"
    versions
  } >"$tmp/source-offer/SOURCE.txt"
  echo "$key" >"$tmp/tarnwick-qt-key"
  rm -rf "$folder"
  mv "$tmp" "$folder"
}

# Standard output carries the folder alone, as callers take it with $(...):
# what the fetch, the configuration and the install print goes to standard
# error. (On a fresh machine Qt's configuration summary once ended up in the
# folder's name.)
exec 3>&1 1>&2

mkdir -p "$cache_root"
if finished; then
  log "found $folder"
elif unpack_offered && finished; then
  :
else
  work="$cache_root/qt-windows-work-$source_key"
  mkdir -p "$work"
  [[ "$(cat "$work/src/.tarnwick-fetched" 2>/dev/null)" == "$patches_key" ]] || fetch_source "$work"
  if [[ ! -f "$work/build/CMakeCache.txt" || "$work/toolchain.cmake" -ot "$0" ]]; then
    configure_qt "$work"
  fi
  log "building in $work/build (log: $work/build.log)"
  cmake --build "$work/build" --parallel "${JOBS:-$(nproc)}" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; log "build failed; run again to resume"; exit 1; }
  install_qt "$work"
  # The source and the objects take gigabytes; the installed build is all
  # that is needed from now on.
  [[ -n "${TARNWICK_QT_KEEP_WORK:-}" ]] || rm -rf "$work"
  log "built $folder"
fi

if [[ "$mode" == --pack ]]; then
  pack="${2:?--pack needs a file name}"
  tar -C "$cache_root" -cf - "qt-windows-$key" | xz -T0 -6 >"$pack.partial"
  mv "$pack.partial" "$pack"
  log "packed into $pack"
fi
echo "$folder" >&3
