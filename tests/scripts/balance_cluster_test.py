#!/usr/bin/python3
"""The balance report on a Dask cluster of processes on 127.0.0.1, started and ended here.

  balance_cluster_test.py BINARY OUTDIR

- A tiny report through --scheduler (two workers) gives the local run's balance.json.
- A worker killed in the middle of a batch loses nothing: the same balance.json again.
- A worker with another binary is refused, by name, for its hash and its canary round.
- A batch that kills more workers than the scheduler allows stops the run, naming the batch.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

PYTHON = "/usr/bin/python3"  # Debian's, which sees python3-distributed
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
ROUNDS = ["--rounds", "3", "--levels", "1 8", "--skills", "novice expert"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def until(condition, what, seconds=120):
    """Waits for another process to get somewhere; a bounded wait, never a fixed one."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit("balance cluster test: gave up waiting for " + what)
        time.sleep(0.05)


class Cluster:
    def __init__(self, root, name, env=None):
        self.root, self.name, self.env = root, name, dict(os.environ, **(env or {}))
        self.processes = []
        info = os.path.join(root, name + "-scheduler.json")
        self.spawn("scheduler", ["-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                                 "--no-dashboard", "--scheduler-file", info])
        until(lambda: os.path.exists(info) and os.path.getsize(info) > 0, "the scheduler")
        with open(info) as f:
            self.address = json.load(f)["address"]

    def spawn(self, what, args, env=None):
        log = open(os.path.join(self.root, "%s-%s.log" % (self.name, what)), "w")
        p = subprocess.Popen([PYTHON] + args, stdout=log, stderr=subprocess.STDOUT, env=dict(self.env, **(env or {})),
                             cwd=self.root)
        self.processes.append(p)
        return p

    def worker(self, name, env=None):
        # No nanny: the worker is the process itself, so killing it kills the worker for good.
        return self.spawn(name, ["-m", "distributed.cli.dask_worker", self.address, "--name", name, "--nthreads", "1",
                                 "--no-nanny", "--no-dashboard", "--local-directory", os.path.join(self.root, name)],
                          env)

    def wait_for_workers(self, n):
        import distributed
        with distributed.Client(self.address, timeout=60) as client:
            until(lambda: len(client.scheduler_info()["workers"]) == n, "%d workers" % n)

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


def report(binary, out, *extra, background=False):
    args = ["bash", os.path.join(REPO, "scripts/balance.sh"), "--bin", binary, "--out", out] + ROUNDS + list(extra)
    log = open(out + ".log", "w")
    p = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT)
    if background:
        return p
    p.wait()
    return p.returncode


def log_of(out):
    with open(out + ".log") as f:
        return f.read()


def balance(out):
    """balance.json without what may differ between two runs of the same rounds."""
    with open(os.path.join(out, "balance.json")) as f:
        b = json.load(f)
    for key in ("wall_seconds", "command"):
        b.pop(key)
    return b


def in_a_batch(pid):
    """Whether the worker `pid` is playing a batch's second round or later right now (its canary
    is seed 1, and so is the first round of a batch)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if parent == pid and b"--seed" in args and int(args[args.index(b"--seed") + 1]) >= 2:
            return True
    return False


def main():
    binary, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)

    check(report(binary, os.path.join(root, "local"), "--jobs", "2") == 0, "the local run")
    local = balance(os.path.join(root, "local"))

    cluster = Cluster(root, "main")
    try:
        first = cluster.worker("w1")
        cluster.worker("w2")
        cluster.wait_for_workers(2)

        out = os.path.join(root, "cluster")
        check(report(binary, out, "--scheduler", cluster.address, "--batch", "2") == 0, "the cluster run: " + log_of(out))
        check(balance(out) == local, "the cluster's balance.json is the local run's")
        check("round/s" in log_of(out) and "12/12" in log_of(out), "the progress bar: rounds done and their rate")

        # w1 dies in the middle of a batch, a round of it played and the rest to come.
        out = os.path.join(root, "killed")
        run = report(binary, out, "--scheduler", cluster.address, "--batch", "3", background=True)
        until(lambda: in_a_batch(first.pid) or run.poll() is not None, "w1 to play a batch")
        check(run.poll() is None, "the run was still going when w1 was killed")
        os.kill(first.pid, signal.SIGKILL)
        check(run.wait() == 0, "the run with a killed worker: " + log_of(out))
        check(balance(out) == local, "a killed worker changes nothing in balance.json")

        # Another build on a worker: a wrapper that plays with a faster player.
        tune = os.path.join(root, "faster.json")
        with open(tune, "w") as f:
            f.write('{"speed.Player": 6}')
        other = os.path.join(root, "other-pocket-heist")
        with open(other, "w") as f:
            f.write('#!/bin/sh\ncase " $* " in *" --headless "*) exec "%s" --tune "%s" "$@" ;; esac\nexec "%s" "$@"\n'
                    % (binary, tune, binary))
        os.chmod(other, 0o755)
        cluster.worker("w3", {"HEIST_BINARY": other})
        cluster.wait_for_workers(2)
        out = os.path.join(root, "refused")
        check(report(binary, out, "--scheduler", cluster.address) == 1, "a worker with another binary stops the run")
        said = log_of(out)
        check("refused" in said and other in said and "sha256" in said, "the refusal names the worker's binary: " + said)
        check("canary round (expert, level 8, seed 1) played differently" in said, "and its canary: " + said)
        check(not os.path.exists(os.path.join(out, "balance.json")), "no report from a refused cluster")
    finally:
        cluster.stop()

    # A scheduler that allows no failure: a batch the dying worker held stops the run by its name.
    strict = Cluster(root, "strict", {"DASK_DISTRIBUTED__SCHEDULER__ALLOWED_FAILURES": "0"})
    try:
        only = strict.worker("w1")
        strict.wait_for_workers(1)
        out = os.path.join(root, "lost")
        run = report(binary, out, "--scheduler", strict.address, "--batch", "3", background=True)
        until(lambda: in_a_batch(only.pid) or run.poll() is not None, "the worker to play a batch")
        os.kill(only.pid, signal.SIGKILL)
        check(run.wait() == 1, "a lost batch stops the run")
        check(re.search(r"batch (novice|expert) level [18] seeds \d-\d was lost", log_of(out)) is not None,
              "the lost batch is named: " + log_of(out))
    finally:
        strict.stop()

    if failures:
        sys.exit("balance cluster test: %d failed" % len(failures))
    print("balance cluster: the cluster's report is the local one, with a worker killed too; another binary refused")


if __name__ == "__main__":
    main()
