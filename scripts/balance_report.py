#!/usr/bin/python3
"""The balance report's two halves (run by scripts/balance.sh with Debian's /usr/bin/python3).

  balance_report.py extract --skill SKILL --schema FILE DIR
                                                   one JSON line per round, from DIR/SEED.trace
                                                   and DIR/SEED.summary; FILE is the trace's schema
                                                   (pocket-heist --trace-schema FILE)
  balance_report.py build --out DIR ROUNDS.jsonl   DIR/balance.json and DIR/report.html with plots

Every figure comes from the round's trace events (round_start, round_end, level_empty, fight,
stun, bot_state; their names are looked up in the game's schema, see docs/trace.md) and its
summary line; nothing is counted twice over.
"""
import argparse
import collections
import html
import json
import math
import os
import statistics
import sys

# ---- the trace's names -----------------------------------------------------------------------


class TraceNames:
    """The events and fields the report reads, each looked up in the game's own schema (written
    by `pocket-heist --trace-schema`, from the structs the game emits): a name the game no longer
    writes stops the report before any trace is read, instead of counting nothing."""

    def __init__(self, schema):
        self._line = schema["line"]
        self._events = {e["event"]: e["fields"] for e in schema["events"]}
        self.event = self._in_line("event")
        self.step = self._in_line("step")
        self.round_start = self._event("round_start")
        self.round_time = self._field("round_start", "round_time")
        self.round_end = self._event("round_end")
        self.roster = self._field("round_end", "roster")
        self.roster_name = self._field("round_end", "roster", "name")
        self.roster_score = self._field("round_end", "roster", "score")
        self.level_empty = self._event("level_empty")
        self.stun = self._event("stun")
        self.stun_who = self._field("stun", "who")
        self.fight = self._event("fight")
        self.handler = self._field("fight", "handler")
        self.other = self._field("fight", "other")
        self.loser = self._field("fight", "loser")
        self.lost = self._field("fight", "lost")
        self.stunned = self._field("fight", "stunned")
        self.bot_state = self._event("bot_state")
        self.bot = self._field("bot_state", "who")
        self.target = self._field("bot_state", "target")
        self.target_kind = self._field("bot_state", "target_kind")

    @classmethod
    def load(cls, path):
        with open(path) as f:
            return cls(json.load(f))

    def _in_line(self, name):
        if name not in self._line:
            raise SystemExit("balance: the trace schema's lines carry no %r" % name)
        return name

    def _event(self, name):
        if name not in self._events:
            raise SystemExit("balance: the trace schema has no event %r" % name)
        return name

    def _field(self, event, *path):
        fields = self._events[self._event(event)]
        for depth, name in enumerate(path):
            found = next((f for f in fields if f["name"] == name), None)
            if found is None:
                raise SystemExit("balance: the trace schema's %r has no field %r" % (event, ".".join(path[:depth + 1])))
            fields = _object_fields(found["type"])
        return path[-1]


def _object_fields(kind):
    """The fields of an object type, looking through arrays and nulls; none for a plain value."""
    while isinstance(kind, dict):
        if "object" in kind:
            return kind["object"]
        kind = kind.get("array_of", kind.get("or_null"))
    return []


# ---- one round -------------------------------------------------------------------------------


