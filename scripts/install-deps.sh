#!/usr/bin/env bash
# Installs the Debian packages Pocket Heist builds and tests with, skipping what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev
  libglfw3-dev libgl-dev libopengl-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev fonts-dejavu-core libglm-dev nlohmann-json3-dev libcli11-dev libfmt-dev
  libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst6 python3
  python3-matplotlib  # the balance report's plots (scripts/balance.sh), drawn by /usr/bin/python3
  python3-scipy       # the statistics of scripts/same-placements.sh and the balance lab
  # The browser build and its test: emcc, Debian's node modules it needs, headless Chromium.
  emscripten dpkg-dev chromium
)
# A node (with npm) from elsewhere serves as well; else Debian's.
if ! command -v node >/dev/null; then PACKAGES+=(nodejs); fi
if ! command -v npm >/dev/null; then PACKAGES+=(npm); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
