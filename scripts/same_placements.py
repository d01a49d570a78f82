#!/usr/bin/python3
"""Whether two binaries' seeded rounds place alike: per level, a chi-square test of homogeneity
on the placement counts (a 2 x placements table, neighbouring placements merged until every
expected count is 5 or more), from the summaries scripts/same-placements.sh collected.

    same_placements.py FOLDER ALPHA OLD_NAME NEW_NAME   (FOLDER holds old.jsonl and new.jsonl)

Exit 0 when every level has p > ALPHA, 1 otherwise.
"""
import collections
import json
import sys

from scipy.stats import chi2_contingency


def merged_cells(old, new):
    """The placements' [old, new] counts, neighbours merged forwards until both expected counts
    of a cell are 5 or more (the last cell merged back into the one before it if need be)."""
    total_old, total_new = sum(old), sum(new)
    grand = total_old + total_new

    def expected_ok(cell):
        both = cell[0] + cell[1]
        return both * total_old / grand >= 5 and both * total_new / grand >= 5

    merged = []
    for cell in ([o, n] for o, n in zip(old, new)):
        if merged and not expected_ok(merged[-1]):
            merged[-1] = [merged[-1][0] + cell[0], merged[-1][1] + cell[1]]
        else:
            merged.append(list(cell))
    while len(merged) > 1 and not expected_ok(merged[-1]):
        last = merged.pop()
        merged[-1] = [merged[-1][0] + last[0], merged[-1][1] + last[1]]
    return merged


def chi_square(old, new):
    """(statistic, degrees of freedom, p, cells) for two count vectors over the same placements."""
    merged = merged_cells(old, new)
    if len(merged) < 2:
        return 0.0, 0, 1.0, len(merged)  # one cell: nothing to compare
    stat, p, dof, _ = chi2_contingency([[o for o, _ in merged], [n for _, n in merged]], correction=False)
    return float(stat), int(dof), float(p), len(merged)


def main(folder, alpha, old_name, new_name):
    runs = {}
    for which in ("old", "new"):
        with open("%s/%s.jsonl" % (folder, which)) as f:
            lines = [json.loads(line) for line in f]
        failed = sum(1 for line in lines if line.get("failed"))
        if failed:
            sys.exit("same-placements: %d %s rounds did not finish" % (failed, which))
        runs[which] = lines

    print("old: %s\nnew: %s" % (old_name, new_name))
    ok = True
    for level in sorted({line["level"] for line in runs["old"]}):
        counts = {which: collections.Counter(line["placement"] for line in runs[which] if line["level"] == level)
                  for which in ("old", "new")}
        places = sorted(set(counts["old"]) | set(counts["new"]))
        old = [counts["old"].get(p, 0) for p in places]
        new = [counts["new"].get(p, 0) for p in places]
        stat, dof, p, _ = chi_square(old, new)
        same = p > alpha
        ok = ok and same
        print("level %2d  old %s  new %s  chi2 %.2f  dof %d  p %.3f  %s" % (
            level, " ".join("%d:%d" % (k, v) for k, v in zip(places, old)),
            " ".join("%d:%d" % (k, v) for k, v in zip(places, new)), stat, dof, p,
            "same" if same else "DIFFERENT"))
    if ok:
        print("placements unchanged (p > %g at every level)" % alpha)
    else:
        print("placements changed at some level (p <= %g)" % alpha)
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]))
