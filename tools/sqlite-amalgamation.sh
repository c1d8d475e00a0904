#!/usr/bin/env bash
# Makes SQLite's single-file source (sqlite3.c, sqlite3.h) from Debian's own
# sqlite3 source package, the version the Linux build links, for the Windows
# build to compile (the mingw-w64 sysroot has no SQLite). The result lands in
# a cache folder keyed by this script and the version; a finished one is
# used as it is.
#   tools/sqlite-amalgamation.sh     prints the folder, making it when needed
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_package=sqlite3
source_version=3.40.1-2+deb12u2
dsc_sha256=ee3459ae9d00939741c7708fc1b8ce1bde12d8c3fb1dfa005bbbc8651d884e23

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick"
key=$({ cat "$0" "$here/debian-source.sh"; echo "$source_package $source_version"; } | sha256sum | cut -c1-16)
folder="$cache_root/sqlite-amalgamation-$key"

if [[ "$(cat "$folder/tarnwick-sqlite-key" 2>/dev/null)" != "$key" ]]; then
  mkdir -p "$cache_root"
  work="$(mktemp -d "$cache_root/sqlite-work.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  "$here/debian-source.sh" "$source_package" "$source_version" "$dsc_sha256" "$work/src" >&2
  # The generators (lemon, mkkeywordhash, the Tcl scripts) run on this
  # machine; only the joined source is kept.
  mkdir "$work/build"
  (cd "$work/build" && ../src/configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
    { tail -n 30 "$work/build/"*.log >&2; exit 1; }
  mkdir "$work/out"
  cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$work/build/sqlite3ext.h" "$work/src/LICENSE.md" "$work/out/"
  echo "Debian source package: $source_package $source_version" >"$work/out/SOURCE.txt"
  echo "$key" >"$work/out/tarnwick-sqlite-key"
  rm -rf "$folder"
  mv "$work/out" "$folder"
  echo "sqlite-amalgamation: made $folder" >&2
fi
echo "$folder"
