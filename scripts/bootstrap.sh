#!/usr/bin/env bash
# Installs every system and npm dependency the project needs on Debian 12, as root.
# Safe to run again: apt and npm skip what is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

apt_packages=(
  build-essential cmake pkg-config ninja-build clang clang-format clang-tidy libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libssl-dev libargon2-dev libfontconfig-dev
  fonts-dejavu-core
  libbrotli-dev nlohmann-json3-dev libsimdjson-dev libcpp-httplib-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  webkit2gtk-driver xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  at-spi2-core imagemagick x11-utils openbox xdotool libcurl4-openssl-dev
  python3-cryptography python3-argon2 argon2 libcap2-bin zbar-tools poppler-utils gdb
)
# Node.js 20 with its own npm may already be there; Debian's split packages only when it is not.
command -v node >/dev/null || apt_packages+=(nodejs)
command -v npm >/dev/null || apt_packages+=(npm)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f "$here/ui/package.json" ]; then
  (cd "$here/ui" && { [ -d node_modules ] && [ node_modules -nt package-lock.json ] || npm ci --no-audit --no-fund; })
fi
# The end-to-end tests need nothing beyond Node's own test runner and fetch.
