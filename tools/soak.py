#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Soak: random key scripts through the whole presentation, headless, on every core.

    python3 tools/soak.py BUILD_DIR [--keys N] [--jobs J] [--seed S] [--keep DIR]

Runs BUILD_DIR/nebulark with random key files until at least N keys have been
typed (default 1,000,000), J runs at a time (default: every core). The scripts
mix the letters of every menu with other characters, named keys (two-code keys
among them) and timed keys, some of them in bursts at one moment that overfill
the key queue; each run gets a random dwell, drawing rate and time limit, one
run in eight at their edges (a few pixels a second, dwells and time limits
near their ceilings).

A run passes when it ends by itself (status 0, 3 or 4, or 5 with its line
when the virtual clock reached its end) within its time and prints nothing but
the line about dropped keys. Every other run is listed:
crashed (a signal, or a sanitizer's abort), hung (killed after the time
allowed) or reported (any other status, or anything else on standard error).
Its key file and output are kept in --keep (default /tmp/nebulark-soak).
Exit status 0 when no run failed. Not part of the tests: it runs for minutes.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

MENU_LETTERS = "CSOQPGTHEMABDRWN"  # main menu, sub-menus and their QUIT
NAMES = ["Enter", "Esc", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home",
         "End", "PgUp", "PgDn", "Ins", "Del"] + [f"F{n}" for n in range(1, 13)]
PRINTABLE = [chr(c) for c in range(0x21, 0x7F) if chr(c) != "#"]
DROP_LINE = re.compile(r"^nebulark: \d+ keys? of the key script found the key queue full and (was|were) dropped$")
CLOCK_LINE = re.compile(r"^nebulark: the virtual clock reached its end, [\d.]+ ms, where no more time can pass$")


def random_key(rng):
    roll = rng.random()
    if roll < 0.55:
        letter = rng.choice(MENU_LETTERS)
        # EXIT ends the run: keep it rare, so that runs go deep.
        if letter == "E" and rng.random() < 0.9:
            letter = "x"
        return letter.lower() if rng.random() < 0.3 else letter
    if roll < 0.8:
        return rng.choice(NAMES)
    return rng.choice(PRINTABLE)


def random_script(rng, keys):
    """A key file of `keys` keys, untimed and timed, with comments and odd blanks."""
    tokens = []
    horizon = rng.choice([10_000, 120_000, 1_200_000])
    while len(tokens) < keys:
        roll = rng.random()
        if roll < 0.15:
            at = rng.uniform(0, horizon)
            tokens.append(f"@{at:.{rng.randint(0, 7)}f}:{random_key(rng)}")
        elif roll < 0.152:
            # A burst at one moment, more than the queue holds.
            at = rng.randint(0, horizon)
            tokens.extend(f"@{at}:{random_key(rng)}" for _ in range(rng.randint(100, 400)))
        else:
            tokens.append(random_key(rng))
    tokens = tokens[:keys]
    out = []
    for i, t in enumerate(tokens):
        out.append(t)
        out.append(rng.choice([" ", " ", " ", "\n", "\t", "  ", " # a comment\n"]))
    return "".join(out)


def random_options(rng, edges=False):
    if edges:
        # At the edges: drawing at a few pixels a second, dwells and time
        # limits near their ceilings. The clock may reach its end (status 5).
        limit = rng.choice([None, None, "1000000000000", str(rng.randint(10**9, 10**12))])
        return [
            "--dwell", rng.choice(["1000000000000", "999999999999.999", str(rng.randint(10**9, 10**12)),
                                   "1", "500"]),
            "--draw-rate", rng.choice(["1", "2", "3", str(rng.randint(1, 1000)), "0"]),
        ] + (["--max-time", limit] if limit else [])
    return [
        "--dwell", rng.choice(["0", "1", "5", "50", "500", f"{rng.uniform(0, 2000):.3f}"]),
        "--draw-rate", rng.choice(["0", "0", "0", "2000000", "50000000", str(rng.randint(1, 10**9))]),
        "--max-time", rng.choice(["600000", "3600000", "36000000"]),
    ]


class Totals:
    def __init__(self):
        self.lock = threading.Lock()
        self.keys = 0
        self.dropped = 0
        self.runs = 0
        self.statuses = {}
        self.screens = {}
        self.failures = []


def count_trace(path):
    keys = dropped = 0
    screens = {}
    with open(path, "rb") as f:
        for line in f:
            if b'"ev":"type"' in line:
                # A key without a character enters as 0 and its scan code: one key.
                if not line.rstrip().endswith(b'"code":0}'):
                    keys += 1
            elif b'"ev":"drop"' in line:
                dropped += 1
            elif b'"ev":"screen"' in line:
                name = re.search(rb'"name":"([^"]*)"', line).group(1).decode()
                screens[name] = screens.get(name, 0) + 1
    return keys, dropped, screens


