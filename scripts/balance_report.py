#!/usr/bin/python3
"""Measures how hard the game is for each kind of player and writes it up as a page.

  scripts/balance_report.py [--seeds 1 2 3 4] [--races 50] [--trials 12] [--jobs 6]
                            [--binary build/tumblerally] [--out balance]

Two sets of headless runs, in parallel, for every driver profile:
  seasons  --races RACES from a fresh progress, one per seed: the economy, the level reached and
           the cars owned over a season, the revives, videos, missions and payouts;
  trials   one race on each track from a fresh progress (--start-track), TRIALS seeds a track:
           the finish and win rate by track, where the crashes happen.
Writes OUT/balance.html (self-contained: the plots are embedded) and OUT/balance.json (the same
figures), and prints the difficulty table. Needs python3-matplotlib.
"""
import argparse
import base64
import collections
import concurrent.futures
import html
import io
import json
import os
import subprocess
import sys

PROFILES = ["novice", "casual", "skilled", "perfect"]
# What a good curve looks like: finish and win rates (percent) on the first five tracks and on
# tracks 11 to 15, as (least, most).
TARGETS = {
    "novice": {"finishEarly": (60, 100), "finishLate": (35, 100), "winEarly": (10, 30), "winLate": (0, 15)},
    "casual": {"finishEarly": (80, 100), "finishLate": (60, 100), "winEarly": (30, 55), "winLate": (15, 35)},
    "skilled": {"finishEarly": (95, 100), "finishLate": (85, 100), "winEarly": (55, 80), "winLate": (35, 60)},
    "perfect": {"finishEarly": (97, 100), "finishLate": (95, 100), "winEarly": (80, 100), "winLate": (60, 100)},
}
EARLY, LATE = range(0, 5), range(10, 15)  # track ids: tracks 1-5 and 11-15
FAILED = []  # runs that stopped with an error


def run(binary, out, profile, seed, races, track=None):
    name = f"{profile}_s{seed}" + ("" if track is None else f"_t{track}")
    path = os.path.join(out, "runs", name + ".jsonl")
    cmd = [binary, "--headless", "--races", str(races), "--seed", str(seed), "--autopilot", profile,
           "--report", path]
    if track is not None:
        cmd += ["--start-track", str(track)]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        # Kept and counted, not hidden: the page lists the runs that broke off.
        last = done.stderr.strip().splitlines()[-1:] or ["(no message)"]
        FAILED.append({"command": " ".join(cmd), "error": last[0]})
        print(f"run failed: {' '.join(cmd)}: {last[0]}", file=sys.stderr)
    if not os.path.exists(path):
        return [], {}
    lines = [json.loads(line) for line in open(path) if line.strip()]
    return [r for r in lines if "race" in r], next((r for r in lines if r.get("summary")), {})


def won(r):
    return r["result"] == "finished" and r["place"] == 1


def pct(part, whole):
    return round(100.0 * part / whole, 1) if whole else 0.0


