#!/usr/bin/env bash
# Runs a test program on a private D-Bus session with a keyring daemon of its
# own, unlocked, its keyrings in a temporary home: the desktop's keyring is
# never touched. Where the tools are missing or the daemon does not start, the
# program runs without it and its test says why it skipped.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null; then
    TARNWICK_SECRET_SERVICE_SKIP="$tool is not installed (tools/setup-deps.sh base)" exec "$@"
  fi
done
exec dbus-run-session -- bash -c '
  if printf tarnwick-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>"$HOME/daemon.log"; then
    export TARNWICK_TEST_SECRET_SERVICE=1
  else
    export TARNWICK_SECRET_SERVICE_SKIP="gnome-keyring-daemon did not start: $(head -c 300 "$HOME/daemon.log")"
  fi
  exec "$@"' with-secret-service "$@"
