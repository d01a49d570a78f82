#!/usr/bin/env bash
# Installs the Debian packages a command needs, by group, skipping what is there.
#   scripts/install-deps.sh [GROUP...]      (no group: all of them)
#     run       build and run the native game (headless, or in a window where a display is)
#     test      build and run the native tests (the run group, test libraries, Xvfb, report tools)
#     bench     the benchmarks of the release build
#     web       the browser build and its test (emscripten, Chromium, Node)
#     package   the desktop package and its checks (.deb, lintian, desktop-file-validate)
# A group named in HEIST_DEPS_CHECKED (space-separated) is taken as checked already, so a command
# that runs another checks each group once. What apt prints goes to stderr: stdout is the game's.
set -euo pipefail

declare -A GROUP
GROUP[run]="build-essential cmake ninja-build pkg-config
  libbullet-dev librecast-dev
  libglfw3-dev libgl-dev libopengl-dev libgles-dev libegl-dev
  libstb-dev fonts-dejavu-core libglm-dev nlohmann-json3-dev libcli11-dev libfmt-dev
  libopenal-dev"
# A window needs the GL drivers; headless runs do not.
GROUP[window]="libgl1-mesa-dri libegl-mesa0"
# libebur128: the loudness test's EBU R128 meter (integrated, range, true peak).
GROUP[test]="${GROUP[run]} ${GROUP[window]}
  libgtest-dev libgmock-dev libebur128-dev
  xvfb xauth libxtst6 python3
  desktop-file-utils
  python3-matplotlib python3-scipy python3-distributed python3-tqdm"
# The balance report and the analysis scripts (/usr/bin/python3): python3-matplotlib draws the
# plots; python3-scipy gives the statistics (same-placements.sh's chi-square, the variants report's
# paired tests); python3-distributed plays the rounds on a Dask cluster (balance.sh --scheduler)
# and python3-tqdm shows their progress.
GROUP[bench]="${GROUP[run]} libbenchmark-dev"
GROUP[web]="${GROUP[run]} emscripten dpkg-dev chromium python3
  brotli python3-fonttools zip"  # web: precompressed assets, the subset font, the dist archive
GROUP[package]="${GROUP[run]} dpkg-dev file lintian desktop-file-utils"

groups=("$@")
if ((${#groups[@]} == 0)); then groups=(run window test bench web package); fi

packages=()
for g in "${groups[@]}"; do
  if [ -z "${GROUP[$g]+set}" ]; then
    echo "install-deps.sh: no group '$g' (groups: ${!GROUP[*]})" >&2
    exit 2
  fi
  case " ${HEIST_DEPS_CHECKED:-} " in *" $g "*) continue ;; esac
  # shellcheck disable=SC2206
  packages+=(${GROUP[$g]})
  if [ "$g" = web ]; then
    # A node (with npm) from elsewhere serves as well; else Debian's.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
  fi
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >&2
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