def read_round(trace_path, summary_path, skill, n):
    """One round's figures; `n` is the TraceNames the trace's events and fields are read by."""
    with open(summary_path) as f:
        summary = json.loads(f.readline())
    start = end = None
    ended_empty = False
    fights = {}  # (step, pair) -> the contact's handler events
    stuns = collections.Counter()
    hunts = {}  # bot -> the hunt in progress: {"target", "landed"}
    hunts_started = hunts_landed = 0
    with open(trace_path) as trace:
        for text in trace:
            e = json.loads(text)
            kind = e[n.event]
            if kind == n.round_start:
                start = e
            elif kind == n.round_end:
                end = e
            elif kind == n.level_empty:
                ended_empty = True
            elif kind == n.stun:
                stuns[e[n.stun_who]] += 1
            elif kind == n.fight:
                pair = tuple(sorted((e[n.handler], e[n.other])))
                fights.setdefault((e[n.step], pair), []).append(e)
                # A hunter that reaches its victim has landed the hunt, whatever the fight's outcome.
                for hunter, victim in (pair, pair[::-1]):
                    hunt = hunts.get(hunter)
                    if hunt and hunt["target"] == victim and not hunt["landed"]:
                        hunt["landed"] = True
                        hunts_landed += 1
            elif kind == n.bot_state:
                who, target = e[n.bot], e[n.target] if e[n.target_kind] == "character" else None
                hunt = hunts.get(who)
                if hunt and hunt["target"] != target:
                    del hunts[who]
                    hunt = None
                if target is not None and hunt is None and end is None:
                    hunts[who] = {"target": target, "landed": False}
                    hunts_started += 1
    if start is None or end is None:
        raise SystemExit("balance: %s holds no whole round" % trace_path)

    contacts = fights_fought = 0
    robberies = []  # [winner, loser, points]
    for (_, pair), events in sorted(fights.items()):
        contacts += 1
        if any(ev[n.loser] is not None or ev[n.stunned] for ev in events):
            fights_fought += 1
        lost = collections.Counter()
        for ev in events:
            if ev[n.loser] is not None and ev[n.lost] > 0:
                lost[ev[n.loser]] += ev[n.lost]
        for loser, points in sorted(lost.items()):
            winner = pair[0] if pair[1] == loser else pair[1]
            robberies.append([winner, loser, points])

    return {
        "skill": skill,
        "level": summary["level"],
        "seed": summary["seed"],
        "round_time": start[n.round_time],
        "duration": summary["duration"],
        "ended_empty": ended_empty,
        "roster_size": len(end[n.roster]),
        "placement": summary["placement"],
        "result": summary["result"],
        "payout": summary["payout"],
        "scores": {r[n.roster_name]: r[n.roster_score] for r in end[n.roster]},
        "contacts": contacts,
        "fights": fights_fought,
        "robberies": robberies,
        "stuns": dict(stuns),
        "hunts_started": hunts_started,
        "hunts_landed": hunts_landed,
    }


def extract(args):
    names = TraceNames.load(args.schema)
    seeds = sorted(int(name[:-len(".trace")]) for name in os.listdir(args.dir) if name.endswith(".trace"))
    for seed in seeds:
        base = os.path.join(args.dir, str(seed))
        print(json.dumps(read_round(base + ".trace", base + ".summary", args.skill, names), separators=(",", ":")))


# ---- the numbers -----------------------------------------------------------------------------

Z95 = 1.959963984540054


def share(hits, n):
    """A proportion with its 95% Wilson interval."""
    if n == 0:
        return {"p": None, "lo": None, "hi": None, "hits": 0, "n": 0}
    p = hits / n
    centre = (p + Z95 * Z95 / (2 * n)) / (1 + Z95 * Z95 / n)
    half = Z95 * math.sqrt(p * (1 - p) / n + Z95 * Z95 / (4 * n * n)) / (1 + Z95 * Z95 / n)
    return {"p": p, "lo": max(0.0, centre - half), "hi": min(1.0, centre + half), "hits": hits, "n": n}


def mean(values):
    """A mean with its 95% interval (normal approximation)."""
    values = list(values)
    if not values:
        return {"mean": None, "lo": None, "hi": None}
    m = statistics.fmean(values)
    half = Z95 * statistics.stdev(values) / math.sqrt(len(values)) if len(values) > 1 else 0.0
    return {"mean": m, "lo": m - half, "hi": m + half}


def percentile(sorted_values, q):
    if not sorted_values:
        return None
    i = min(len(sorted_values) - 1, max(0, int(round(q * (len(sorted_values) - 1)))))
    return sorted_values[i]


