#!/usr/bin/python3
"""The balance report's extractor and numbers, on hand-made traces whose answers are known.
  balance_report_test.py SCHEMA      SCHEMA: the trace schema the build writes (trace-schema.json)
"""
import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import balance_report  # noqa: E402

if len(sys.argv) < 2 or not os.path.isfile(sys.argv[1]):
    sys.exit("usage: balance_report_test.py TRACE_SCHEMA (pocket-heist --trace-schema FILE writes one)")
with open(sys.argv.pop(1)) as _f:
    SCHEMA = json.load(_f)


def line(step, event, **fields):
    return json.dumps(dict({"t": step * 0.02, "frame": step, "step": step, "event": event}, **fields))


def fight(step, handler, other, loser=None, lost=0, stunned=()):
    return line(step, "fight", handler=handler, other=other, handler_score=1, other_score=1,
                other_stunned=False, loser=loser, lost=lost, stunned=list(stunned))


def bot(step, who, target=None, kind="character", state=2):
    return line(step, "bot_state", who=who, state=state, target_kind=kind if target else "none", target=target)


ROSTER = [{"name": "Pink", "score": 9}, {"name": "Player", "score": 4}, {"name": "Green", "score": 0}]
SUMMARY = {"round": 1, "level": 2, "seed": 7, "duration": 31.4, "result": "lose", "placement": 2, "payout": 15}


class Extract(unittest.TestCase):
    def speaks_the_games_format(self, text):
        """A hand-made line carries only events and fields the game writes."""
        e = json.loads(text)
        events = {s["event"]: s["fields"] for s in SCHEMA["events"]}
        self.assertIn(e["event"], events, text)
        fields = {f["name"]: f for f in events[e["event"]]}
        self.assertLessEqual(set(e) - set(SCHEMA["line"]), set(fields), text)
        for entry in e.get("roster", []) if e["event"] == "round_end" else []:
            self.assertEqual(set(entry), {f["name"] for f in balance_report._object_fields(fields["roster"]["type"])})

    def round_of(self, lines, summary=SUMMARY):
        for text in lines:
            self.speaks_the_games_format(text)
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "7.trace"), "w") as f:
                f.write("\n".join(lines) + "\n")
            with open(os.path.join(d, "7.summary"), "w") as f:
                f.write(json.dumps(summary) + "\n")
            return balance_report.read_round(os.path.join(d, "7.trace"), os.path.join(d, "7.summary"), "novice",
                                             balance_report.TraceNames(SCHEMA))

    def test_a_round_of_hunts_fights_and_an_empty_level(self):
        r = self.round_of([
            line(1, "round_start", level=2, round_time=60.0, roster=["Player", "Pink", "Green"]),
            bot(10, "Pink", "Player"),                       # a hunt begins
            bot(12, "Pink", "Player", state=0),              # a draw of 0 keeps the hunt's target
            # One contact, both sides handling: the player loses twice (the rule applied again).
            fight(20, "Pink", "Player", loser="Player", lost=2, stunned=["Player"]),
            fight(20, "Player", "Pink", loser="Player", lost=1, stunned=["Player"]),
            line(20, "stun", who="Player", seconds=2.0),
            line(20, "stun", who="Player", seconds=2.0),
            bot(21, "Pink"),                                 # the contact emptied the target
            bot(30, "Pink", "Green"),                        # a second hunt, never reached
            bot(40, "Pink", "Ball", kind="item", state=0),
            fight(50, "Green", "Player"),                    # a contact with nothing to fight over
            fight(50, "Player", "Green"),
            line(60, "level_empty"),
            line(61, "round_end", timer=0.0, roster=ROSTER, placement=2, payout=15, result="lose"),
        ])
        self.assertEqual((r["level"], r["seed"], r["skill"], r["round_time"], r["duration"]), (2, 7, "novice", 60.0, 31.4))
        self.assertTrue(r["ended_empty"])
        self.assertEqual((r["roster_size"], r["placement"], r["result"], r["payout"]), (3, 2, "lose", 15))
        self.assertEqual(r["scores"], {"Pink": 9, "Player": 4, "Green": 0})
        self.assertEqual((r["contacts"], r["fights"]), (2, 1))
        self.assertEqual(r["robberies"], [["Pink", "Player", 3]])
        self.assertEqual(r["stuns"], {"Player": 2})
        self.assertEqual((r["hunts_started"], r["hunts_landed"]), (2, 1))

    def test_a_round_run_out_by_its_clock_and_a_hunt_landed_by_the_victim_running_in(self):
        r = self.round_of([
            line(1, "round_start", level=2, round_time=60.0, roster=["Player", "Pink", "Green"]),
            bot(5, "Pink", "Green"),
            fight(9, "Green", "Pink", loser="Green", lost=1),  # the victim's own handler, first
            fight(9, "Pink", "Green"),
            fight(15, "Green", "Pink", loser="Green", lost=1),  # same hunt: landed once
            line(3000, "round_end", timer=-0.0001, roster=ROSTER, placement=2, payout=15, result="lose"),
        ], dict(SUMMARY, duration=60.0))
        self.assertFalse(r["ended_empty"])
        self.assertEqual((r["contacts"], r["fights"]), (2, 2))
        self.assertEqual(r["robberies"], [["Pink", "Green", 1], ["Pink", "Green", 1]])
        self.assertEqual((r["hunts_started"], r["hunts_landed"]), (1, 1))

    def test_a_trace_without_its_end_is_refused(self):
        with self.assertRaises(SystemExit):
            self.round_of([line(1, "round_start", level=2, round_time=60.0, roster=[])])


