#!/usr/bin/python3
"""Every command the README shows, run as a reader would run it: the long ones with small
arguments, the serving ones started, asked for the page and stopped. The README's commands are
read from the README itself (its sh blocks, and code spans that begin with a program), so a
command added there without a way to run it here fails this test, and so does one dropped
there and still listed here.

    tests/scripts/readme_commands.py            (from anywhere; CI runs it after scripts/test.sh)

Ends with one line "N passed, N failed".
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
GAME = "build/game/pocket-heist"  # the optimised build the README's tools are run on here


def readme_commands(text):
    """The commands in the README: each line of a sh block (without its comment), and each code
    span that begins with a program, with its placeholders as written."""
    found = []
    for block in re.findall(r"```sh\n(.*?)```", text, re.S):
        for line in block.splitlines():
            line = re.sub(r"\s+#.*$", "", line).strip()
            if line:
                found.append(line)
    prose = re.sub(r"```.*?```", "", text, flags=re.S).replace("\n", " ")
    for span in re.findall(r"`([^`]+)`", prose):
        span = re.sub(r"\s+", " ", span).strip()
        if re.match(r"(pocket-heist |scripts/|tests/|bash |cmake |ctest |lintian |apt |\./)", span):
            found.append(span)
    # The benchmarks are named, not shown as a command: each is run from build/release/.
    bench = re.search(r"Benchmarks \(release preset\):(.*?)in\s+`build/release/`", prose)
    if bench:
        found.append("build/release/BENCHMARK for " + " ".join(re.findall(r"`([^`]+)`", bench.group(1))))
    return list(dict.fromkeys(found))


class Scratch:
    def __init__(self):
        self.dir = Path(tempfile.mkdtemp(prefix="heist-readme-"))

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def __truediv__(self, name):
        return self.dir / name


def run(cmd, timeout=900, env=None, expect=0):
    """Runs a shell command from the checkout; returns its stdout. Raises on another exit."""
    done = subprocess.run(["bash", "-c", cmd], cwd=ROOT, capture_output=True, text=True, timeout=timeout,
                          env={**os.environ, **(env or {})})
    if done.returncode != expect:
        raise AssertionError(f"exit {done.returncode} (wanted {expect}): {cmd}\n{done.stderr[-2000:]}")
    return done.stdout


def serve(cmd, port, timeout=900):
    """Starts a serving command, waits for the page on 127.0.0.1:port, then stops it."""
    proc = subprocess.Popen(["bash", "-c", cmd], cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if proc.poll() is not None:
                raise AssertionError(f"exit {proc.returncode} before serving: {cmd}\n{proc.stderr.read()[-2000:]}")
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as page:
                    body = page.read().decode("utf-8", "replace")
                    if page.status == 200 and "<canvas" in body:
                        return
            except OSError:
                pass
            time.sleep(0.5)
        raise AssertionError(f"no page on port {port} within {timeout} s: {cmd}")
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()


def summaries(out, count):
    lines = [l for l in out.splitlines() if l.strip()]
    assert len(lines) == count and all('"payout"' in l for l in lines), out[-2000:]


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# How each README command is run here. A value is a function of a scratch folder, or a string:
# why the command is not run by this test (what runs it instead).
def checks():
    t = Scratch()

    def run_sh(_):
        # Without a display it plays headless; extra arguments go to the game.
        summaries(run("bash scripts/run.sh --rounds 1 --seed 2", env={"DISPLAY": "", "WAYLAND_DISPLAY": ""}), 1)

    def install_deps(_):
        # What the run needs: present already, so this checks and installs nothing.
        run("bash scripts/install-deps.sh run >/dev/null")

    def game_build(_):
        run("cmake --preset game >/dev/null && cmake --build --preset game >/dev/null")

    def install(_):
        run(f"DESTDIR='{t / 'root'}' cmake --install build/game --prefix /usr/local >/dev/null")
        summaries(run(f"'{t / 'root/usr/local/games/pocket-heist'}' --headless --seed 3"), 1)

    def deb(_):
        # The package is built and read; installing it here would change the machine's own system.
        run("cd build/game && cpack >/dev/null")
        depends = run("dpkg-deb --field build/game/pocket-heist_1.0.0_amd64.deb Depends")
        assert "fonts-dejavu-core" in depends, depends

    def lintian(_):
        if run("command -v lintian || true").strip() == "":
            raise AssertionError("lintian is not installed (scripts/install-deps.sh package)")
        run("cd build/game && cpack >/dev/null && lintian --fail-on error,warning pocket-heist_*.deb")

    def web_serve(_):
        port = free_port()
        serve(f"bash scripts/web.sh --port {port}", port)

    def web_network(_):
        port = free_port()
        serve(f"bash scripts/web.sh --host 0.0.0.0 --port {port}", port)

    def web_build(_):
        run("bash scripts/web.sh build >/dev/null")
        assert (ROOT / "build/web/index.html").is_file()

    def headless(_):
        out = run(f"{GAME} --headless --rounds 2 --seed 5 --profile '{t / 'p'}' --level 3 --trace '{t / 'trace'}' "
                  f"--audio '{t / 'run.wav'}' --strict --skill novice --log '{t / 'run.log'}'")
        summaries(out, 2)
        assert (t / "trace").stat().st_size > 0 and (t / "run.wav").stat().st_size > 44
        assert (t / "run.log").stat().st_size > 0
        summaries(run(f"{GAME} --headless --verbose"), 1)

    def web_dist(_):
        run("bash scripts/web.sh dist >/dev/null")
        assert list((ROOT / "build/web-dist").glob("pocket-heist-web-*.zip")), "no archive"

    def web_server(_):
        port = free_port()
        serve(f"/usr/bin/python3 scripts/web_server.py --port {port} build/web", port, timeout=60)

    def screenshots_sh(_):
        run(f"bash scripts/screenshots.sh {GAME} '{t / 'shots'}' >/dev/null")
        assert len(list((t / "shots").glob("*.png"))) >= 10

    def framing(_):
        out = run(f"bash scripts/framing.sh {GAME} '{t / 'framing'}'")
        assert out.strip(), "no figures"

    def trace(_):
        summaries(run(f"{GAME} --headless --trace '{t / 'trace2'}'"), 1)
        assert (t / "trace2").read_text().count("\n") > 10

    def trace_schema(_):
        run(f"{GAME} --trace-schema '{t / 'schema.json'}'")
        assert '"events"' in (t / "schema.json").read_text()

    def screenshot(_):
        for at, size in (("start", "390x844"), ("end", "720x1280"), ("pause", "1280x720"), ("settings", "390x844"),
                         ("3.5", "390x844")):
            shot = t / f"shot-{at}.png"
            run(f"{GAME} --screenshot '{shot}' --at {at} --size {size} --profile '{t / ('s' + at)}'")
            assert shot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n", at

    def check_layers(_):
        run("/usr/bin/python3 scripts/check-layers.py")

    def quick_pass(cmd):
        out = run(cmd, timeout=1800)
        assert "tests passed" in out, out[-2000:]

    def placements(_):
        out = run(f"bash scripts/placements.sh {GAME} 4 1")
        assert out.strip(), "no table"

    def summaries_sh(_):
        out = run(f"bash scripts/summaries.sh {GAME} '{t / 'sum'}'")
        assert "48 runs" in out, out

    def balance(_):
        run(f"bash scripts/balance.sh --bin {GAME} --rounds 2 --levels 1 --skills expert --out '{t / 'balance'}' >/dev/null")
        assert (t / "balance/report.html").is_file() and (t / "balance/balance.json").is_file()

    def same_placements(_):
        # The same binary on both sides: placements the same, whatever the chi-square of a few rounds says.
        run(f"bash scripts/same-placements.sh {GAME} {GAME} --rounds 6 --jobs 4 1 >/dev/null")

    def knobs(_):
        out = run(f"{GAME} --headless --knobs")
        assert '"speed.' in out and '"pickup.reach"' in out, out[:500]

    def tune_file(name, overrides):
        (t / name).write_text(json.dumps(overrides))
        return t / name

    def balance_tune(_):
        tune = tune_file("tune.json", {"pickup.reach": 1.0})
        run(f"bash scripts/balance.sh --bin {GAME} --rounds 2 --levels 1 --skills expert --tune '{tune}' "
            f"--out '{t / 'tuned'}' >/dev/null")
        assert '"pickup.reach"' in (t / "tuned/balance.json").read_text()

    def balance_variants(_):
        a, b = tune_file("a.json", {}), tune_file("b.json", {"pickup.reach": 1.0})
        run(f"bash scripts/balance.sh --bin {GAME} --rounds 3 --levels 1 --skills expert --variants '{a}' '{b}' "
            f"--out '{t / 'variants'}' >/dev/null")
        assert (t / "variants/variants.html").is_file()

    def throughput(_):
        out = run(f"/usr/bin/python3 scripts/balance_throughput.py --bin {GAME} --cores 1 --rounds 4 --levels 1 "
                  f"--out '{t / 'throughput'}'", timeout=1200)
        assert out.strip(), "no table"

    def benchmarks(cmd):
        run("cmake --preset release >/dev/null && cmake --build --preset release >/dev/null", timeout=1800)
        for name in cmd.split(" for ", 1)[1].split():
            out = run(f"build/release/{name} --benchmark_min_time=0.001 --benchmark_format=json", timeout=600)
            assert '"benchmarks"' in out and '"real_time"' in out, name

    return t, {
        "bash scripts/run.sh": run_sh,
        "scripts/install-deps.sh GROUP...": install_deps,
        "bash scripts/test.sh": "CI runs it just before this test (.ci/run): it is how this test is reached",
        "cmake --preset game && cmake --build --preset game": game_build,
        "cmake --install build/game --prefix /usr/local": install,
        "apt install ./build/game/pocket-heist_1.0.0_amd64.deb": deb,
        "debootstrap --variant=minbase bookworm /tmp/fresh http://deb.debian.org/debian":
            "the README's by-hand check of the .deb on a fresh Debian root (a whole system downloaded)",
        "cp build/game/pocket-heist_*.deb /tmp/fresh/root/ && cp /etc/resolv.conf /tmp/fresh/etc/":
            "part of the by-hand fresh-root check",
        "chroot /tmp/fresh sh -c 'apt-get update && apt-get install -y /root/pocket-heist_*.deb && pocket-heist --headless --seed 3'":
            "part of the by-hand fresh-root check",
        "lintian build/game/pocket-heist_*.deb": lintian,
        "bash scripts/web.sh": web_serve,
        "bash scripts/web.sh --host 0.0.0.0": web_network,
        "bash scripts/web.sh build": web_build,
        "pocket-heist --headless [--rounds N] [--seed S] [--profile DIR] [--level L] [--trace FILE] "
        "[--audio FILE.wav] [--strict] [--skill novice|average|expert] [--log FILE] [--verbose]": headless,
        "bash scripts/web.sh dist": web_dist,
        "scripts/web_server.py": web_server,
        "bash scripts/screenshots.sh": screenshots_sh,
        "bash scripts/framing.sh": framing,
        "pocket-heist --screenshot FILE [--at start|end|fight|pause|settings|SECONDS] [--size WxH]": screenshot,
        "scripts/soak.sh build/asan/pocket-heist": "CI runs it as shown, on the sanitizer build (.ci/run)",
        "scripts/placements.sh build/release/pocket-heist 200 1 4 8": placements,
        "scripts/summaries.sh build/release/pocket-heist DIR": summaries_sh,
        'scripts/balance.sh --rounds 500 --levels "1 2 4 8 12 20"': balance,
        "scripts/same-placements.sh OLD NEW": same_placements,
        "pocket-heist --headless --trace FILE": trace,
        "pocket-heist --trace-schema FILE": trace_schema,
        "scripts/check-layers.py": check_layers,
        'ctest --preset dev -LE "slow|x"': quick_pass,
        "build/release/BENCHMARK for engine_callbacks physics_step navigation TweenBench RoundScoreBench level_build "
        "headless_round render_frame audio_frames round_limit": benchmarks,
        "pocket-heist --headless --knobs": knobs,
        "scripts/balance.sh --tune FILE": balance_tune,
        "scripts/balance.sh --variants A.json B.json ...": balance_variants,
        "scripts/balance.sh --scheduler tcp://HOST:8786 [--batch 10] ...":
            "ctest's BalanceReport.Cluster starts a scheduler and two workers on 127.0.0.1 and runs it",
        "scripts/install-deps.sh test": install_deps,
        'scripts/balance_throughput.py --cores "1 2 4 8 15" --rounds 600 --levels "1 4"': throughput,
        "cmake --preset dev && cmake --build --preset dev && ctest --preset dev":
            "scripts/test.sh runs these three (CI, just before this test)",
        "scripts/test.sh": "CI runs it just before this test",
        "scripts/test.sh asan": "CI runs it (.ci/run)",
        "tests/web/run.sh": "scripts/test.sh's dev pass runs it (CI, just before this test)",
    }


def main():
    scratch, table = checks()
    shown = readme_commands(README.read_text())
    passed = failed = 0
    for cmd in shown:
        if cmd not in table:
            print(f"FAIL  not known here, add how to run it: {cmd}")
            failed += 1
    for cmd in table:
        if cmd not in shown:
            print(f"FAIL  no longer in the README, drop it here: {cmd}")
            failed += 1
    for cmd in shown:
        check = table.get(cmd)
        if check is None:
            continue
        if isinstance(check, str):
            print(f"skip  {cmd}  ({check})")
            continue
        started = time.monotonic()
        try:
            check(cmd)
            print(f"ok    {cmd}  ({time.monotonic() - started:.0f} s)")
            passed += 1
        except Exception as e:  # noqa: BLE001 - any failure of a command is this test's failure
            print(f"FAIL  {cmd}\n      {e}")
            failed += 1
        sys.stdout.flush()
    scratch.remove()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
