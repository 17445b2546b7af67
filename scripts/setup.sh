#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine.
# Quiet and idempotent: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev-bin
  googletest libgtest-dev
  libx11-dev libxfixes-dev
  xvfb xauth xdotool x11-utils imagemagick dbus dbus-x11 fonts-noto-color-emoji sqlite3
  chromium
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # Node and npm may come from outside Debian; a working command is enough.
    case "$p" in
      nodejs) command -v node >/dev/null && continue ;;
      npm) command -v npm >/dev/null && continue ;;
    esac
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Page dependencies, only when the lock file changed since the last install.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/frontend"
if [[ ! -f node_modules/.package-lock.json ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