class Schema(unittest.TestCase):
    def test_a_name_the_game_no_longer_writes_stops_the_report_saying_which(self):
        def without(event, field, inner=None):
            schema = copy.deepcopy(SCHEMA)
            e = next(e for e in schema["events"] if e["event"] == event)
            if inner is None:
                e["fields"] = [f for f in e["fields"] if f["name"] != field]
            else:
                f = next(f for f in e["fields"] if f["name"] == field)
                objects = balance_report._object_fields(f["type"])
                objects[:] = [g for g in objects if g["name"] != inner]
            return schema
        renamed = copy.deepcopy(SCHEMA)
        next(e for e in renamed["events"] if e["event"] == "bot_state")["event"] = "bot"
        for schema, said in [(without("fight", "loser"), "'fight' has no field 'loser'"),
                             (without("round_end", "roster", "score"), "'round_end' has no field 'roster.score'"),
                             (renamed, "no event 'bot_state'")]:
            with self.assertRaises(SystemExit) as stop:
                balance_report.TraceNames(schema)
            self.assertIn(said, str(stop.exception.code))


class Numbers(unittest.TestCase):
    def test_wilson_intervals_hold_the_share_and_stay_inside_0_1(self):
        for hits, n in [(0, 10), (10, 10), (3, 7), (480, 500)]:
            s = balance_report.share(hits, n)
            self.assertLessEqual(s["lo"], s["p"] + 1e-12)
            self.assertGreaterEqual(s["hi"], s["p"] - 1e-12)
            self.assertGreaterEqual(s["lo"], 0.0)
            self.assertLessEqual(s["hi"], 1.0)
        s = balance_report.share(50, 100)  # the textbook case: 0.404 to 0.596
        self.assertAlmostEqual(s["lo"], 0.4038, places=3)
        self.assertAlmostEqual(s["hi"], 0.5962, places=3)
        self.assertIsNone(balance_report.share(0, 0)["p"])

    def test_summary_of_rounds(self):
        base = {"skill": "expert", "level": 8, "seed": 1, "round_time": 60.0, "roster_size": 3, "payout": 20,
                "scores": {"Player": 5, "Pink": 1}, "contacts": 1, "fights": 1, "stuns": {"Pink": 1},
                "hunts_started": 2, "hunts_landed": 1, "robberies": [["Player", "Pink", 2]]}
        rounds = [dict(base, placement=1, result="win", duration=50.0, ended_empty=False),
                  dict(base, placement=1, result="win", duration=40.0, ended_empty=True),
                  dict(base, placement=3, result="lose", duration=30.0, ended_empty=True, payout=10,
                       robberies=[], scores={"Player": 0, "Pink": 7})]
        s = balance_report.summarise(rounds)
        self.assertEqual(s["placements"]["1"]["hits"], 2)
        self.assertEqual(s["placements"]["2"]["hits"], 0)
        self.assertAlmostEqual(sum(c["p"] for c in s["placements"].values()), 1.0)
        self.assertEqual(s["win_rate"]["hits"], 2)
        self.assertAlmostEqual(s["payout"]["mean"], 50 / 3)
        self.assertEqual(s["round_length"]["at_least_45s"]["hits"], 1)
        self.assertEqual(s["round_length"]["ended_by_empty_rooms"]["hits"], 2)
        self.assertAlmostEqual(s["points"]["Pink"]["mean"], 3.0)
        self.assertAlmostEqual(s["robberies_per_round"]["Player"]["Pink"], 2 / 3)
        self.assertAlmostEqual(s["player_robs_per_round"], 2 / 3)
        self.assertAlmostEqual(s["hunts"]["landed_share"]["p"], 0.5)


if __name__ == "__main__":
    unittest.main()
