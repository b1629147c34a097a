#!/usr/bin/env bash
# Builds everything, starts korvane-cloud beside the app and runs the app. Without a display it
# starts a virtual one (and says so); without a session bus, a private one with its own keyring.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh

# Whether the service on 127.0.0.1:$1 answers its health check with 200 (plain bash, no client).
cloud_answers() {
  timeout 3 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" &&
    printf "GET /api/v1/health HTTP/1.0\r\nHost: 127.0.0.1:$0\r\n\r\n" >&3 &&
    IFS= read -r status <&3 && [[ $status == "HTTP/1."?" 200"* ]]' "$1" 2>/dev/null
}

if [ -x build/korvane-cloud ]; then
  cloud_data="${XDG_DATA_HOME:-$HOME/.local/share}/korvane-cloud"
  mkdir -p "$cloud_data"
  cloud_log=$(mktemp)
  build/korvane-cloud --port 8787 --data "$cloud_data" 2> >(tee "$cloud_log" >&2) &
  cloud_pid=$!
  trap 'kill $cloud_pid 2>/dev/null || true; rm -f "$cloud_log"' EXIT
  # Serving only once this very process says it listens and the port answers: another program
  # on 8787 makes the service exit at once, and must not be taken for it.
  cloud_up=no
  for _ in $(seq 50); do
    kill -0 "$cloud_pid" 2>/dev/null || break
    if grep -q "listening on http://127.0.0.1:8787" "$cloud_log" && cloud_answers 8787; then
      cloud_up=yes
      break
    fi
    sleep 0.1
  done
  if [ "$cloud_up" = yes ]; then
    echo "korvane-cloud is serving on http://127.0.0.1:8787 (sign-in codes: $cloud_data/outbox/)"
  else
    echo "korvane-cloud is not answering on http://127.0.0.1:8787 (is another program using the port?);" \
      "the app starts without its cloud features." >&2
  fi
fi

if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  [ -z "${DISPLAY:-}" ] && echo "No display: starting a virtual display (Xvfb); the window is not visible on screen."
  scripts/with-desktop.sh build/korvane "$@"
else
  build/korvane "$@"
fi
