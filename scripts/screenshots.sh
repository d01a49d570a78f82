#!/usr/bin/env bash
# The README's pictures: the start prompt, a round, a fight and both end screens in a phone held
# upright (390x844), on its side (844x390) and a tablet (820x1180), and the pause menu and the
# settings upright, into docs/ (or OUTDIR).
#   scripts/screenshots.sh [BINARY] [OUTDIR]
set -euo pipefail
bin="$(realpath "${1:-build/release/pocket-heist}")"
out="${2:-docs}"
mkdir -p "$out"
shot() {  # NAME SIZE ARGS...
  local name="$1" size="$2"
  shift 2
  "$bin" --screenshot "$out/screenshot-$name.png" --size "$size" "$@" >/dev/null 2>&1 || { echo "failed: $name" >&2; return 1; }
}
for shape in portrait:390x844 landscape:844x390 tablet:820x1180; do
  name="${shape%%:*}" size="${shape#*:}"
  shot "start-$name" "$size" --at start --seed 2 --level 1
  shot "round-$name" "$size" --at 8 --seed 2 --level 4
  shot "fight-$name" "$size" --at fight --seed 1 --level 4
  shot "win-$name" "$size" --at end --seed 1 --level 4   # first of four
  shot "lose-$name" "$size" --at end --seed 2 --level 4  # fourth of four
done
shot pause 390x844 --at pause --seed 2 --level 4
shot settings 390x844 --at settings --seed 2 --level 4
echo "pictures in $out"