def figures(seasons, trials, tracks):
    """Every number the page shows, from the runs."""
    f = {"profiles": PROFILES, "tracks": list(tracks), "byProfile": {}}
    for p in PROFILES:
        t = [r for (q, _, _), (races, _) in trials.items() if q == p for r in races]
        s = [(seed, races, summary) for (q, seed), (races, summary) in seasons.items() if q == p]
        by_track = {}
        for tid in tracks:
            rs = [r for r in t if r["trackId"] == tid]
            by_track[tid] = {"races": len(rs), "finish": pct(sum(r["result"] == "finished" for r in rs), len(rs)),
                             "win": pct(sum(won(r) for r in rs), len(rs))}
        early = [r for r in t if r["trackId"] in EARLY]
        late = [r for r in t if r["trackId"] in LATE]
        all_races = t + [r for _, races, _ in s for r in races]
        places = collections.Counter(r["place"] for r in all_races if r["result"] == "finished")
        crashes = collections.Counter(r["endPiece"] for r in all_races if r["result"] != "finished")
        reasons = collections.Counter(r["endReason"] or r["result"] for r in all_races if r["result"] != "finished")
        n_season = max(len(s), 1)
        length = max((len(races) for _, races, _ in s), default=0)

        def per_race(key):
            return [round(sum(races[i][key] for _, races, _ in s if i < len(races)) / n_season, 1)
                    for i in range(length)]

        season_races = [r for _, races, _ in s for r in races]
        videos = collections.Counter()
        missions = collections.Counter()
        payouts = collections.Counter()
        for _, _, summary in s:
            videos.update(summary.get("videos", {}))
            missions.update(summary.get("missionsByType", {}))
            payouts.update(summary.get("payouts", {}))
        nr = max(len(season_races), 1)
        f["byProfile"][p] = {
            "byTrack": by_track,
            "curve": {"finishEarly": pct(sum(r["result"] == "finished" for r in early), len(early)),
                      "finishLate": pct(sum(r["result"] == "finished" for r in late), len(late)),
                      "winEarly": pct(sum(won(r) for r in early), len(early)),
                      "winLate": pct(sum(won(r) for r in late), len(late)),
                      "racesEarly": len(early), "racesLate": len(late)},
            "places": {str(k): v for k, v in sorted(places.items())},
            "crashesByPiece": dict(crashes.most_common()),
            "crashesByReason": dict(reasons.most_common()),
            "season": {
                "seeds": sorted(seed for seed, _, _ in s),
                "coinsEarned": per_race("coinsEarned"), "coinsSpent": per_race("coinsSpent"),
                "level": per_race("level"), "trackId": per_race("trackId"),
                "carsOwned": [round(sum(len(races[i]["ownedVehicles"]) for _, races, _ in s if i < len(races))
                                    / n_season, 2) for i in range(length)],
                "finishRate": pct(sum(r["result"] == "finished" for r in season_races), len(season_races)),
                "winRate": pct(sum(won(r) for r in season_races), len(season_races)),
                "revivesOfferedPerRace": round(sum(r["reviveOffered"] for r in season_races) / nr, 3),
                "revivesTakenPerRace": round(sum(r["reviveTaken"] for r in season_races) / nr, 3),
                "racesWithReviveOffer": pct(sum(r["reviveOffered"] for r in season_races), len(season_races)),
                "videosPerRace": round(sum(videos.values()) / nr, 3),
                "videosByPlacement": dict(sorted(videos.items())),
                "missionsByType": dict(sorted(missions.items(), key=lambda kv: int(kv[0]))),
                "payouts": dict(sorted(payouts.items())),
                "trials": sum(summary.get("trials", 0) for _, _, summary in s),
                "purchases": sum(summary.get("purchases", 0) for _, _, summary in s),
            },
        }
        f["byProfile"][p]["curve"]["meetsTarget"] = {
            k: lo <= f["byProfile"][p]["curve"][k] <= hi for k, (lo, hi) in TARGETS[p].items()}
    return f


