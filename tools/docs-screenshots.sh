#!/usr/bin/env bash
# Retakes the README's pictures from the real program: the main window at
# start (docs/main-window.png) and the walk-through (docs/walkthrough/), on a
# virtual X display, against the demo service, with xdotool clicking and
# typing like a user (tools/x-session.sh). Needs the Debian packages xvfb,
# xdotool and imagemagick.
# Usage: tools/docs-screenshots.sh [BUILD_DIR] [OUT_DIR]
# (BUILD_DIR holds bin/tarnwick and bin/demo-service; build them first with
#  cmake --build BUILD_DIR --target tarnwick demo-service. OUT_DIR, default
#  docs, gets main-window.png and walkthrough/.)
set -euo pipefail
build="${1:-build}"
out="${2:-docs}"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool imagemagick)" >&2; exit 1; }
done
mkdir -p "$out/walkthrough"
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

# Saves the screen cut to the main window as $out/$1.png, widened to hold
# window $2 if given.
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

# The window as it looks at start, before anything is typed or clicked.
shot main-window
walk_shot() { shot "walkthrough/$1" "${2:-}"; }
xsession_walk "$main" "$work/garden.csv" walk_shot
for _ in $(seq 1 50); do [[ -s "$work/garden.csv" ]] && break; sleep 0.1; done
if [[ -s "$work/garden.csv" ]]; then
  echo "saved $(wc -l <"$work/garden.csv") lines"
else
  echo "the results were not saved" >&2
  exit 1
fi