def summarise(rounds):
    n = len(rounds)
    size = max(r["roster_size"] for r in rounds)
    places = collections.Counter(r["placement"] for r in rounds)
    durations = sorted(r["duration"] for r in rounds)
    long_rounds = [r for r in rounds if r["round_time"] >= 60]
    names = sorted({name for r in rounds for name in r["scores"]}, key=lambda s: (s != "Player", s))
    robbed = {w: {l: 0 for l in names} for w in names}
    robbed_points = {w: {l: 0 for l in names} for w in names}
    for r in rounds:
        for winner, loser, points in r["robberies"]:
            robbed[winner][loser] += 1
            robbed_points[winner][loser] += points
    stuns = collections.Counter()
    for r in rounds:
        stuns.update(r["stuns"])
    started = sum(r["hunts_started"] for r in rounds)
    landed = sum(r["hunts_landed"] for r in rounds)
    return {
        "rounds": n,
        "roster_size": size,
        "placements": {str(p): share(places.get(p, 0), n) for p in range(1, size + 1)},
        "win_rate": share(sum(r["result"] == "win" for r in rounds), n),
        "first_place": share(places.get(1, 0), n),
        "payout": mean(r["payout"] for r in rounds),
        "round_length": {
            "round_time": max(r["round_time"] for r in rounds),
            "mean": statistics.fmean(durations),
            "median": statistics.median(durations),
            "p10": percentile(durations, 0.1),
            "p90": percentile(durations, 0.9),
            "at_least_45s": share(sum(r["duration"] >= 45 for r in long_rounds), len(long_rounds)),
            "ended_by_empty_rooms": share(sum(r["ended_empty"] for r in rounds), n),
        },
        "points": {name: mean(r["scores"].get(name, 0) for r in rounds) for name in names},
        "contacts_per_round": mean(r["contacts"] for r in rounds),
        "fights_per_round": mean(r["fights"] for r in rounds),
        "robberies_per_round": {w: {l: c / n for l, c in row.items() if c} for w, row in robbed.items()},
        "points_robbed_per_round": {w: {l: c / n for l, c in row.items() if c} for w, row in robbed_points.items()},
        "player_robbed_per_round": sum(c for w, row in robbed.items() for l, c in row.items() if l == "Player") / n,
        "player_robs_per_round": sum(robbed["Player"].values()) / n if "Player" in robbed else 0.0,
        "stuns_per_round": {name: stuns.get(name, 0) / n for name in names},
        "hunts": {
            "started_per_round": started / n,
            "landed_per_round": landed / n,
            "landed_share": share(landed, started),
        },
    }


# ---- the page --------------------------------------------------------------------------------

SKILL_ORDER = ["novice", "average", "expert"]
SKILL_COLOUR = {"novice": "#d95f02", "average": "#7570b3", "expert": "#1b9e77"}


