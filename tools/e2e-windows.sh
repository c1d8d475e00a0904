#!/usr/bin/env bash
# The Windows program end to end: its installer (make package-windows) is
# installed into a fresh Wine prefix, and the installed program, on a virtual
# display, walks the same session against the demo service as the Linux
# program does (tools/x-session.sh). Both save their results, which must be
# the same bytes. Then a branding file beside the installed program must
# rename its window, as on Linux.
# Usage: tools/e2e-windows.sh [LINUX_BUILD] [WINDOWS_BUILD] [PICTURE]
# (LINUX_BUILD holds bin/tarnwick and bin/demo-service, WINDOWS_BUILD the
#  installer in packages/; PICTURE, if given, gets the Windows main window
#  after Gather Data.)
set -euo pipefail
cd "$(dirname "$0")/.."
linux="${1:-build}"
windows="${2:-build-windows}"
picture="${3:-}"
for tool in Xvfb xdotool import convert wine; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup-deps.sh windows)" >&2; exit 1; }
done
installer=$(find "$windows/packages" -maxdepth 1 -name 'Tarnwick-*-windows-x64.exe' | head -n 1)
[[ -n "$installer" ]] || { echo "no installer in $windows/packages: run make package-windows" >&2; exit 1; }
. tools/x-session.sh

work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  xsession_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits for a saved file to be complete: present, and no longer growing.
saved() {
  local size=-1
  for _ in $(seq 1 100); do
    if [[ -s "$1" && $(stat -c %s "$1") == "$size" ]]; then
      return 0
    fi
    [[ -e "$1" ]] && size=$(stat -c %s "$1")
    sleep 0.2
  done
  echo "$1 was not saved" >&2
  exit 1
}
# Ends the program started last.
stop_last() {
  kill "${xsession_pids[-1]}" 2>/dev/null || true
  wait "${xsession_pids[-1]}" 2>/dev/null || true
  unset 'xsession_pids[-1]'
}

xsession_display
xsession_demo_service "$linux/bin/demo-service"

echo "The Linux program..."
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ASAN_OPTIONS=detect_leaks=0 \
  xsession_start linux.log "$linux/bin/tarnwick"
xsession_walk "$(window Tarnwick)" "$work/linux.csv"
saved "$work/linux.csv"
stop_last

echo "Installing $installer into a fresh Wine prefix..."
wineboot -i >/dev/null 2>&1
wineserver -w
wine "$installer" /S >/dev/null 2>&1
wineserver -w
folder="$WINEPREFIX/drive_c/Program Files/Tarnwick"
[[ -f "$folder/tarnwick.exe" ]] || { echo "the installer put no tarnwick.exe in $folder" >&2; exit 1; }

# Wine ships no Arial, the skin's font; Liberation Sans has its metrics, as
# on the Linux side.
cp /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1
wineserver -w

echo "The installed Windows program..."
take_picture() {
  if [[ "$1" == 5-counts && -n "$picture" ]]; then
    local x y w h
    read -r x y w h < <(geometry "$main")
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip -colors 256 "PNG8:$picture"
    echo "picture: $picture"
  fi
}
xsession_start windows.log wine "C:\\Program Files\\Tarnwick\\tarnwick.exe"
main=$(window Tarnwick 180)
xsession_walk "$main" "Z:$(tr / '\\' <<<"$work")\\windows.csv" take_picture
saved "$work/windows.csv"
stop_last

if cmp "$work/linux.csv" "$work/windows.csv"; then
  echo "The same $(stat -c %s "$work/windows.csv") bytes from both programs ($(wc -l <"$work/windows.csv") lines)."
else
  cp "$work/linux.csv" "$work/windows.csv" "$windows/"
  diff "$work/linux.csv" "$work/windows.csv" | head -n 20 >&2
  echo "kept as $windows/linux.csv and $windows/windows.csv" >&2
  exit 1
fi

echo "A branding file beside the installed program..."
# The walk's program was ended by a kill: its journal would ask about
# restoring the session before any window shows.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/tarnwick
printf '[Settings]\r\nAppName=Acme Keywords\r\n' >"$folder/dbconfig.dat"
xsession_start branded.log wine "C:\\Program Files\\Tarnwick\\tarnwick.exe"
if [[ -z "$(window 'Acme Keywords' 180)" ]]; then
  echo "the branded window did not show" >&2
  exit 1
fi
stop_last
echo "Windows end to end: passed."
