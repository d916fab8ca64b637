#!/usr/bin/env python3
"""Plays seeded headless races with the built-in driver and tallies how they ended.

  scripts/race_tally.py [--races 50] [--jobs 6] [--binary build/tumblerally] SEED...

Per seed: the finish rate, races without a flip or a boost; over all seeds: the pieces the
crashed races ended on, most first. Reports are kept in --out (default /tmp/race_tally).
"""
import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys


def run(binary, seed, races, out):
    path = os.path.join(out, f"seed{seed}.jsonl")
    subprocess.run([binary, "--headless", "--races", str(races), "--seed", str(seed), "--autopilot",
                    "--report", path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip() and '"race"' in line]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("seeds", nargs="+", type=int)
    ap.add_argument("--races", type=int, default=50)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--binary", default="build/tumblerally")
    ap.add_argument("--out", default="/tmp/race_tally")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = dict(zip(a.seeds, pool.map(lambda s: run(a.binary, s, a.races, a.out), a.seeds)))
    pieces = collections.Counter()
    reasons = collections.Counter()
    total = done = 0
    for seed, races in results.items():
        fin = sum(r["result"] == "finished" for r in races)
        noflip = sum(r["flips"] <= 0 for r in races)
        noboost = sum(r["boosts"] <= 0 for r in races)
        total += len(races)
        done += fin
        print(f"seed {seed}: {fin}/{len(races)} finished, {noflip} without a flip, {noboost} without a boost")
        for r in races:
            if r["result"] != "finished":
                pieces[r.get("endPiece", "?")] += 1
                reasons[r.get("endReason", "?")] += 1
    print(f"all: {done}/{total} finished ({100.0 * done / max(total, 1):.1f} %)")
    print("crashes by piece:", ", ".join(f"{p} {n}" for p, n in pieces.most_common()))
    print("crashes by reason:", ", ".join(f"{p} {n}" for p, n in reasons.most_common()))


if __name__ == "__main__":
    sys.exit(main())
