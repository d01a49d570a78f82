#!/usr/bin/python3
"""Variants of the knobs side by side (run by scripts/balance.sh --variants / --sweep).

  balance_variants.py --out DIR (--variants A.json B.json ... | --sweep SWEEP.json) [balance.sh's
                      --bin --rounds --levels --skills --jobs --scheduler --batch]

Each variant (a --tune file; a sweep file {"knob": [v1, v2, ...], ...} gives the grid of every
combination, the first value of each knob first) is played by scripts/balance.sh on the same seeds
into DIR/variant-N/. DIR/variants.json and DIR/variants.html then compare them per level and skill:
each measure per variant with its 95% interval, its difference to the first variant with a paired
test on the shared seeds (exact McNemar for the win and empty-level shares, Wilcoxon signed-rank
for the rest), the p-values Holm-corrected across every comparison of the report, and a plot per
knob that varies.
"""
import argparse
import collections
import itertools
import json
import math
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import balance_report  # noqa: E402

# name -> (what it is, how a round gives it, paired test)
MEASURES = collections.OrderedDict([
    ("win", ("player wins (share)", lambda r: 1.0 if r["result"] == "win" else 0.0, "mcnemar")),
    ("first", ("player places first (share)", lambda r: 1.0 if r["placement"] == 1 else 0.0, "mcnemar")),
    ("placement", ("player's placement (mean)", lambda r: float(r["placement"]), "wilcoxon")),
    ("score", ("player's points (mean)", lambda r: float(r["scores"].get("Player", 0)), "wilcoxon")),
    ("duration", ("round length, s (mean)", lambda r: float(r["duration"]), "wilcoxon")),
    ("empty", ("rounds ended by empty rooms (share)", lambda r: 1.0 if r["ended_empty"] else 0.0, "mcnemar")),
])


def paired_p(kind, first, other):
    from scipy import stats
    if kind == "mcnemar":
        b = sum(1 for x, y in zip(first, other) if x > y)
        c = sum(1 for x, y in zip(first, other) if y > x)
        return 1.0 if b + c == 0 else stats.binomtest(b, b + c, 0.5).pvalue
    if all(x == y for x, y in zip(first, other)):
        return 1.0
    import warnings
    with warnings.catch_warnings():  # ties and zero differences: SciPy says it falls back to the normal approximation
        warnings.simplefilter("ignore", UserWarning)
        return float(stats.wilcoxon(first, other).pvalue)


def summary(kind, xs):
    """A share with its Wilson interval, or a mean with its normal one; both as mean, lo, hi."""
    if kind != "mcnemar":
        return balance_report.mean(xs)
    s = balance_report.share(int(sum(xs)), len(xs))
    return {"mean": s["p"], "lo": s["lo"], "hi": s["hi"]}


def holm(ps):
    """Holm's step-down adjustment of a list of p-values, in their order."""
    order = sorted(range(len(ps)), key=lambda i: ps[i])
    adjusted, running = [0.0] * len(ps), 0.0
    for rank, i in enumerate(order):
        running = max(running, min(1.0, (len(ps) - rank) * ps[i]))
        adjusted[i] = running
    return adjusted


def grid(sweep):
    knobs = list(sweep)
    return [dict(zip(knobs, values)) for values in itertools.product(*(sweep[k] for k in knobs))]


def compare(variants):
    """variants: [(label, knobs, rounds)] -> the comparison, p-values Holm-corrected."""
    keyed = [{(r["skill"], r["level"], r["seed"]): r for r in rounds} for _, _, rounds in variants]
    groups = sorted({(k[0], k[1]) for k in keyed[0]})
    out, tests = [], []
    for skill, level in groups:
        seeds = sorted(k[2] for k in keyed[0] if k[:2] == (skill, level))
        if any((skill, level, s) not in v for v in keyed for s in seeds):
            raise SystemExit("balance: the variants did not play the same seeds at level %d (%s)" % (level, skill))
        group = {"skill": skill, "level": level, "rounds": len(seeds), "measures": {}}
        for name, (_, value, kind) in MEASURES.items():
            series = [[value(v[(skill, level, s)]) for s in seeds] for v in keyed]
            rows = []
            for i, xs in enumerate(series):
                row = {"variant": variants[i][0], "mean": summary(kind, xs)}
                if i > 0:
                    row["difference"] = balance_report.mean([y - x for x, y in zip(series[0], xs)])
                    row["p"] = paired_p(kind, series[0], xs)
                    tests.append(row)
                rows.append(row)
            group["measures"][name] = rows
        out.append(group)
    for row, p in zip(tests, holm([t["p"] for t in tests])):
        row["p_holm"] = p
    return out, len(tests)


