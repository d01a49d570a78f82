#!/usr/bin/python3
"""The balance report's rounds on a Dask cluster (run by scripts/balance.sh --scheduler).

  balance_cluster.py --scheduler tcp://HOST:PORT --bin BINARY --rounds N --levels "1 8"
                     --skills "novice expert" [--batch B] [--tune FILE] --out ROUNDS.jsonl

Every worker is checked (its binary's sha256, and the canary round played there against the
client's own play of it) and the run is refused if one differs; the checks run beside the batches,
not before them. Each task plays a batch of B seeds at one level and skill on a worker and returns
their records with its worker's check; the records are written in
(skill, level, seed) order, each round once, for balance_report.py build. A worker that dies loses
its batch to Dask, which runs it again elsewhere; a batch that has killed more workers than Dask
allows stops the run, named.
"""
import argparse
import json
import os
import sys
import uuid

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)

import balance_worker  # noqa: E402  (beside this file; sent to the workers as well)


def fail(message):
    print("balance: " + message, file=sys.stderr)
    sys.exit(1)


def batches(skills, levels, rounds, size):
    for skill in skills:
        for level in levels:
            for first in range(1, rounds + 1, size):
                yield skill, level, first, min(rounds, first + size - 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scheduler", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--rounds", type=int, required=True)
    parser.add_argument("--levels", required=True)
    parser.add_argument("--skills", required=True)
    parser.add_argument("--batch", type=int, default=10)
    parser.add_argument("--tune")
    parser.add_argument("--out", required=True)
    parser.add_argument("--connect-seconds", type=float, default=30)
    args = parser.parse_args()
    levels = [int(level) for level in args.levels.split()]
    skills = args.skills.split()
    tune_text = open(args.tune).read() if args.tune else None

    import distributed
    from distributed.scheduler import KilledWorker
    from tqdm import tqdm

    try:
        client = distributed.Client(args.scheduler, timeout=args.connect_seconds)
    except (OSError, TimeoutError) as e:
        fail("cannot reach the scheduler at %s: %s" % (args.scheduler, e))
    try:
        try:
            client.wait_for_workers(1, timeout=args.connect_seconds)
        except TimeoutError:
            fail("the scheduler at %s has no workers" % args.scheduler)
        # The workers run this very code, whatever copy of the scripts they have.
        for module in ("balance_report.py", "balance_worker.py"):
            client.upload_file(os.path.join(here, module))

        # The checks and the batches go out at once, so that no worker waits for the slowest
        # check or for this machine's canary: each worker checks itself once, before its first
        # batch, and every batch comes back with that check, held against this machine's own
        # before its rounds count. Each worker there now also sends its check on its own, first
        # (one whose worker leaves runs elsewhere, so that none waits for ever).
        checks = [client.submit(balance_worker.check, args.bin, tune_text, workers=[address], allow_other_workers=True,
                                pure=False, priority=1,
                                key="balance-check-" + uuid.uuid4().hex)
                  for address in sorted(client.scheduler_info()["workers"])]
        jobs = list(batches(skills, levels, args.rounds, args.batch))
        futures = {}
        for skill, level, first, last in jobs:
            name = "balance-%s-level%d-seeds%d-%d" % (skill, level, first, last)
            future = client.submit(balance_worker.batch, args.bin, skill, level, first, last, tune_text,
                                   key=name + "-" + uuid.uuid4().hex[:8], pure=False)
            futures[future] = (skill, level, first, last)
        mine = balance_worker.find_identity(args.bin, tune_text)
        if mine["error"]:
            fail("the canary round does not play here: " + mine["error"])

        def refuse_odd_workers(checked):
            """Stops the run at the first worker whose check is not this machine's."""
            for address, check in checked:
                said = balance_worker.differences(mine, check)
                if said:
                    fail("worker %s refused: %s" % (address, "; ".join(said)))

        def look_at_checks():
            for done in [c for c in checks if c.done()]:
                checks.remove(done)
                try:
                    got = done.result()
                except Exception as e:  # it could not run the check at all
                    fail("a worker's check failed: %s" % e)
                refuse_odd_workers([(got["worker"], got["check"])])

        records = {}
        total = sum(last - first + 1 for _, _, first, last in jobs)
        with tqdm(total=total, unit="round", desc="balance", file=sys.stderr, dynamic_ncols=True) as bar:
            for future in distributed.as_completed(futures):
                skill, level, first, last = futures[future]
                what = "batch %s level %d seeds %d-%d" % (skill, level, first, last)
                look_at_checks()
                try:
                    got = future.result()
                except KilledWorker as e:
                    fail("%s was lost with every worker that took it (Dask's allowed failures): stopped (%s)" % (what, e))
                except Exception as e:  # the task's own error: a refused worker, a failed round
                    fail("%s: %s" % (what, e))
                refuse_odd_workers([(got["worker"], got["check"])])
                got = got["records"]
                if [r["seed"] for r in got] != list(range(first, last + 1)):
                    fail("%s came back with seeds %s" % (what, [r["seed"] for r in got]))
                for r in got:
                    key = (r["skill"], r["level"], r["seed"])
                    if key in records:
                        fail("%s returned round %s level %d seed %d twice" % ((what,) + key))
                    records[key] = r
                bar.update(len(got))
        # A worker that played no batch may still be odd: its check says so.
        try:
            distributed.wait(checks, timeout=30)
        except distributed.TimeoutError:
            pass
        look_at_checks()
        client.cancel(checks)
    finally:
        client.close()

    with open(args.out, "w") as f:
        for key in sorted(records):
            f.write(json.dumps(records[key], separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
