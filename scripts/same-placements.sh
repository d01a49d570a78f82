#!/usr/bin/env bash
# Whether a change to the simulation left how the autopilot places alone: the same seeded single
# rounds played by two binaries, and per level a chi-square test of homogeneity on the placement
# counts (scripts/same_placements.py). Exit 0 when every level has p > ALPHA, 1 otherwise.
#   scripts/same-placements.sh OLD_BINARY NEW_BINARY [--rounds N] [--jobs J] [--alpha A] [LEVELS...]
#   (defaults: 500 rounds per level, seeds 1..N, levels 1 4 8 15 (2,000 rounds), 8 jobs, alpha 0.01)
set -euo pipefail
cd "$(dirname "$0")/.."
old="$(realpath "${1:?the old binary}")"
new="$(realpath "${2:?the new binary}")"
shift 2
rounds=500 jobs=8 alpha=0.01 levels=()
while (($#)); do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --alpha) alpha="$2"; shift 2 ;;
    *) levels+=("$1"); shift ;;
  esac
done
((${#levels[@]})) || levels=(1 4 8 15)
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for which in old new; do
  bin="$old"; [ "$which" = new ] && bin="$new"
  for level in "${levels[@]}"; do
    seq 1 "$rounds" | sed "s/^/$level /"
  done | xargs -P "$jobs" -n 2 sh -c '"$0" --headless --seed "$2" --level "$1" 2>/dev/null || echo "{\"failed\": true}"' "$bin" \
    >"$out/$which.jsonl"
done

# Debian's interpreter, which sees python3-scipy.
/usr/bin/python3 scripts/same_placements.py "$out" "$alpha" "$old" "$new"
