#!/usr/bin/env bash
# Soak: 50 seeded rounds across levels 1-20 with --strict (the round's invariants are checked after
# every physics step and any caught failure ends a run with exit 1). Every stdout line must be a
# round summary. Meant for the sanitizer build:
#   scripts/soak.sh [BINARY]        (default build/asan/pocket-heist)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/asan/pocket-heist}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Ten runs of five rounds, starting at levels 1, 6, 11 and 16 in turn: levels 1-20, reloads included.
runs=()
for i in $(seq 0 9); do runs+=("$((100 + i)) $((1 + (i % 4) * 5))"); done
start=$SECONDS
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -L1 bash -c '
  seed=$0 level=$1
  if ! "'"$bin"'" --headless --strict --rounds 5 --seed "$seed" --level "$level" \
      >"'"$out"'/$seed.out" 2>"'"$out"'/$seed.err"; then
    echo "soak: seed $seed from level $level failed:" >&2; tail -n 5 "'"$out"'/$seed.err" >&2; exit 255
  fi'
python3 - "$out" <<'PY'
import json, os, sys
keys = {"round", "level", "seed", "duration", "result", "placement", "payout", "roster", "money", "rank",
        "game_score", "next_level", "events"}
folder, rounds, levels = sys.argv[1], 0, set()
for name in sorted(os.listdir(folder)):
    if not name.endswith(".out"): continue
    lines = open(os.path.join(folder, name)).read().splitlines()
    if len(lines) != 5: sys.exit("soak: %s: %d summary lines, expected 5" % (name, len(lines)))
    for text in lines:
        line = json.loads(text)  # stdout holds nothing but summaries
        if set(line) != keys: sys.exit("soak: %s: fields %s" % (name, sorted(line)))
        if line["result"] not in ("win", "lose"): sys.exit("soak: %s: round %d has no result" % (name, line["round"]))
        rounds += 1
        levels.add(line["level"])
print("soak: %d rounds, levels %d-%d, all invariants held" % (rounds, min(levels), max(levels)))
PY
echo "soak: $((SECONDS - start)) s"
