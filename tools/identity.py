#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Records what a build shows and traces, to compare two builds byte for byte.

    python3 tools/identity.py BUILD_DIR/nebulark OUT_DIR [--runs N] [--wrapper CMD] [--jobs N]
    diff -r OLD_OUT NEW_OUT && echo identical

Runs, headless: a tour of every screen (every item of every menu, the film,
the quiz and the farewell) at the default drawing rate, and N random key
scripts (default 12, fixed seeds) made as the soak makes them. Each run keeps
its snapshots, its trace with every drawing call (--trace-draw), its exit
status and its standard error in OUT_DIR/NAME/. Two builds that show and time
everything alike leave identical folders. --wrapper runs the binary through a
program (`--wrapper wine` for the Windows build); --jobs sets how many runs go
at once (default: one per core).
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the soak's random scripts and options)

S = " ".join(["Space"] * 8)
# Every item of every menu, with more Spaces than any page waits for: a Space
# left over at a menu only draws it again.
TOUR = " ".join([
    "Space Space",                      # title, introduction
    f"G {S}", f"T {S}", f"P {S}",       # galaxy, solar system, planet Earth
    f"C B {S} P {S} S {S} Q",           # theories
    f"S G {S} S {S} D {S} R {S} W {S} N {S} B {S} Q",  # stars
    f"O C {S} T {S} M {S} A {S} Q",     # other residents
    "H Space",                          # the film, ended on its credits
    "Q " + " ".join(["A", "B"] * 5) + f" {S}",  # the quiz
    "E G Space",                        # opinion bar and farewell
])


def run(binary, out, name, args, wrapper=()):
    d = os.path.join(out, name)
    os.makedirs(d)
    # Relative output paths, so that the trace's snapshot events read alike
    # whatever folder the recording goes to.
    cmd = [*wrapper, binary, "--headless", "--snap", "snaps", "--trace", "trace.jsonl", "--trace-draw"] + args
    proc = subprocess.run(cmd, cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=900)
    with open(os.path.join(d, "status"), "w") as f:
        f.write(f"{proc.returncode}\n")
    with open(os.path.join(d, "stderr"), "wb") as f:
        f.write(proc.stderr)
    return name, proc.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("out")
    ap.add_argument("--runs", type=int, default=12)
    ap.add_argument("--wrapper", default="")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    a = ap.parse_args()
    binary = os.path.abspath(a.binary)
    if os.path.exists(a.out):
        shutil.rmtree(a.out)
    os.makedirs(a.out)
    jobs = [("tour", ["--keys", TOUR])]
    for seed in range(1, a.runs + 1):
        rng = random.Random(seed)
        script = os.path.abspath(os.path.join(a.out, f"random-{seed:02}.keys"))
        with open(script, "w") as f:
            f.write(soak.random_script(rng, rng.randint(200, 1500)))
        jobs.append((f"random-{seed:02}", ["--keys-file", script] + soak.random_options(rng)))
    wrapper = a.wrapper.split()
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for name, rc in pool.map(lambda j: run(binary, a.out, *j, wrapper), jobs):
            print(f"{name}: status {rc}")


if __name__ == "__main__":
    main()