def plots(f):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import MaxNLocator

    colours = {"novice": "#d62728", "casual": "#ff7f0e", "skilled": "#2ca02c", "perfect": "#1f77b4"}
    images = []

    def keep(fig, title):
        buf = io.BytesIO()
        fig.tight_layout()
        fig.savefig(buf, format="png", dpi=90)
        plt.close(fig)
        images.append((title, base64.b64encode(buf.getvalue()).decode()))

    tracks = f["tracks"]
    fig, axes = plt.subplots(1, 2, figsize=(12, 4))
    for key, ax in zip(["finish", "win"], axes):
        for p in PROFILES:
            bt = f["byProfile"][p]["byTrack"]
            ax.plot([t + 1 for t in tracks], [bt[t][key] for t in tracks], "o-", color=colours[p], label=p)
        ax.set_title(f"{key} rate by track (%)")
        ax.set_xlabel("track")
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))  # tracks are whole numbers
        ax.set_ylim(-5, 105)
        ax.grid(alpha=0.3)
        ax.legend()
    keep(fig, "Finish and win rate per track and profile")

    fig, ax = plt.subplots(figsize=(8, 4))
    width = 0.2
    top = max((int(k) for p in PROFILES for k in f["byProfile"][p]["places"]), default=1)
    for i, p in enumerate(PROFILES):
        pl = f["byProfile"][p]["places"]
        total = max(sum(pl.values()), 1)
        ax.bar([k + (i - 1.5) * width for k in range(1, top + 1)],
               [100.0 * pl.get(str(k), 0) / total for k in range(1, top + 1)], width, color=colours[p], label=p)
    ax.set_title("places of finished races (% of each profile's finishes)")
    ax.set_xlabel("place")
    ax.legend()
    keep(fig, "Places")

    fig, ax = plt.subplots(figsize=(10, 4.5))
    pieces = sorted({k for p in PROFILES for k in f["byProfile"][p]["crashesByPiece"]})
    for i, p in enumerate(PROFILES):
        c = f["byProfile"][p]["crashesByPiece"]
        ax.bar([j + (i - 1.5) * width for j in range(len(pieces))], [c.get(k, 0) for k in pieces], width,
               color=colours[p], label=p)
    ax.set_xticks(range(len(pieces)))
    ax.set_xticklabels(pieces, rotation=40, ha="right")
    ax.set_title("where races end without a finish, by the piece under the car")
    ax.legend()
    keep(fig, "Crashes by piece")

    fig, axes = plt.subplots(1, 2, figsize=(12, 4))
    for p in PROFILES:
        s = f["byProfile"][p]["season"]
        x = range(1, len(s["coinsEarned"]) + 1)
        axes[0].plot(x, s["coinsEarned"], color=colours[p], label=f"{p} earned")
        axes[0].plot(x, s["coinsSpent"], "--", color=colours[p], label=f"{p} spent")
        axes[1].plot(x, s["level"], color=colours[p], label=f"{p} level")
        axes[1].plot(x, s["carsOwned"], ":", color=colours[p], label=f"{p} cars owned")
    axes[0].set_title("coins earned and spent per race (season mean)")
    axes[1].set_title("level reached and cars owned over a season")
    for ax in axes:
        ax.set_xlabel("race of the season")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7, ncol=2)
    keep(fig, "Economy over a season")

    fig, ax = plt.subplots(figsize=(8, 4))
    keys = [("revivesOfferedPerRace", "revives offered"), ("revivesTakenPerRace", "revives taken"),
            ("videosPerRace", "videos watched")]
    for i, p in enumerate(PROFILES):
        s = f["byProfile"][p]["season"]
        ax.bar([j + (i - 1.5) * width for j in range(len(keys))], [s[k] for k, _ in keys], width,
               color=colours[p], label=p)
    ax.set_xticks(range(len(keys)))
    ax.set_xticklabels([n for _, n in keys])
    ax.set_title("per race, over the seasons")
    ax.legend()
    keep(fig, "Revives and videos per race")
    return images


def page(f, images, args):
    rows = []
    for p in PROFILES:
        c = f["byProfile"][p]["curve"]
        cells = []
        for k in ["finishEarly", "finishLate", "winEarly", "winLate"]:
            lo, hi = TARGETS[p][k]
            ok = c["meetsTarget"][k]
            cells.append(f'<td class="{"ok" if ok else "off"}">{c[k]:.0f} % <small>({lo}-{hi})</small></td>')
        rows.append(f"<tr><th>{p}</th>{''.join(cells)}</tr>")
    season_rows = []
    for p in PROFILES:
        s = f["byProfile"][p]["season"]
        season_rows.append(
            f"<tr><th>{p}</th><td>{s['finishRate']:.0f} %</td><td>{s['winRate']:.0f} %</td>"
            f"<td>{s['racesWithReviveOffer']:.0f} %</td><td>{s['revivesTakenPerRace']:.2f}</td>"
            f"<td>{s['videosPerRace']:.2f}</td><td>{s['level'][-1] if s['level'] else 0}</td>"
            f"<td>{html.escape(json.dumps(s['payouts']))}</td><td>{html.escape(json.dumps(s['missionsByType']))}</td></tr>")
    imgs = "\n".join(f'<h2>{html.escape(t)}</h2><img alt="{html.escape(t)}" src="data:image/png;base64,{b}">'
                     for t, b in images)
    return f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Tumble Rally balance</title>
