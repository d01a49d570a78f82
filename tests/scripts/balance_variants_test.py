#!/usr/bin/python3
"""The variants report's statistics on hand-made rounds: pairing by seed, the paired tests, Holm's
correction and the sweep's grid."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import balance_variants as bv  # noqa: E402


def rnd(seed, result="lose", placement=2, score=10, duration=60.0, empty=False, level=4, skill="average"):
    return {"skill": skill, "level": level, "seed": seed, "result": result, "placement": placement,
            "scores": {"Player": score}, "duration": duration, "ended_empty": empty}


class Variants(unittest.TestCase):
    def test_holm_steps_down_and_keeps_the_order(self):
        # The textbook case: 0.01, 0.04, 0.03, 0.005 over four tests.
        self.assertEqual([round(p, 6) for p in bv.holm([0.01, 0.04, 0.03, 0.005])], [0.03, 0.06, 0.06, 0.02])
        self.assertEqual(bv.holm([0.2, 0.9]), [0.4, 0.9])
        self.assertEqual(bv.holm([0.5, 0.9]), [1.0, 1.0])  # never above 1, never below an earlier step

    def test_the_win_share_is_paired_by_seed(self):
        # 20 seeds: the second variant wins 8 that the first lost and loses none it won.
        first = [rnd(s) for s in range(1, 21)]
        second = [rnd(s, result="win" if s <= 8 else "lose") for s in range(1, 21)]
        groups, n = bv.compare([("1", {}, first), ("2", {}, list(reversed(second)))])
        win = groups[0]["measures"]["win"]
        self.assertAlmostEqual(win[1]["mean"]["mean"], 0.4)
        self.assertAlmostEqual(win[1]["difference"]["mean"], 0.4)
        self.assertAlmostEqual(win[1]["p"], 2 * 0.5 ** 8)  # exact McNemar: 8 discordant pairs, all one way
        self.assertEqual(n, len(bv.MEASURES))
        self.assertGreaterEqual(win[1]["p_holm"], win[1]["p"])
        # Measures that did not move are not called different.
        self.assertEqual(groups[0]["measures"]["duration"][1]["p"], 1.0)

    def test_a_shift_in_points_is_found_and_noise_is_not(self):
        first = [rnd(s, score=10 + s % 5) for s in range(1, 31)]
        shifted = [rnd(s, score=14 + s % 5) for s in range(1, 31)]
        same = [rnd(s, score=10 + (s + 1) % 5 if s % 2 else 10 + s % 5) for s in range(1, 31)]
        groups, _ = bv.compare([("1", {}, first), ("2", {}, shifted), ("3", {}, same)])
        score = groups[0]["measures"]["score"]
        self.assertLess(score[1]["p_holm"], 0.001)
        self.assertGreater(score[2]["p_holm"], 0.05)

    def test_variants_must_share_their_seeds(self):
        with self.assertRaises(SystemExit):
            bv.compare([("1", {}, [rnd(1), rnd(2)]), ("2", {}, [rnd(1), rnd(3)])])

    def test_a_sweep_is_every_combination_first_values_first(self):
        self.assertEqual(bv.grid({"speed.Pink": [2.4, 3.0], "stock.Toys": [0, 2]}),
                         [{"speed.Pink": 2.4, "stock.Toys": 0}, {"speed.Pink": 2.4, "stock.Toys": 2},
                          {"speed.Pink": 3.0, "stock.Toys": 0}, {"speed.Pink": 3.0, "stock.Toys": 2}])


if __name__ == "__main__":
    unittest.main()
