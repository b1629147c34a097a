#!/usr/bin/env bash
# Builds everything, starts korvane-cloud beside the app and runs the app. Without a display it
# starts a virtual one (and says so); without a session bus, a private one with its own keyring.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh

if [ -x build/korvane-cloud ]; then
  cloud_data="${XDG_DATA_HOME:-$HOME/.local/share}/korvane-cloud"
  mkdir -p "$cloud_data"
  build/korvane-cloud --port 8787 --data "$cloud_data" &
  cloud_pid=$!
  trap 'kill $cloud_pid 2>/dev/null || true' EXIT
  echo "korvane-cloud is serving on http://127.0.0.1:8787 (sign-in codes: $cloud_data/outbox/)"
fi

if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  [ -z "${DISPLAY:-}" ] && echo "No display: starting a virtual display (Xvfb); the window is not visible on screen."
  scripts/with-desktop.sh build/korvane "$@"
else
  build/korvane "$@"
fi