<style>body{{font-family:sans-serif;margin:2em;max-width:1200px}} table{{border-collapse:collapse}}
td,th{{border:1px solid #bbb;padding:4px 8px;text-align:right}} .ok{{background:#dfd}} .off{{background:#fdd}}
img{{max-width:100%}} small{{color:#666}}</style></head><body>
<h1>Tumble Rally balance</h1>
<p>Seasons of {args.races} races on seeds {', '.join(map(str, args.seeds))}; track trials: one race a track from a
fresh progress on {args.trials} seeds a track (1000 &times; track + {args.trial_offset} on). Targets in brackets; green meets them.</p>
<h2>Difficulty curve (track trials)</h2>
<table><tr><th>profile</th><th>finishes, tracks 1-5</th><th>finishes, tracks 11-15</th>
<th>wins, tracks 1-5</th><th>wins, tracks 11-15</th></tr>{''.join(rows)}</table>
<h2>Seasons</h2>
<table><tr><th>profile</th><th>finished</th><th>won</th><th>races with a revive offer</th><th>revives taken a race</th>
<th>videos a race</th><th>level at the end</th><th>payouts</th><th>missions by type</th></tr>{''.join(season_rows)}</table>
<h2>Runs that broke off</h2>
<p>{len(FAILED)} run(s); the races they reported before stopping are counted.</p>
<ul>{''.join(f"<li><code>{html.escape(r['command'])}</code>: {html.escape(r['error'])}</li>" for r in FAILED)}</ul>
{imgs}
</body></html>
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seeds", nargs="+", type=int, default=[1, 2, 3, 4])
    ap.add_argument("--races", type=int, default=50, help="races a season; 0 plays no seasons")
    ap.add_argument("--trials", type=int, default=12, help="seeds per track for the track trials")
    ap.add_argument("--trial-offset", type=int, default=0,
                    help="first trial seed of a track (a second, disjoint seed set: --trial-offset TRIALS)")
    ap.add_argument("--tracks", type=int, default=15, help="tracks tried, from the first")
    ap.add_argument("--curve-only", action="store_true", help="try only the tracks of the difficulty table")
    ap.add_argument("--profiles", nargs="+", default=PROFILES)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--binary", default="build/tumblerally")
    ap.add_argument("--out", default="balance")
    a = ap.parse_args()
    unknown = [p for p in a.profiles if p not in PROFILES]
    if unknown:
        sys.exit(f"unknown profiles {unknown} (known: {PROFILES})")
    PROFILES[:] = [p for p in PROFILES if p in a.profiles]
    if not os.access(a.binary, os.X_OK):
        sys.exit(f"no game binary at {a.binary} (build it with scripts/build.sh release)")
    os.makedirs(os.path.join(a.out, "runs"), exist_ok=True)
    tracks = [t for t in range(a.tracks) if not a.curve_only or t in EARLY or t in LATE]
    if not 0 <= a.trial_offset <= 1000 - a.trials:
        sys.exit(f"--trial-offset {a.trial_offset} with --trials {a.trials} runs into the next track's seeds (0 to {1000 - a.trials})")
    trial_seeds = range(a.trial_offset, a.trial_offset + a.trials)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        season_jobs = {(p, s): pool.submit(run, a.binary, a.out, p, s, a.races)
                       for p in PROFILES for s in a.seeds if a.races > 0}
        trial_jobs = {(p, t, s): pool.submit(run, a.binary, a.out, p, 1000 * (t + 1) + s, 1, t)
                      for p in PROFILES for t in tracks for s in trial_seeds}
        seasons = {k: j.result() for k, j in season_jobs.items()}
        trials = {k: j.result() for k, j in trial_jobs.items()}
    f = figures(seasons, trials, tracks)
    f["seeds"] = a.seeds
    f["races"] = a.races
    f["trialSeeds"] = [1000 * (t + 1) + s for t in tracks for s in trial_seeds]
    f["targets"] = TARGETS
    f["failedRuns"] = FAILED
    with open(os.path.join(a.out, "balance.json"), "w") as out:
        json.dump(f, out, indent=1)
    html = page(f, plots(f), a)  # made whole first: a failed plot leaves no empty page behind
    with open(os.path.join(a.out, "balance.html"), "w") as out:
        out.write(html)
    print(f"{'profile':8} {'fin 1-5':>8} {'fin 11-15':>9} {'win 1-5':>8} {'win 11-15':>9}  revive offers  videos/race")
    for p in PROFILES:
        c, s = f["byProfile"][p]["curve"], f["byProfile"][p]["season"]
        print(f"{p:8} {c['finishEarly']:7.0f}% {c['finishLate']:8.0f}% {c['winEarly']:7.0f}% {c['winLate']:8.0f}%"
              f"  {s['racesWithReviveOffer']:5.0f}% races  {s['videosPerRace']:.2f}")
    if FAILED:
        print(f"{len(FAILED)} run(s) broke off (listed on the page)")
    print(f"wrote {os.path.join(a.out, 'balance.html')} and balance.json")


if __name__ == "__main__":
    sys.exit(main())
