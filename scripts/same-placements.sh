#!/usr/bin/env bash
# Whether a change to the simulation left how the autopilot places alone: the same seeded single
# rounds played by two binaries, and per level a chi-square test of homogeneity on the placement
# counts (2 x placements table; neighbouring placements merged until every expected count is 5 or
# more). Exit 0 when every level has p > ALPHA, 1 otherwise.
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

/usr/bin/python3 - "$out" "$alpha" "$old" "$new" <<'PY'
import collections, json, math, sys

folder, alpha = sys.argv[1], float(sys.argv[2])

def upper_gamma_q(a, x):
    """Regularised upper incomplete gamma Q(a, x): the chi-square survival function at 2x, 2a."""
    if x <= 0:
        return 1.0
    if x < a + 1:  # series for P, then Q = 1 - P
        term = total = 1.0 / a
        n = a
        while abs(term) > abs(total) * 1e-15:
            n += 1
            term *= x / n
            total += term
        return max(0.0, 1.0 - total * math.exp(-x + a * math.log(x) - math.lgamma(a)))
    # continued fraction (Lentz) for Q
    tiny = 1e-300
    b = x + 1 - a
    c, d = 1 / tiny, 1 / b
    h = d
    for i in range(1, 10000):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < 1e-15:
            break
    return math.exp(-x + a * math.log(x) - math.lgamma(a)) * h

def chi_square(old, new):
    """Homogeneity of two count vectors over the same ordered categories."""
    cells = [[o, n] for o, n in zip(old, new)]
    total_old, total_new = sum(old), sum(new)
    grand = total_old + total_new
    def expected_ok(cell):
        both = cell[0] + cell[1]
        return both * total_old / grand >= 5 and both * total_new / grand >= 5
    merged = []
    for cell in cells:  # merge forwards until a cell is large enough
        if merged and not expected_ok(merged[-1]):
            merged[-1] = [merged[-1][0] + cell[0], merged[-1][1] + cell[1]]
        else:
            merged.append(list(cell))
    while len(merged) > 1 and not expected_ok(merged[-1]):
        last = merged.pop()
        merged[-1] = [merged[-1][0] + last[0], merged[-1][1] + last[1]]
    stat = 0.0
    for o, n in merged:
        both = o + n
        for seen, total in ((o, total_old), (n, total_new)):
            e = both * total / grand
            stat += (seen - e) ** 2 / e
    dof = len(merged) - 1
    p = upper_gamma_q(dof / 2, stat / 2) if dof > 0 else 1.0
    return stat, dof, p, len(merged)

runs = {}
for which in ("old", "new"):
    lines = [json.loads(l) for l in open("%s/%s.jsonl" % (folder, which))]
    failed = sum(1 for l in lines if l.get("failed"))
    if failed:
        sys.exit("same-placements: %d %s rounds did not finish" % (failed, which))
    runs[which] = lines

print("old: %s\nnew: %s" % (sys.argv[3], sys.argv[4]))
ok = True
for level in sorted({l["level"] for l in runs["old"]}):
    counts = {}
    for which in ("old", "new"):
        c = collections.Counter(l["placement"] for l in runs[which] if l["level"] == level)
        counts[which] = c
    places = sorted(set(counts["old"]) | set(counts["new"]))
    old = [counts["old"].get(p, 0) for p in places]
    new = [counts["new"].get(p, 0) for p in places]
    stat, dof, p, cells = chi_square(old, new)
    same = p > alpha
    ok = ok and same
    print("level %2d  old %s  new %s  chi2 %.2f  dof %d  p %.3f  %s" % (
        level, " ".join("%d:%d" % (k, v) for k, v in zip(places, old)),
        " ".join("%d:%d" % (k, v) for k, v in zip(places, new)), stat, dof, p,
        "same" if same else "DIFFERENT"))
print("placements %s (p > %g at every level)" % ("unchanged" if ok else "changed", alpha) if ok else
      "placements changed at some level (p <= %g)" % alpha)
sys.exit(0 if ok else 1)
PY
