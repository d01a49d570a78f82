#!/usr/bin/env bash
# The balance report: N seeded single rounds at each level and autopilot skill, spread over the
# cores, each round traced; then build/balance/ holds report.html (plots) and balance.json (the
# numbers). Every figure comes from the rounds' trace events and summaries.
#   scripts/balance.sh [--bin BINARY] [--rounds N] [--levels "1 2 4 8 12 20"]
#                      [--skills "novice average expert"] [--jobs J] [--out DIR] [--tune FILE.json]
#                      [--scheduler tcp://HOST:PORT [--batch B]]
#                      [--variants A.json B.json ... | --sweep SWEEP.json]
#   defaults: build/release/pocket-heist, 100 rounds (seeds 1..N), those levels and skills, every
#   core (nproc), build/balance, the knobs as authored; --scheduler plays the rounds on that Dask
#   cluster in batches of B (10) rounds instead of on this machine (README: Balance on a cluster);
#   --variants or --sweep plays each variant of the knobs on the same seeds and compares them
#   (scripts/balance_variants.py: DIR/variants.html)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/pocket-heist rounds=100 levels="1 2 4 8 12 20" skills="novice average expert"
jobs="$(nproc)" out=build/balance tune="" scheduler="" batch=10 sweep=""
variants=()
while (($#)); do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --skills) skills="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --tune) tune="$2"; shift 2 ;;
    --scheduler) scheduler="$2"; shift 2 ;;
    --batch) batch="$2"; shift 2 ;;
    --sweep) sweep="$2"; shift 2 ;;
    --variants) shift; while (($#)) && [[ "$1" != --* ]]; do variants+=("$(realpath "$1")"); shift; done ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "balance: unknown argument $1" >&2; exit 2 ;;
  esac
done
for n in "$rounds" "$jobs" "$batch"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "balance: --rounds, --jobs and --batch take a positive whole number" >&2; exit 2; }
done
bin="$(realpath "$bin")"
[ -x "$bin" ] || { echo "balance: no game binary at $bin" >&2; exit 2; }
python=/usr/bin/python3  # Debian's, which sees python3-matplotlib and python3-distributed

if ((${#variants[@]})) || [ -n "$sweep" ]; then
  [ -z "$tune" ] || { echo "balance: --tune is one variant; give it among --variants" >&2; exit 2; }
  same=(--bin "$bin" --rounds "$rounds" --levels "$levels" --skills "$skills" --jobs "$jobs")
  [ -n "$scheduler" ] && same+=(--scheduler "$scheduler" --batch "$batch")
  which=()
  if [ -n "$sweep" ]; then which=(--sweep "$(realpath "$sweep")"); else which=(--variants "${variants[@]}"); fi
  exec "$python" scripts/balance_variants.py --out "$out" "${which[@]}" "${same[@]}" \
    --command "scripts/balance.sh --rounds $rounds --levels \"$levels\" --skills \"$skills\" ${which[*]} --jobs $jobs${scheduler:+ --scheduler $scheduler}"
fi
report="$(realpath scripts/balance_report.py)"

mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/rounds"
# The trace's names as this binary writes them.
"$bin" --trace-schema "$work/trace-schema.json"

# What plays the rounds, for balance.json: every knob as this run sets it (a bad tuning stops here,
# before any round), the binary's hash and the commit.
tuned=()
if [ -n "$tune" ]; then
  tune="$(realpath "$tune")"
  tuned=(--tune "$tune")
fi
"$bin" --headless --knobs "${tuned[@]}" >"$work/knobs.json" || { echo "balance: the tuning is refused" >&2; exit 2; }
sha="$(sha256sum "$bin" | cut -d' ' -f1)"
commit="$(git describe --always --dirty --abbrev=40 2>/dev/null || echo unknown)"
command="scripts/balance.sh --rounds $rounds --levels \"$levels\" --skills \"$skills\""
[ -n "$tune" ] && command+=" --tune $tune"

build_report() {
  "$python" "$report" build --out "$out" "$out/rounds.jsonl" --command "$1" --wall-seconds $((SECONDS - start)) \
    --knobs "$work/knobs.json" --binary-sha256 "$sha" --commit "$commit"
}

if [ -n "$scheduler" ]; then
  start=$SECONDS
  "$python" scripts/balance_cluster.py --scheduler "$scheduler" --bin "$bin" --rounds "$rounds" --levels "$levels" \
    --skills "$skills" --batch "$batch" "${tuned[@]}" --out "$out/rounds.jsonl"
  build_report "$command --scheduler $scheduler --batch $batch"
  echo "balance: $(wc -l <"$out/rounds.jsonl") rounds in $((SECONDS - start)) s on $scheduler: $out/report.html, $out/balance.json" >&2
  exit 0
fi

# Jobs of up to 10 rounds of one level and skill: each round traced, the traces boiled down to one
# line per round by the report's extractor, then dropped (a trace is a few hundred kilobytes).
chunk=10
total=0
for skill in $skills; do
  for level in $levels; do
    for ((first = 1; first <= rounds; first += chunk)); do
      last=$((first + chunk - 1 > rounds ? rounds : first + chunk - 1))
      echo "$skill $level $first $last"
      total=$((total + last - first + 1))
    done
  done
done >"$work/jobs"

start=$SECONDS
export BALANCE_TUNE="$tune"
xargs -P "$jobs" -L1 bash -c '
  skill=$0 level=$1 first=$2 last=$3
  dir="'"$work"'/t-$skill-$level-$first"
  mkdir -p "$dir"
  for ((seed = first; seed <= last; seed++)); do
    if ! "'"$bin"'" --headless --seed "$seed" --level "$level" --skill "$skill" ${BALANCE_TUNE:+--tune "$BALANCE_TUNE"} --trace "$dir/$seed.trace" \
        >"$dir/$seed.summary" 2>/dev/null; then
      echo "balance: seed $seed at level $level ($skill) failed" >&2; exit 255
    fi
    printf . >>"'"$work"'/progress"
  done
  '"$python"' "'"$report"'" extract --skill "$skill" --schema "'"$work"'/trace-schema.json" "$dir" >"'"$work"'/rounds/$skill-$level-$first.jsonl"
  rm -rf "$dir"' <"$work/jobs" &
runner=$!

bar() {
  local done width=40
  done=$( [ -f "$work/progress" ] && wc -c <"$work/progress" || echo 0)
  local filled=$((done * width / total))
  printf '\rbalance: [%s%s] %d/%d rounds, %d s' "$(printf '%*s' "$filled" '' | tr ' ' '#')" \
    "$(printf '%*s' $((width - filled)) '' | tr ' ' '.')" "$done" "$total" $((SECONDS - start)) >&2
}
while kill -0 "$runner" 2>/dev/null; do
  bar
  sleep 1
done
status=0
wait "$runner" || status=$?
bar
echo >&2
if ((status != 0)); then
  echo "balance: some rounds failed" >&2
  exit 1
fi

cat "$work"/rounds/*.jsonl >"$out/rounds.jsonl"
build_report "$command --jobs $jobs"
echo "balance: $total rounds in $((SECONDS - start)) s: $out/report.html, $out/balance.json" >&2
