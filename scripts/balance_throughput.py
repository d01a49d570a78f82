#!/usr/bin/python3
"""Rounds per wall second of the balance report at several core counts, through the local path
(balance.sh --jobs N) and through Dask (a scheduler and N one-thread workers on 127.0.0.1, started
and ended here), the same rounds both ways, in one run.

  balance_throughput.py [--bin BINARY] [--cores "1 2 4"] [--rounds 20] [--levels "4"]
                        [--skills "average"] [--out DIR]

Prints a table (cores, local rounds/s, Dask rounds/s, Dask's overhead) and writes DIR/throughput.json.
Each run's wall time is balance.sh's own, from its first round to its report, so the report's
building is in both; Dask's also holds its connection, the workers' checks and the canary round.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PYTHON = "/usr/bin/python3"
here = os.path.dirname(os.path.abspath(__file__))


def until(condition, what, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit("throughput: gave up waiting for " + what)
        time.sleep(0.05)


def run(args, out, extra):
    start = time.monotonic()
    subprocess.run(["bash", os.path.join(here, "balance.sh"), "--bin", args.bin, "--rounds", str(args.rounds),
                    "--levels", args.levels, "--skills", args.skills, "--out", out] + extra,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    with open(os.path.join(out, "balance.json")) as f:
        report = json.load(f)
    report.pop("wall_seconds"), report.pop("command")
    return wall, report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/release/pocket-heist")
    parser.add_argument("--cores", default="1 2 4")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--levels", default="4")
    parser.add_argument("--skills", default="average")
    parser.add_argument("--out", default="build/throughput")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    rounds = args.rounds * len(args.levels.split()) * len(args.skills.split())
    os.makedirs(args.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="heist-throughput-")
    rows = []
    try:
        for cores in [int(c) for c in args.cores.split()]:
            local_wall, local = run(args, os.path.join(scratch, "local-%d" % cores), ["--jobs", str(cores)])
            processes = []
            try:
                info = os.path.join(scratch, "scheduler-%d.json" % cores)
                log = open(os.path.join(scratch, "dask-%d.log" % cores), "w")
                processes.append(subprocess.Popen([PYTHON, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                                   "--port", "0", "--no-dashboard", "--scheduler-file", info],
                                                  stdout=log, stderr=subprocess.STDOUT))
                until(lambda: os.path.exists(info) and os.path.getsize(info) > 0, "the scheduler")
                with open(info) as f:
                    address = json.load(f)["address"]
                processes.append(subprocess.Popen([PYTHON, "-m", "distributed.cli.dask_worker", address, "--nworkers",
                                                   str(cores), "--nthreads", "1", "--no-dashboard", "--local-directory",
                                                   os.path.join(scratch, "workers-%d" % cores)],
                                                  stdout=log, stderr=subprocess.STDOUT))
                import distributed
                with distributed.Client(address, timeout=60) as client:
                    client.wait_for_workers(cores, timeout=60)
                # Batches small enough to spread the rounds over every worker.
                batch = max(1, min(10, args.rounds // (2 * cores)))
                dask_wall, remote = run(args, os.path.join(scratch, "dask-%d" % cores),
                                        ["--scheduler", address, "--batch", str(batch)])
            finally:
                for p in reversed(processes):
                    p.terminate()
                    p.wait(timeout=30)
            row = {"cores": cores, "rounds": rounds, "local_rounds_per_s": rounds / local_wall,
                   "dask_rounds_per_s": rounds / dask_wall, "dask_overhead": dask_wall / local_wall - 1,
                   "same_report": local == remote}
            rows.append(row)
            print("%5d cores  local %6.2f rounds/s  Dask %6.2f rounds/s  overhead %+5.1f%%  same report: %s"
                  % (cores, row["local_rounds_per_s"], row["dask_rounds_per_s"], 100 * row["dask_overhead"],
                     "yes" if row["same_report"] else "NO"), flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(os.path.join(args.out, "throughput.json"), "w") as f:
        json.dump({"command": " ".join(["scripts/balance_throughput.py"] + sys.argv[1:]), "rows": rows}, f, indent=1)


if __name__ == "__main__":
    main()
