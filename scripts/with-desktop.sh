#!/usr/bin/env bash
# Runs a command inside a private desktop session: its own D-Bus session bus with an unlocked
# gnome-keyring (the real Secret Service), and a virtual display with a window manager unless a
# display is already there. Usage: scripts/with-desktop.sh COMMAND [ARGS...]
set -euo pipefail

if [ -z "${KORVANE_IN_SESSION:-}" ]; then
  export KORVANE_IN_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi

cleanup() {
  # A display or window manager that ended mid-run fails every later start: say so, with why.
  if [ -n "${xvfb_pid:-}" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-desktop: the virtual display ended during the run; it printed:" >&2
    tail -n 20 "$xvfb_log" >&2 || true
  fi
  if [ -n "${wm_pid:-}" ] && ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "with-desktop: the window manager ended during the run" >&2
  fi
  for pid in ${wm_pid:-} ${xvfb_pid:-} ${keyring_pid:-}; do kill "$pid" 2>/dev/null || true; done
  rm -rf "${keyring_home:-/nonexistent}" "${xvfb_log:-/nonexistent}"
}
trap cleanup EXIT

# A throw-away keyring in a folder of its own, so a keyring left by an earlier run (or the
# user's own) is never opened; its password only guards this session's collection.
keyring_home=$(mktemp -d)
keyring_env=$(echo -n "session" | XDG_DATA_HOME="$keyring_home" \
  gnome-keyring-daemon --unlock --components=secrets --daemonize 2>/dev/null || true)
eval "$(echo "$keyring_env" | sed -n 's/^\(GNOME_KEYRING_CONTROL=.*\)$/export \1/p')"
keyring_pid=$(echo "$keyring_env" | sed -n 's/^GNOME_KEYRING_PID=//p')

if [ -z "${DISPLAY:-}" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  xvfb_log=$(mktemp)
  # -noreset: the server never starts over when its last client leaves between two tests.
  Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp -noreset 4>"$fifo" >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  read -r display_number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
  echo "with-desktop: started a virtual display on $DISPLAY" >&2
  # A window manager, so that maximising and minimising mean what they do on a desktop.
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
fi

"$@"