def plots(variants, groups, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    files = []
    knobs = [k for k in variants[0][1] if len({json.dumps(v[1][k]) for v in variants}) > 1]
    for knob in knobs:
        fig, axes = plt.subplots(2, (len(MEASURES) + 1) // 2, figsize=(13, 7))
        axes = axes.flatten()
        for ax, (name, (what, _, _)) in zip(axes, MEASURES.items()):
            for g in groups:
                order = sorted(range(len(variants)), key=lambda i: variants[i][1][knob])
                xs = [variants[i][1][knob] for i in order]
                rows = [g["measures"][name][i] for i in order]
                ms = [r["mean"]["mean"] for r in rows]
                err = [[max(0.0, m - r["mean"]["lo"]) for m, r in zip(ms, rows)],
                       [max(0.0, r["mean"]["hi"] - m) for m, r in zip(ms, rows)]]
                ax.errorbar(xs, ms, yerr=err, marker="o", capsize=3, label="level %d, %s" % (g["level"], g["skill"]))
            ax.set_title(what, fontsize=9)
            ax.set_xlabel(knob)
        axes[0].legend(fontsize=7)
        fig.tight_layout()
        name = "knob-%s.png" % knob.replace(".", "_")
        fig.savefig(os.path.join(out, name), dpi=90)
        plt.close(fig)
        files.append((knob, name))
    return files


def fmt(v, digits=2):
    return "?" if v is None or (isinstance(v, float) and math.isnan(v)) else "%.*f" % (digits, v)


def page(report, files):
    parts = ["<!doctype html><html><head><meta charset='utf-8'><title>Pocket Heist variants</title>",
             "<style>body{font-family:sans-serif;max-width:1200px;margin:auto}td,th{padding:2px 8px;text-align:right}"
             "td:first-child{text-align:left}.s{font-weight:bold}</style></head><body>",
             "<h1>Variants side by side</h1>",
             "<p>%d variants, the same seeds each; %d paired comparisons with the first variant, Holm-corrected "
             "(<b>bold</b>: p<sub>Holm</sub> &lt; 0.05). Command: <code>%s</code>; wall time %s s. The numbers are in "
             "<a href='variants.json'>variants.json</a>.</p>" % (len(report["variants"]), report["comparisons"],
                                                                 report["command"], report["wall_seconds"])]
    parts.append("<ol>" + "".join("<li><code>%s</code></li>" % json.dumps(v["overrides"]) for v in report["variants"])
                 + "</ol>")
    for knob, name in files:
        parts.append("<h2>%s</h2><img src='%s' style='max-width:100%%'>" % (knob, name))
    for g in report["groups"]:
        parts.append("<h2>Level %d, %s (%d rounds each)</h2><table><tr><th>variant</th>" % (g["level"], g["skill"], g["rounds"]))
        parts.append("".join("<th>%s</th>" % MEASURES[m][0] for m in MEASURES) + "</tr>")
        for i, v in enumerate(report["variants"]):
            cells = []
            for m in MEASURES:
                row = g["measures"][m][i]
                text = "%s [%s, %s]" % (fmt(row["mean"]["mean"]), fmt(row["mean"]["lo"]), fmt(row["mean"]["hi"]))
                if i > 0:
                    text += "<br>Δ %s, p<sub>Holm</sub> %s" % (fmt(row["difference"]["mean"]), fmt(row["p_holm"], 3))
                cells.append("<td%s>%s</td>" % (" class='s'" if i > 0 and row["p_holm"] < 0.05 else "", text))
            parts.append("<tr><td>%d</td>%s</tr>" % (i + 1, "".join(cells)))
        parts.append("</table>")
    parts.append("</body></html>")
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--variants", nargs="+")
    parser.add_argument("--sweep")
    parser.add_argument("--command", default="?")
    args, passthrough = parser.parse_known_args()
    if bool(args.variants) == bool(args.sweep):
        raise SystemExit("balance: give either --variants FILE... or --sweep FILE")
    os.makedirs(args.out, exist_ok=True)
    if args.sweep:
        with open(args.sweep) as f:
            tunings = grid(json.load(f))
    else:
        tunings = []
        for path in args.variants:
            with open(path) as f:
                tunings.append(json.load(f))

    import time
    start = time.monotonic()
    variants = []
    for i, overrides in enumerate(tunings, 1):
        out = os.path.join(args.out, "variant-%d" % i)
        tune = out + ".json"
        with open(tune, "w") as f:
            json.dump(overrides, f)
        print("balance: variant %d of %d: %s" % (i, len(tunings), json.dumps(overrides)), file=sys.stderr)
        subprocess.run(["bash", os.path.join(here, "balance.sh"), "--out", out, "--tune", tune] + passthrough, check=True)
        with open(os.path.join(out, "balance.json")) as f:
            knobs = json.load(f)["knobs"]
        with open(os.path.join(out, "rounds.jsonl")) as f:
            rounds = [json.loads(line) for line in f if line.strip()]
        variants.append(("%d" % i, knobs, rounds, overrides))
    report = write(args.out, variants, args.command, round(time.monotonic() - start))
    print("balance: %d variants in %d s: %s" % (len(variants), report["wall_seconds"],
                                                 os.path.join(args.out, "variants.html")), file=sys.stderr)


def write(out, variants, command, wall_seconds):
    """variants.json, the plots and variants.html of played variants [(label, knobs, rounds, overrides)]."""
    groups, comparisons = compare([v[:3] for v in variants])
    report = {"command": command, "wall_seconds": wall_seconds,
              "variants": [{"overrides": v[3], "knobs": v[1]} for v in variants],
              "comparisons": comparisons, "groups": groups}
    with open(os.path.join(out, "variants.json"), "w") as f:
        json.dump(report, f, indent=1)
    files = plots([v[:3] for v in variants], groups, out)
    with open(os.path.join(out, "variants.html"), "w") as f:
        f.write(page(report, files))
    return report


if __name__ == "__main__":
    main()
