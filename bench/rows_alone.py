#!/usr/bin/env python3
"""Runs each peer row of a benchmark executable alone and compares its ratio with the
one the executable's whole run gave: a row that reads differently alone measures what
the benchmarks before it left behind, not itself.

    bench/rows_alone.py                      # every build/bench/*_bench, whole then each row alone
    bench/rows_alone.py --whole run.txt build/bench/engine_bench   # a whole run already made
    bench/rows_alone.py --rows 'Terrain|LevelRay' build/bench/engine_bench

Exits 1 when a row's ratio alone and whole differ by more than the tolerance (10 %),
or when a run fails.
"""

import argparse
import glob
import os
import re
import subprocess
import sys

ROW = re.compile(r"^(\S+)\s+(\S+)\s+vs\s+(\S+)\s+([0-9.]+)x")
TABLE = "Speed against the peer"


def ratios(text):
    """The table at the end of a run: {(group, ours, peer): ratio}; a group may pair several rows."""
    rows = {}
    inside = False
    for line in text.splitlines():
        if line.startswith(TABLE):
            inside = True
            continue
        if inside:
            m = ROW.match(line)
            if m:
                rows[(m.group(1), m.group(2), m.group(3))] = float(m.group(4))
    return rows


def run(exe, args):
    done = subprocess.run([exe] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        tail = "\n".join(done.stdout.splitlines()[-20:])
        sys.exit(f"{exe} {' '.join(args)} failed ({done.returncode}):\n{tail}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exes", nargs="*", help="benchmark executables (default build/bench/*_bench)")
    parser.add_argument("--whole", help="the output of a whole run of the one executable given, instead of running it")
    parser.add_argument("--rows", default="", help="only the groups matching this regular expression")
    parser.add_argument("--tolerance", type=float, default=0.10)
    parser.add_argument("--args", default="", help="more arguments for every run")
    options = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    exes = options.exes or sorted(glob.glob(os.path.join(root, "build/bench/*_bench")))
    if options.whole and len(exes) != 1:
        sys.exit("--whole goes with one executable")
    extra = options.args.split()
    failed = False
    for exe in exes:
        if options.whole:
            with open(options.whole) as f:
                whole = ratios(f.read())
        else:
            print(f"{exe}: the whole run", flush=True)
            whole = ratios(run(exe, extra))
        if not whole:
            print(f"{exe}: no table of ratios")
            continue
        print(f"\n{os.path.basename(exe)}: ratio whole, alone, alone over whole")
        # A group's rows run alone together: ours and the peer are its benchmarks.
        groups = {}
        for (group, ours, peer), ratio in whole.items():
            groups.setdefault(group, []).append((ours, peer, ratio))
        for group, rows in groups.items():
            if options.rows and not re.search(options.rows, group):
                continue
            alone = ratios(run(exe, [f"--benchmark_filter=^{re.escape(group)}/"] + extra))
            for ours, peer, ratio in rows:
                by_itself = alone.get((group, ours, peer))
                if by_itself is None:
                    print(f"{group:28} {ours:>14} vs {peer:<14} {ratio:6.2f}x  no ratio alone  DIFFERS")
                    failed = True
                    continue
                change = by_itself / ratio if ratio > 0 else float("inf")
                same = abs(change - 1.0) <= options.tolerance
                failed = failed or not same
                print(f"{group:28} {ours:>14} vs {peer:<14} {ratio:6.2f}x {by_itself:6.2f}x  {change:5.2f}"
                      f"  {'same' if same else 'DIFFERS'}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
