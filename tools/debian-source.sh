#!/usr/bin/env bash
# Fetches one Debian source package at a pinned version and unpacks it, with
# Debian's own patches applied, into a folder.
#   tools/debian-source.sh PACKAGE VERSION DSC_SHA256 FOLDER
# The .dsc is checked against the pinned hash and names the hashes of the
# tarballs, which dpkg-source checks in turn. apt reads lists of its own in
# FOLDER.apt, so the system's sources stay as they are.
# TARNWICK_DEBIAN_MIRROR overrides the mirror (default: the system's first
# Debian one, else deb.debian.org).
set -euo pipefail

package="$1" version="$2" dsc_sha256="$3" folder="$4"

mirror="${TARNWICK_DEBIAN_MIRROR:-}"
if [[ -z "$mirror" ]]; then
  mirror=$(grep -hoE '^(URIs:|deb) +[a-z]+://[^ ]+/debian/?( |$)' /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list /etc/apt/sources.list 2>/dev/null | head -n 1 | awk '{print $2}' || true)
  mirror="${mirror:-http://deb.debian.org/debian}"
fi
mirror="${mirror%/}"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

apt="$folder.apt"
rm -rf "$apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/download"
cat >"$apt/sources.list" <<EOF
deb-src $mirror $codename main
deb-src $mirror $codename-updates main
deb-src $mirror-security $codename-security main
EOF
opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1)
[[ $(id -u) -ne 0 ]] || opts+=(-o APT::Sandbox::User=root)

echo "debian-source: $package $version from $mirror" >&2
# A mirror without one of the suites is no reason to stop: the pinned
# version is in one of them, and the fetch below says when it is in none.
apt-get "${opts[@]}" -qq update || echo "debian-source: some source lists could not be fetched" >&2
(cd "$apt/download" && apt-get "${opts[@]}" -qq --download-only source "$package=$version")
dsc="$apt/download/${package}_${version#*:}.dsc"
echo "$dsc_sha256  $dsc" | sha256sum --check --quiet
rm -rf "$folder"
# Its warnings (the maintainer's signature, which only debian-keyring could
# check and the pinned hash stands in for) matter only when it fails.
if ! dpkg-source --no-copy -x "$dsc" "$folder" >"$apt/unpack.log" 2>&1; then
  cat "$apt/unpack.log" >&2
  exit 1
fi
rm -rf "$apt"
