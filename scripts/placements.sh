#!/usr/bin/env bash
# How the autopilot places: N seeded single rounds at each level, as a table of placements.
#   scripts/placements.sh [BINARY] [N] [LEVELS...]     (defaults: build/release/pocket-heist 200 1 4 8)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/pocket-heist}"
n="${2:-200}"
shift $(( $# > 2 ? 2 : $# ))
levels=("${@:-1 4 8}")
[ $# -eq 0 ] && levels=(1 4 8)
jobs="$(nproc)"
for level in "${levels[@]}"; do
  seq 1 "$n" | xargs -P "$jobs" -I{} "$bin" --headless --seed {} --level "$level" 2>/dev/null |
    python3 -c '
import json, sys, collections
level = sys.argv[1]
lines = [json.loads(l) for l in sys.stdin]
places = collections.Counter(l["placement"] for l in lines)
results = collections.Counter(l["result"] for l in lines)
size = len(lines[0]["roster"]) if lines else 0
cells = "  ".join("{}:{}".format(p, places.get(p, 0)) for p in range(1, size + 1))
print("level {:>2}  rounds {}  placements {}  win {} lose {}".format(
    level, len(lines), cells, results.get("win", 0), results.get("lose", 0)))
' "$level"
done