def plots(report, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    by = report["by_skill"]
    skills = [s for s in SKILL_ORDER if s in by] + sorted(s for s in by if s not in SKILL_ORDER)
    levels = sorted({int(l) for s in skills for l in by[s]})
    files = []

    def save(fig, name, caption):
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=90)
        plt.close(fig)
        files.append((name, caption))

    def line(ax, skill, key_fn, label=None, style="-o"):
        xs, ys, lo, hi = [], [], [], []
        for level in levels:
            s = by[skill].get(str(level))
            if not s:
                continue
            v = key_fn(s)
            if v is None or v.get("p", v.get("mean")) is None:
                continue
            centre = v.get("p", v.get("mean"))
            xs.append(level)
            ys.append(centre)
            lo.append(max(0.0, centre - v["lo"]))  # Wilson ends can round past the share
            hi.append(max(0.0, v["hi"] - centre))
        ax.errorbar(xs, ys, yerr=[lo, hi], fmt=style, capsize=3, color=SKILL_COLOUR.get(skill),
                    label=label or skill)

    fig, axes = plt.subplots(1, 2, figsize=(11, 4))
    for skill in skills:
        line(axes[0], skill, lambda s: s["win_rate"])
        line(axes[1], skill, lambda s: s["first_place"])
    for ax, title in zip(axes, ("win rate (win screen)", "placed first")):
        ax.set_title(title + ", 95% intervals")
        ax.set_xlabel("level")
        ax.set_ylim(0, 1.02)
        ax.set_xticks(levels)
        ax.grid(alpha=0.3)
        ax.legend()
    save(fig, "win_rate.png", "Win rate and first places by level and skill")

    fig, axes = plt.subplots(1, len(skills), figsize=(4.2 * len(skills), 4), squeeze=False)
    for ax, skill in zip(axes[0], skills):
        bottom = [0.0] * len(levels)
        for place in range(1, 7):
            heights = []
            for level in levels:
                s = by[skill].get(str(level))
                cell = s["placements"].get(str(place)) if s else None
                heights.append(cell["p"] if cell and cell["p"] is not None else 0.0)
            if not any(heights):
                continue
            ax.bar([str(l) for l in levels], heights, bottom=bottom, label="%d." % place,
                   color=plt.cm.viridis((place - 1) / 5))
            bottom = [b + h for b, h in zip(bottom, heights)]
        ax.set_title("placements: " + skill)
        ax.set_xlabel("level")
        ax.set_ylim(0, 1)
        ax.legend(fontsize=7, ncol=3)
    save(fig, "placements.png", "Share of each placement of the player, by level")

    fig, axes = plt.subplots(1, 2, figsize=(11, 4))
    width = 0.8 / max(1, len(skills))
    for i, skill in enumerate(skills):
        for level in levels:
            s = by[skill].get(str(level))
            if not s:
                continue
            rl = s["round_length"]
            x = levels.index(level) + (i - (len(skills) - 1) / 2) * width
            axes[0].plot([x, x], [rl["p10"], rl["p90"]], color=SKILL_COLOUR.get(skill), lw=1)
            axes[0].plot([x], [rl["median"]], "o", color=SKILL_COLOUR.get(skill),
                         label=skill if level == levels[0] else None)
        line(axes[1], skill, lambda s: s["round_length"]["ended_by_empty_rooms"])
    axes[0].set_xticks(range(len(levels)))
    axes[0].set_xticklabels([str(l) for l in levels])
    axes[0].axhline(45, color="grey", ls=":", lw=1)
    axes[0].set_title("round length: median, 10th-90th percentile (s)")
    axes[0].set_xlabel("level")
    axes[0].legend()
    axes[1].set_title("rounds ended by empty rooms, 95% intervals")
    axes[1].set_xlabel("level")
    axes[1].set_ylim(0, 1.02)
    axes[1].set_xticks(levels)
    axes[1].legend()
    for ax in axes:
        ax.grid(alpha=0.3)
    save(fig, "round_length.png", "How long rounds last and how often the items run out")

    fig, axes = plt.subplots(1, 2, figsize=(11, 4))
    for skill in skills:
        line(axes[0], skill, lambda s: s["payout"])
        line(axes[1], skill, lambda s: s["points"].get("Player"))
    axes[0].set_title("payout per round (coins), 95% intervals")
    axes[1].set_title("player's points at the end, 95% intervals")
    for ax in axes:
        ax.set_xlabel("level")
        ax.set_xticks(levels)
        ax.grid(alpha=0.3)
        ax.legend()
    save(fig, "payout_points.png", "Payout and the player's points")

    fig, axes = plt.subplots(1, len(skills), figsize=(4.2 * len(skills), 4), squeeze=False)
    for ax, skill in zip(axes[0], skills):
        names = []
        for level in levels:
            s = by[skill].get(str(level))
            if s:
                names += [n for n in s["points"] if n not in names]
        for j, name in enumerate(names):
            ys = []
            for level in levels:
                s = by[skill].get(str(level))
                v = s["points"].get(name) if s else None
                ys.append(v["mean"] if v else float("nan"))
            ax.plot(levels, ys, "-o" if name == "Player" else "--.", label=name, lw=2 if name == "Player" else 1)
        ax.set_title("mean points per character: " + skill)
        ax.set_xlabel("level")
        ax.set_xticks(levels)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
    save(fig, "points.png", "Points per character at the end of the round")

    fig, axes = plt.subplots(1, 3, figsize=(13, 4))
    for skill in skills:
        line(axes[0], skill, lambda s: s["fights_per_round"])
        xs = [l for l in levels if str(l) in by[skill]]
        axes[1].plot(xs, [sum(by[skill][str(l)]["stuns_per_round"].values()) for l in xs], "-o",
                     color=SKILL_COLOUR.get(skill), label=skill)
        axes[2].plot(xs, [by[skill][str(l)]["hunts"]["started_per_round"] for l in xs], "-o",
                     color=SKILL_COLOUR.get(skill), label=skill + " started")
        axes[2].plot(xs, [by[skill][str(l)]["hunts"]["landed_per_round"] for l in xs], ":s",
                     color=SKILL_COLOUR.get(skill), label=skill + " landed")
    for ax, title in zip(axes, ("fights per round", "stuns per round", "hunts per round")):
        ax.set_title(title)
        ax.set_xlabel("level")
        ax.set_xticks(levels)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
    save(fig, "fights.png", "Fights, stuns and the leading bot's hunts")

    biggest = str(max(levels))
    fig, axes = plt.subplots(1, len(skills), figsize=(4.4 * len(skills), 4), squeeze=False)
    for ax, skill in zip(axes[0], skills):
        s = by[skill].get(biggest)
        if not s:
            ax.set_visible(False)
            continue
        names = list(s["points"])
        grid = [[s["robberies_per_round"].get(w, {}).get(l, 0.0) for l in names] for w in names]
        im = ax.imshow(grid, cmap="Reds")
        ax.set_xticks(range(len(names)))
        ax.set_xticklabels(names, rotation=45, fontsize=7)
        ax.set_yticks(range(len(names)))
        ax.set_yticklabels(names, fontsize=7)
        ax.set_xlabel("robbed")
        ax.set_ylabel("robber")
        ax.set_title("robberies per round, level %s: %s" % (biggest, skill), fontsize=9)
        fig.colorbar(im, ax=ax, fraction=0.046)
    save(fig, "robberies.png", "Who robbed whom at level %s (player and bots)" % biggest)
    return files


