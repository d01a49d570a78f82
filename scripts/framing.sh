#!/usr/bin/env bash
# How much of the picture is the level: the sky's share of frames of running rounds (seeds 1-5 at
# levels 1, 3, 8 and 15, 5 and 12 seconds in: 40 frames) in a phone upright, a phone on its side
# and a tablet, by the binary's own --screenshot. The same command before and after a change.
#   scripts/framing.sh [BINARY] [OUTDIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:-build/release/pocket-heist}")"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
for shape in portrait:390x844 landscape:844x390 tablet:820x1180; do
  for level in 1 3 8 15; do
    for seed in 1 2 3 4 5; do
      for at in 5 12; do echo "${shape%%:*} ${shape#*:} $level $seed $at"; done
    done
  done
done | xargs -P 4 -n 5 sh -c \
  '"$0" --screenshot "$1/$2-L$4-S$5-T$6.png" --at "$6" --size "$3" --seed "$5" --level "$4" >/dev/null 2>&1 ||
   echo "not reached: $2 level $4 seed $5 at $6" >&2' "$bin" "$out"
python3 "$here/sky_share.py" "$out"/portrait-*.png "$out"/landscape-*.png "$out"/tablet-*.png
