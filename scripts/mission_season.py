#!/usr/bin/env python3
"""Plays seasons of headless days with the built-in driver and tallies the missions completed.

  scripts/mission_season.py [--days 12] [--races 10] [--jobs 6] [--binary build/tumblerally] SEED...

A season is one saved progress played day after day: each day is one run of --races races on the
progress of the day before, and the next day starts with the missions' refresh day moved back, so
the game draws the day's missions from the library of the track it has reached. Over all seasons:
the missions completed by play, by type, beside the types the mission libraries can issue.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def season(binary, seed, days, races):
    done = collections.Counter()
    with tempfile.TemporaryDirectory() as data:
        for day in range(days):
            report = os.path.join(data, "day.jsonl")
            subprocess.run([binary, "--headless", "--keep-progress", "--data-dir", data, "--races", str(races),
                            "--seed", str(seed * 1000 + day), "--autopilot", "--report", report],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(report) as f:
                summary = [json.loads(line) for line in f if '"summary"' in line][-1]
            for t, n in summary["missionsByType"].items():
                done[int(t)] += n
            # A new day: the stored refresh day is before today, so the next start draws again.
            db = sqlite3.connect(os.path.join(data, "settings.db"))
            db.execute("UPDATE prefs SET value = '2000-01-01' WHERE key = 'refreshDay'")
            db.commit()
            db.close()
    return done


def library_types():
    with open(os.path.join(ROOT, "assets", "data", "MissionData.json")) as f:
        type_of = {m["id"]: m["type"] for m in json.load(f)}
    with open(os.path.join(ROOT, "assets", "data", "MissionLibrary.json")) as f:
        libs = json.load(f)
    return sorted({type_of[i] for lib in libs for lst in lib["missionLibrary"]
                   for i, w in zip(lst["missionID"], lst["missionWeight"]) if w > 0})


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("seeds", nargs="+", type=int)
    ap.add_argument("--days", type=int, default=12)
    ap.add_argument("--races", type=int, default=10)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "tumblerally"))
    a = ap.parse_args()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda s: season(a.binary, s, a.days, a.races), a.seeds))
    total = collections.Counter()
    for seed, done in zip(a.seeds, results):
        total.update(done)
        print(f"seed {seed}: " + ", ".join(f"type {t} {n}" for t, n in sorted(done.items())))
    types = library_types()
    print("all seasons: " + ", ".join(f"type {t} {total[t]}" for t in types))
    missing = [t for t in types if total[t] == 0]
    if missing:
        print("never completed by play: " + ", ".join(f"type {t}" for t in missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