def pct(v):
    return "&ndash;" if v is None or v.get("p") is None else "%.0f%% <small>(%.0f&ndash;%.0f)</small>" % (
        100 * v["p"], 100 * v["lo"], 100 * v["hi"])


def num(v, digits=1):
    return "&ndash;" if v is None or v.get("mean") is None else "%.*f <small>(%.*f&ndash;%.*f)</small>" % (
        digits, v["mean"], digits, v["lo"], digits, v["hi"])


def page(report, files):
    rows = []
    for skill in [s for s in SKILL_ORDER if s in report["by_skill"]]:
        for level, s in sorted(report["by_skill"][skill].items(), key=lambda kv: int(kv[0])):
            rl = s["round_length"]
            rows.append(
                "<tr><td>%s</td><td>%s</td><td>%d</td><td>%s</td><td>%s</td><td>%s</td><td>%.1f / %.1f</td>"
                "<td>%s</td><td>%s</td><td>%s</td><td>%.2f</td><td>%.2f / %.2f</td><td>%.2f / %.2f</td></tr>" % (
                    html.escape(skill), level, s["rounds"], pct(s["win_rate"]), pct(s["first_place"]),
                    num(s["payout"]), rl["mean"], rl["median"], pct(rl["at_least_45s"]),
                    pct(rl["ended_by_empty_rooms"]), num(s["fights_per_round"]),
                    sum(s["stuns_per_round"].values()), s["player_robs_per_round"], s["player_robbed_per_round"],
                    s["hunts"]["started_per_round"], s["hunts"]["landed_per_round"]))
    figures = "\n".join('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>' % (
        html.escape(name), html.escape(caption), html.escape(caption)) for name, caption in files)
    return """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Pocket Heist balance report</title>
<style>
body {{ font-family: sans-serif; margin: 2em; color: #222; }}
table {{ border-collapse: collapse; font-size: 13px; }}
td, th {{ border: 1px solid #ccc; padding: 3px 6px; text-align: right; }}
th {{ background: #f0f0f0; }}
small {{ color: #777; }}
figure {{ margin: 1.5em 0; }}
img {{ max-width: 100%; }}
</style></head><body>
<h1>Pocket Heist balance report</h1>
<p>{rounds} rounds. Command: <code>{command}</code>; wall time {wall} s. Intervals are 95% (Wilson
for shares, normal for means). Every round is one seeded round at its level, the autopilot at
the player's joystick with the skill shown; the numbers are in <a href="balance.json">balance.json</a>.</p>
<table>
<tr><th>skill</th><th>level</th><th>rounds</th><th>win rate</th><th>first</th><th>payout</th>
<th>length mean / median (s)</th><th>&ge; 45 s (60 s rounds)</th><th>ended empty</th><th>fights</th>
<th>stuns</th><th>player robs / robbed</th><th>hunts started / landed</th></tr>
{rows}
</table>
{figures}
</body></html>
""".format(rounds=report["rounds"], command=html.escape(report["command"] or "?"),
           wall=report["wall_seconds"] if report["wall_seconds"] is not None else "?",
           rows="\n".join(rows), figures=figures)


