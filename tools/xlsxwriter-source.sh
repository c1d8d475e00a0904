#!/usr/bin/env bash
# Unpacks libxlsxwriter's source from Debian's own source package, the version
# the Linux build links, for the Windows build to compile (the mingw-w64
# sysroot has no libxlsxwriter). The result lands in a cache folder keyed by
# this script and the version; a finished one is used as it is.
#   tools/xlsxwriter-source.sh     prints the folder, making it when needed
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_package=libxlsxwriter
source_version=1.1.4-2
dsc_sha256=8e53fa5625ec415e16f62411036de83eed6ec93a3499c4e159d5b119dbbc81ba

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick"
key=$({ cat "$0" "$here/debian-source.sh"; echo "$source_package $source_version"; } | sha256sum | cut -c1-16)
folder="$cache_root/xlsxwriter-source-$key"

if [[ "$(cat "$folder/tarnwick-xlsxwriter-key" 2>/dev/null)" != "$key" ]]; then
  mkdir -p "$cache_root"
  work="$(mktemp -d "$cache_root/xlsxwriter-work.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  "$here/debian-source.sh" "$source_package" "$source_version" "$dsc_sha256" "$work/src" >&2
  # Only what the library is built from and its licence are kept.
  mkdir "$work/out"
  cp -r "$work/src/include" "$work/src/src" "$work/src/third_party" "$work/src/License.txt" "$work/out/"
  echo "Debian source package: $source_package $source_version" >"$work/out/SOURCE.txt"
  echo "$key" >"$work/out/tarnwick-xlsxwriter-key"
  rm -rf "$folder"
  mv "$work/out" "$folder"
  echo "xlsxwriter-source: made $folder" >&2
fi
echo "$folder"
