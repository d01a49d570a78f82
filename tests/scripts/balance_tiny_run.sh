#!/usr/bin/env bash
# CI's run of the balance report: 8 rounds (2 seeds, levels 1 and 8, two skills) through
# scripts/balance.sh, and the report checked against the game's own summaries of the same rounds.
#   tests/scripts/balance_tiny_run.sh BINARY OUTDIR
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:?the game binary}"
out="${2:?an output folder}"
rm -rf "$out"
bash scripts/balance.sh --bin "$bin" --rounds 2 --levels "1 8" --skills "novice expert" --jobs 4 --out "$out" 2>"$out.log" ||
  { cat "$out.log" >&2; exit 1; }
for skill in novice expert; do
  for level in 1 8; do
    for seed in 1 2; do
      "$bin" --headless --seed "$seed" --level "$level" --skill "$skill" 2>/dev/null | sed "s/^/$skill /"
    done
  done
done >"$out/direct.txt"

"$bin" --headless --knobs >"$out/knobs-listed.json"
/usr/bin/python3 - "$out" "$bin" <<'PY'
import hashlib, json, os, sys
out, binary = sys.argv[1], sys.argv[2]
report = json.load(open(os.path.join(out, "balance.json")))
rounds = [json.loads(l) for l in open(os.path.join(out, "rounds.jsonl"))]
direct = {}
for text in open(os.path.join(out, "direct.txt")):
    skill, summary = text.split(" ", 1)
    s = json.loads(summary)
    direct[(skill, s["level"], s["seed"])] = s
fail = []
def check(ok, what):
    if not ok: fail.append(what)
check(report["rounds"] == 8 and len(rounds) == 8, "8 rounds reported")
check(sorted(report["by_skill"]) == ["expert", "novice"], "both skills")
listed = json.load(open(os.path.join(out, "knobs-listed.json")))
check(report["knobs"] == {name: k["default"] for name, k in listed.items()}, "every knob recorded, as authored")
check(report["binary_sha256"] == hashlib.sha256(open(binary, "rb").read()).hexdigest(), "the binary's hash")
check(isinstance(report["commit"], str) and report["commit"] != "", "the commit")
for r in rounds:
    d = direct[(r["skill"], r["level"], r["seed"])]
    for key in ("placement", "result", "payout", "duration"):
        check(r[key] == d[key], "%s of %s level %d seed %d" % (key, r["skill"], r["level"], r["seed"]))
    check(sorted(r["scores"].values(), reverse=True) == [c["score"] for c in d["roster"]], "scores")
    check(r["round_time"] == (25.0 if r["level"] == 1 else 60.0), "round time")
for skill, levels in report["by_skill"].items():
    check(sorted(levels) == ["1", "8"], "levels of " + skill)
    for level, s in levels.items():
        check(s["rounds"] == 2, "rounds per level")
        check(abs(sum(c["p"] for c in s["placements"].values()) - 1) < 1e-9, "placement shares add up")
        wins = sum(1 for r in rounds if r["skill"] == skill and str(r["level"]) == level and r["result"] == "win")
        check(s["win_rate"]["hits"] == wins, "win count")
        check(s["round_length"]["at_least_45s"]["n"] == (0 if level == "1" else 2), "45 s share counts 60 s rounds only")
        check(len(s["placements"]) == (2 if level == "1" else 6), "placements per roster size")
page = open(os.path.join(out, "report.html")).read()
pngs = [n for n in os.listdir(out) if n.endswith(".png")]
check(len(pngs) >= 6, "plots made")
for name in pngs:
    check(name in page and os.path.getsize(os.path.join(out, name)) > 1000, "plot " + name + " on the page")
if fail:
    sys.exit("balance report: " + "; ".join(fail))
print("balance report: 8 rounds, every figure agrees with the game's summaries")
PY