def one_run(binary, seed, work, keep, timeout, totals):
    rng = random.Random(seed)
    keys_in_script = rng.randint(200, 3000)
    d = os.path.join(work, str(seed))
    os.makedirs(d)
    script = os.path.join(d, "keys")
    trace = os.path.join(d, "trace.jsonl")
    with open(script, "w") as f:
        f.write(random_script(rng, keys_in_script))
    args = [binary, "--headless", "--keys-file", script, "--trace", trace] + random_options(rng, seed % 8 == 0)
    started = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=timeout)
        hung = False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        _, err = proc.communicate()
        hung = True
    took = time.monotonic() - started
    err_lines = err.decode(errors="replace").splitlines()
    status = proc.returncode
    failure = None
    if hung:
        failure = f"hung: still running after {timeout} s"
    elif status < 0:
        failure = f"crashed: signal {-status}"
    elif any("Sanitizer" in l or "runtime error" in l for l in err_lines):
        failure = f"crashed: sanitizer report, status {status}"
    elif status not in (0, 3, 4, 5):
        failure = f"reported: status {status}"
    elif any(not (DROP_LINE.match(l) or (status == 5 and CLOCK_LINE.match(l))) for l in err_lines):
        failure = f"reported: status {status} with messages"
    keys, dropped, screens = count_trace(trace) if os.path.exists(trace) else (0, 0, {})
    with totals.lock:
        totals.runs += 1
        totals.keys += keys
        totals.dropped += dropped
        totals.statuses[status] = totals.statuses.get(status, 0) + 1
        for name, n in screens.items():
            totals.screens[name] = totals.screens.get(name, 0) + n
        if failure:
            kept = os.path.join(keep, f"run-{seed}")
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(d, kept)
            with open(os.path.join(kept, "stderr"), "w") as f:
                f.write("\n".join(err_lines) + "\n")
            with open(os.path.join(kept, "command"), "w") as f:
                f.write(" ".join(args) + "\n")
            totals.failures.append((seed, failure, took, kept, err_lines[:3]))
            print(f"soak: run {seed} {failure} (kept in {kept})", flush=True)
    shutil.rmtree(d, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--keys", type=int, default=1_000_000)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--timeout", type=float, default=None, help="seconds a run may take (default 120, 900 for a sanitizer build)")
    parser.add_argument("--keep", default="/tmp/nebulark-soak")
    a = parser.parse_args()
    binary = os.path.join(a.build, "nebulark")
    if not os.access(binary, os.X_OK):
        sys.exit(f"soak: {binary} is not a program")
    sanitized = "asan" in a.build or b"__asan_init" in open(binary, "rb").read()
    timeout = a.timeout or (900 if sanitized else 120)
    os.makedirs(a.keep, exist_ok=True)
    totals = Totals()
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="nebulark-soak-")
    print(f"soak: {binary}{' (sanitizers)' if sanitized else ''}, {a.jobs} at a time, "
          f"until {a.keys} keys have run, seeds from {a.seed}", flush=True)
    try:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            seed = a.seed
            running = set()
            last_note = started
            while True:
                with totals.lock:
                    enough = totals.keys >= a.keys
                if enough:
                    break
                while len(running) < a.jobs * 2:
                    running.add(pool.submit(one_run, binary, seed, work, a.keep, timeout, totals))
                    seed += 1
                done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
                for f in done:
                    f.result()
                if time.monotonic() - last_note > 30:
                    last_note = time.monotonic()
                    print(f"soak: {totals.keys} keys in {totals.runs} runs so far", flush=True)
            for f in concurrent.futures.as_completed(running):
                f.result()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    took = time.monotonic() - started
    statuses = ", ".join(f"{n} x {s}" for s, n in sorted(totals.statuses.items()))
    print(f"soak: {totals.keys} keys ran in {totals.runs} runs ({took:.0f} s); "
          f"{totals.dropped} keys dropped at a full queue; statuses: {statuses}")
    print("soak: screens entered: " + ", ".join(f"{k} {v}" for k, v in sorted(totals.screens.items())))
    if totals.failures:
        print(f"soak: {len(totals.failures)} runs failed:")
        for seed, failure, t, kept, first in sorted(totals.failures):
            print(f"  run {seed}: {failure} after {t:.1f} s, kept in {kept}" + "".join(f"\n    {l}" for l in first))
        return 1
    print("soak: no run crashed, hung or reported")
    return 0


if __name__ == "__main__":
    sys.exit(main())
