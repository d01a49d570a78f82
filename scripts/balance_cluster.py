#!/usr/bin/python3
"""The balance report's rounds on a Dask cluster (run by scripts/balance.sh --scheduler).

  balance_cluster.py --scheduler tcp://HOST:PORT --bin BINARY --rounds N --levels "1 8"
                     --skills "novice expert" [--batch B] [--tune FILE] --out ROUNDS.jsonl

Every worker is checked first (its binary's sha256, and the canary round played there against the
client's own play of it) and the run is refused if one differs. Then each task plays a batch of B
seeds at one level and skill on a worker and returns their records; the records are written in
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

        # One check per worker there now, each a task pinned to it, while this machine plays the
        # canary itself; a worker that joins later checks itself before its first batch.
        workers = sorted(client.scheduler_info()["workers"])
        checks = {address: client.submit(balance_worker.identity, args.bin, tune_text, workers=[address],
                                         allow_other_workers=False, pure=False, key="balance-check-" + uuid.uuid4().hex)
                  for address in workers}
        mine = balance_worker.find_identity(args.bin, tune_text)
        if mine["error"]:
            fail("the canary round does not play here: " + mine["error"])
        refused = []
        while checks:
            try:
                distributed.wait(list(checks.values()), timeout=1, return_when="FIRST_COMPLETED")
            except distributed.TimeoutError:
                pass
            present = client.scheduler_info()["workers"]
            for address, check in list(checks.items()):
                if check.done():
                    try:
                        said = balance_worker.differences(mine, check.result())
                    except Exception as e:  # it could not run the check at all
                        said = ["its check failed: %s" % e]
                    if said:
                        refused.append("worker %s refused: %s" % (address, "; ".join(said)))
                elif address not in present:  # it left: it takes no batch either
                    check.cancel()
                else:
                    continue
                del checks[address]
        if refused:
            fail("\n".join(refused))

        jobs = list(batches(skills, levels, args.rounds, args.batch))
        futures = {}
        for skill, level, first, last in jobs:
            name = "balance-%s-level%d-seeds%d-%d" % (skill, level, first, last)
            future = client.submit(balance_worker.batch, args.bin, mine, skill, level, first, last, tune_text,
                                   key=name + "-" + uuid.uuid4().hex[:8], pure=False)
            futures[future] = (skill, level, first, last)

        records = {}
        total = sum(last - first + 1 for _, _, first, last in jobs)
        with tqdm(total=total, unit="round", desc="balance", file=sys.stderr, dynamic_ncols=True) as bar:
            for future in distributed.as_completed(futures):
                skill, level, first, last = futures[future]
                what = "batch %s level %d seeds %d-%d" % (skill, level, first, last)
                try:
                    got = future.result()
                except KilledWorker as e:
                    fail("%s was lost with every worker that took it (Dask's allowed failures): stopped (%s)" % (what, e))
                except Exception as e:  # the task's own error: a refused worker, a failed round
                    fail("%s: %s" % (what, e))
                if [r["seed"] for r in got] != list(range(first, last + 1)):
                    fail("%s came back with seeds %s" % (what, [r["seed"] for r in got]))
                for r in got:
                    key = (r["skill"], r["level"], r["seed"])
                    if key in records:
                        fail("%s returned round %s level %d seed %d twice" % ((what,) + key))
                    records[key] = r
                bar.update(len(got))
    finally:
        client.close()

    with open(args.out, "w") as f:
        for key in sorted(records):
            f.write(json.dumps(records[key], separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
