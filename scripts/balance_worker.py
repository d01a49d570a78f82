#!/usr/bin/python3
"""What a Dask worker runs for the balance report (sent to every worker by balance_cluster.py).

A batch is a run of seeds at one level and skill, played one round per process of the game binary
on the worker, each round traced and boiled down by balance_report.read_round to the record the
report needs; the traces stay on the worker. The binary is HEIST_BINARY in the worker's
environment, else the client's path. Before its first batch a worker process finds its binary's
sha256 and plays the canary round; each batch returns that check with its records, and the client
counts them only when both are its own, so one odd machine (another build, another Bullet) cannot
blend other maths into the report.
"""
import hashlib
import json
import os
import subprocess
import tempfile

import balance_report

CANARY = ("expert", 8, 1)  # skill, level, seed: eight bots' worth of physics, navigation and fights


class Refused(Exception):
    """This worker's binary or maths differ from the client's."""


def binary_on_this_worker(client_binary):
    return os.environ.get("HEIST_BINARY", client_binary)


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


_names = {}  # binary -> the trace names its schema gives, once per worker process


def trace_names(binary, scratch):
    """The trace's names as this binary writes them (pocket-heist --trace-schema)."""
    if binary not in _names:
        schema = os.path.join(scratch, "trace-schema.json")
        done = subprocess.run([binary, "--trace-schema", schema], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            raise RuntimeError("%s --trace-schema failed with exit %d" % (binary, done.returncode))
        try:
            _names[binary] = balance_report.TraceNames.load(schema)
        except SystemExit as e:
            raise RuntimeError(str(e)) from None
    return _names[binary]


def play(binary, skill, level, seeds, tune_text):
    """The records of the seeds' rounds at `level` and `skill`, in seed order."""
    records = []
    with tempfile.TemporaryDirectory(prefix="heist-balance-") as scratch:
        names = trace_names(binary, scratch)
        tune = []
        if tune_text is not None:
            tune = ["--tune", os.path.join(scratch, "tune.json")]
            with open(tune[1], "w") as f:
                f.write(tune_text)
        for seed in seeds:
            trace = os.path.join(scratch, "%d.trace" % seed)
            summary = os.path.join(scratch, "%d.summary" % seed)
            with open(summary, "w") as out:
                done = subprocess.run([binary, "--headless", "--seed", str(seed), "--level", str(level), "--skill", skill]
                                      + tune + ["--trace", trace], stdout=out, stderr=subprocess.DEVNULL)
            if done.returncode != 0:
                raise RuntimeError("seed %d at level %d (%s) failed with exit %d on %s"
                                   % (seed, level, skill, done.returncode, binary))
            try:
                records.append(balance_report.read_round(trace, summary, skill, names))
            except SystemExit as e:  # the extractor's own complaint, as an error of this task
                raise RuntimeError(str(e)) from None
            os.remove(trace)
    return records


_identities = {}  # (binary, tuning) -> its identity, once per worker process


def identity(client_binary, tune_text):
    """This worker's binary, its hash and its canary round (or what stopped it), found once per
    process: the check before the run and the first batch share it."""
    binary = binary_on_this_worker(client_binary)
    if (binary, tune_text) not in _identities:
        _identities[(binary, tune_text)] = find_identity(binary, tune_text)
    return _identities[(binary, tune_text)]


def find_identity(binary, tune_text):
    found = {"binary": binary, "sha256": None, "canary": None, "error": None}
    try:
        found["sha256"] = sha256(binary)
        skill, level, seed = CANARY
        found["canary"] = play(binary, skill, level, [seed], tune_text)[0]
    except (OSError, RuntimeError) as e:
        found["error"] = str(e)
    return found


def differences(mine, theirs):
    """Where a worker's check differs from the client's, in words; empty when it matches."""
    said = []
    if theirs["error"]:
        said.append(theirs["error"])
    if theirs["sha256"] is not None and theirs["sha256"] != mine["sha256"]:
        said.append("its binary %s has sha256 %s, the client's %s" % (theirs["binary"], theirs["sha256"], mine["sha256"]))
    if theirs["canary"] is not None and theirs["canary"] != mine["canary"]:
        keys = [k for k in mine["canary"] if theirs["canary"].get(k) != mine["canary"][k]]
        said.append("its canary round (%s, level %d, seed %d) played differently: %s"
                    % (CANARY + (", ".join("%s %s, the client's %s" % (k, json.dumps(theirs["canary"].get(k)),
                                                                       json.dumps(mine["canary"][k])) for k in keys[:3]),)))
    return said


def check(client_binary, tune_text):
    """This worker's check on its own, named by its address."""
    import distributed
    return {"worker": distributed.get_worker().address, "check": identity(client_binary, tune_text)}


def batch(client_binary, skill, level, first, last, tune_text):
    """The records of seeds first..last, with this worker's check (found before its first batch),
    which the client holds against its own before the records count."""
    import distributed
    check = identity(client_binary, tune_text)
    if check["error"]:
        raise Refused("worker %s refused: %s" % (distributed.get_worker().address, check["error"]))
    return {"worker": distributed.get_worker().address, "check": check,
            "records": play(binary_on_this_worker(client_binary), skill, level, range(first, last + 1), tune_text)}
