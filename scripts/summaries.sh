#!/usr/bin/env bash
# The headless summaries that must stay byte-identical across a change that moves no rule:
# seeds 1-12 at levels 1, 4, 8 and 15, two rounds each, one file per run in OUTDIR.
#   scripts/summaries.sh [BINARY] OUTDIR         then: diff -r OLD NEW
set -euo pipefail
bin="$(realpath "${1:-build/release/pocket-heist}")"
out="${2:?an output folder}"
mkdir -p "$out"
for level in 1 4 8 15; do
  for seed in $(seq 1 12); do echo "$level $seed"; done
done | xargs -P "$(nproc)" -n 2 sh -c \
  '"$0" --headless --rounds 2 --seed "$3" --level "$2" > "$1/L$2-S$3.jsonl" 2>/dev/null || echo "failed: level $2 seed $3" >&2' \
  "$bin" "$out"
echo "$(ls "$out" | wc -l) runs in $out"