def build(args):
    rounds = []
    for path in args.rounds:
        with open(path) as f:
            rounds += [json.loads(l) for l in f if l.strip()]
    if not rounds:
        raise SystemExit("balance: no rounds to report")
    # Whatever order the rounds came back in (jobs, cluster batches), the same rounds give the same report.
    rounds.sort(key=lambda r: (r["skill"], r["level"], r["seed"]))
    played = collections.Counter((r["skill"], r["level"], r["seed"]) for r in rounds)
    twice = sorted(k for k, n in played.items() if n > 1)
    if twice:
        raise SystemExit("balance: round %s level %d seed %d is in the rounds more than once" % twice[0])
    groups = collections.defaultdict(list)
    for r in rounds:
        groups[(r["skill"], r["level"])].append(r)
    by_skill = collections.defaultdict(dict)
    for (skill, level), rs in sorted(groups.items()):
        by_skill[skill][str(level)] = summarise(rs)
    report = {"rounds": len(rounds), "command": args.command, "wall_seconds": args.wall_seconds}
    # What played the rounds: the knobs as tuned (pocket-heist --headless --knobs), the binary, the commit.
    if args.knobs:
        with open(args.knobs) as f:
            report["knobs"] = {name: knob["value"] for name, knob in json.load(f).items()}
    report["binary_sha256"] = args.binary_sha256
    report["commit"] = args.commit
    report["by_skill"] = by_skill
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "balance.json"), "w") as f:
        json.dump(report, f, indent=1)
    files = plots(report, args.out)
    with open(os.path.join(args.out, "report.html"), "w") as f:
        f.write(page(report, files))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="what", required=True)
    e = sub.add_parser("extract")
    e.add_argument("--skill", required=True)
    e.add_argument("--schema", required=True, help="the trace's schema (pocket-heist --trace-schema FILE)")
    e.add_argument("dir")
    b = sub.add_parser("build")
    b.add_argument("--out", required=True)
    b.add_argument("--command")
    b.add_argument("--wall-seconds", type=int)
    b.add_argument("--knobs", help="the binary's --knobs listing for the run")
    b.add_argument("--binary-sha256")
    b.add_argument("--commit")
    b.add_argument("rounds", nargs="+")
    args = parser.parse_args()
    extract(args) if args.what == "extract" else build(args)


if __name__ == "__main__":
    sys.exit(main())
