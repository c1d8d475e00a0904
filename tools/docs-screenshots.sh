#!/usr/bin/env bash
# Retakes the walk-through pictures in docs/walkthrough/ from the real program:
# a virtual X display, the demo service, and xdotool clicking and typing like
# a user (tools/x-session.sh). Needs the Debian packages xvfb, xdotool and
# imagemagick.
# Usage: tools/docs-screenshots.sh [BUILD_DIR] [OUT_DIR]
# (BUILD_DIR holds bin/tarnwick and bin/demo-service; build them first with
#  cmake --build BUILD_DIR --target tarnwick demo-service)
set -euo pipefail
build="${1:-build}"
out="${2:-docs/walkthrough}"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"
. "$(dirname "$0")/x-session.sh"

work=$(mktemp -d)
cleanup() {
  xsession_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

xsession_display
xsession_demo_service "$build/bin/demo-service"
# A fresh home: no settings or recent folders from whoever runs this.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ASAN_OPTIONS=detect_leaks=0 \
  xsession_start tarnwick.log "$build/bin/tarnwick"
main=$(window Tarnwick)

# Saves the screen cut to the main window, widened to hold window $2 if given.
shot() {
  local name=$1 x y w h x2 y2 w2 h2
  sleep 0.7
  read -r x y w h < <(geometry "$main")
  if [[ -n "${2:-}" ]]; then
    read -r x2 y2 w2 h2 < <(geometry "$2")
    local right=$((x + w > x2 + w2 ? x + w : x2 + w2)) bottom=$((y + h > y2 + h2 ? y + h : y2 + h2))
    x=$((x < x2 ? x : x2)) y=$((y < y2 ? y : y2))
    w=$((right - x)) h=$((bottom - y))
  fi
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip -colors 256 "PNG8:$out/$name.png"
  echo "$out/$name.png"
}

xsession_walk "$main" "$work/garden.csv" shot
for _ in $(seq 1 50); do [[ -s "$work/garden.csv" ]] && break; sleep 0.1; done
if [[ -s "$work/garden.csv" ]]; then
  echo "saved $(wc -l <"$work/garden.csv") lines"
else
  echo "the results were not saved" >&2
  exit 1
fi
