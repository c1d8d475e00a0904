# Drives the real program like a user on a virtual X display: the demo
# service, xdotool clicking and typing. Sourced by docs-screenshots.sh (the
# walk-through pictures) and e2e-windows.sh (the Windows program under Wine,
# checked against the Linux one). Needs xvfb, xdotool and imagemagick.
#
# The caller sets `work` (a temporary folder of its own) and calls
# xsession_cleanup on exit; processes started here are stopped there, last
# first.

xsession_pids=()

xsession_cleanup() {
  local i pid
  for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
    pid=${xsession_pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# A display of our own; Xvfb names its number on the given descriptor.
xsession_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xsession_pids+=($!)
  exec 3>&-
  for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# The demo service on a free port; sets `demo_log` and `demo_host`.
xsession_demo_service() {
  demo_log="$work/demo-service.log"
  "$1" --port 0 --verbose >"$work/port" 2>"$demo_log" &
  xsession_pids+=($!)
  for _ in $(seq 1 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
  demo_host="127.0.0.1:$(head -n 1 "$work/port")"
}

# Starts a program (and its arguments) in the background, pointed at the demo
# service, with its output in $work/<log name>.
xsession_start() {
  local log=$1
  shift
  TARNWICK_GOOGLE_HOST="$demo_host" TARNWICK_YAHOO_HOST="$demo_host" TARNWICK_MSN_HOST="$demo_host" \
    TARNWICK_SUGGEST_HOST="$demo_host" TARNWICK_AFFILIATE_HOST="$demo_host" "$@" >"$work/$log" 2>&1 &
  xsession_pids+=($!)
}

# The first visible top-level window whose title is exactly $1 ($2: seconds to wait).
window() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
# Position and size of a window as X Y W H.
geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}
# Clicks at X,Y inside window $1.
click() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# Types $2 into window $1 (there is no window manager to give it the focus).
type_into() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 40 "$2"
}
# Waits until the demo service has had no request for two seconds.
settle() {
  local size
  for _ in $(seq 1 120); do
    size=$(stat -c %s "$demo_log")
    sleep 2
    [[ $(stat -c %s "$demo_log") == "$size" ]] && return 0
  done
  echo "the program kept downloading" >&2
  exit 1
}

# Waits until the demo service's log has grown past $1 bytes: a run has begun
# (a slow start would otherwise look settled).
begun() {
  for _ in $(seq 1 300); do
    (($(stat -c %s "$demo_log") > $1)) && return 0
    sleep 0.2
  done
  echo "the program sent no request" >&2
  exit 1
}

# One session of the walk-through in the main window $1: the main keyword
# "garden", Gather Keywords with the security image answered, Gather Data,
# the Google column sorted twice, then Save Results as file $2 (as the
# program's file dialog takes it). After each step, when given, $3 is called
# with the step's name (and the window of a dialog that is open).
xsession_walk() {
  local main=$1 save=$2 after=${3:-true} dialog answer
  # Toolbar buttons, from the window's top left corner.
  local btnMainKeyword=(56 16) btnGatherKeyword=(157 16) btnGatherData=(360 16) btnSaveResults=(462 16)
  local header_google=(365 110)
  # The info bar under the banner, shown while no column has a source of the
  # user's own: its "Choose sources…" button and its close button.
  local infobar_choose=(557 116) infobar_close=(628 113)

  click "$main" "${infobar_choose[@]}"
  dialog=$(window Sources)
  settle
  # The Google row's preset list: SerpApi (Google), whose description and
  # key format the dialog then shows.
  click "$dialog" 200 43
  sleep 0.5
  xdotool type --delay 60 'SerpApi (G'
  xdotool key Return
  settle
  "$after" 0-sources "$dialog"
  xdotool key Escape
  settle
  # Closed, the bar gives its room back to the list, whose headings the
  # steps below click.
  click "$main" "${infobar_close[@]}"
  settle

  click "$main" "${btnMainKeyword[@]}"
  dialog=$(window 'Main Keyword')
  type_into "$dialog" 'garden'
  "$after" 1-main-keyword
  click "$dialog" 108 77 # Ok

  # The security image, answered with the characters the demo service logs.
  click "$main" "${btnGatherKeyword[@]}"
  dialog=$(window 'Security image' 60)
  settle
  answer=$(sed -n 's/.*the security image shows //p' "$demo_log" | tail -n 1)
  type_into "$dialog" "$answer"
  "$after" 2-security-image
  click "$dialog" 118 222 # Ok
  settle
  "$after" 3-keywords

  click "$main" "${btnGatherData[@]}"
  dialog=$(window 'Select Search Type')
  "$after" 4-search-type
  local logged
  logged=$(stat -c %s "$demo_log")
  click "$dialog" 201 85 # Ok
  begun "$logged"
  settle
  "$after" 5-counts

  # A second click on the header reverses the order. It comes after the
  # double-click time (Windows: 500 ms), or it would be half of a double click.
  click "$main" "${header_google[@]}"
  sleep 0.8
  click "$main" "${header_google[@]}"
  "$after" 6-sorted

  click "$main" "${btnSaveResults[@]}"
  sleep 1.5
  dialog=$(xdotool search --onlyvisible --name . | grep -vx "$main" | tail -n 1)
  "$after" 7-save "$dialog"
  type_into "$dialog" "$save"
  xdotool key Return
}
