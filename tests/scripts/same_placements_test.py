#!/usr/bin/python3
"""The placement comparison's chi-square, against the p-values its hand-written predecessor gave
on the same tables, and one whole comparison on made-up summaries."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import same_placements  # noqa: E402

# (old counts, new counts by placement) -> (statistic, degrees of freedom, p, cells) as the old
# script computed them (its own incomplete-gamma series and continued fraction).
OLD_SCRIPT = [
    (([120, 140, 110, 130], [118, 139, 115, 128]), (0.14700593915986, 3, 0.9856534133043642, 4)),
    (([300, 150, 40, 10], [250, 170, 60, 20]), (13.128787878787879, 3, 0.00436621228048426, 4)),
    (([480, 15, 4, 1], [470, 22, 6, 2]), (2.121895174526754, 2, 0.34612766871282774, 3)),  # the tail merged
    (([90, 60, 30, 12, 5, 3], [70, 65, 40, 15, 6, 4]), (4.684126984126984, 4, 0.32126946156932956, 5)),
    (([497, 3], [499, 1]), (0.0, 0, 1.0, 1)),  # all in one cell
    (([200, 100, 50, 25, 15, 10], [200, 100, 50, 25, 15, 10]), (0.0, 5, 1.0, 6)),
    (([50, 0, 0, 450], [40, 5, 3, 452]), (1.221001221001221, 1, 0.26916425146769285, 2)),  # no continuity correction
]


class ChiSquare(unittest.TestCase):
    def test_the_old_scripts_answers(self):
        for (old, new), (stat, dof, p, cells) in OLD_SCRIPT:
            with self.subTest(old=old, new=new):
                got = same_placements.chi_square(old, new)
                self.assertAlmostEqual(got[0], stat, places=9)
                self.assertEqual(got[1], dof)
                self.assertAlmostEqual(got[2], p, places=9)
                self.assertEqual(got[3], cells)


class Compare(unittest.TestCase):
    def run_on(self, old_placements, new_placements):
        with tempfile.TemporaryDirectory() as d:
            for which, placements in (("old", old_placements), ("new", new_placements)):
                with open(os.path.join(d, which + ".jsonl"), "w") as f:
                    for level, place in placements:
                        f.write(json.dumps({"level": level, "placement": place}) + "\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = same_placements.main(d, 0.01, "a", "b")
            return status, out.getvalue()

    def test_alike_levels_pass_and_a_shifted_one_fails(self):
        alike = [(1, 1)] * 60 + [(1, 2)] * 40
        status, text = self.run_on(alike + [(4, 1)] * 50 + [(4, 2)] * 50, alike + [(4, 1)] * 90 + [(4, 2)] * 10)
        self.assertEqual(status, 1)
        self.assertIn("level  1  old 1:60 2:40  new 1:60 2:40  chi2 0.00  dof 1  p 1.000  same", text)
        self.assertIn("level  4", text)
        self.assertIn("DIFFERENT", text)
        self.assertEqual(self.run_on(alike, alike)[0], 0)


if __name__ == "__main__":
    unittest.main()
