# The economy over many headless races on saved progress: every race pays at least its purse of
# 10, balances follow what was earned and spent, the pilot buys every upgrade it can afford on the
# home panel at the table's prices before each race (what else it spends goes on vehicles in the
# garage), missions get done, and a second start of the program on the same data folder goes on
# from where the first stopped, its vehicles kept. The same seed repeats the same races.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || skip "no python3 to read the report"
data="$work/data"
run() {  # run NAME RACES SEED DATA
  "$prog" --headless --races "$2" --seed "$3" --autopilot --keep-progress --report "$work/$1.jsonl" \
    --data-dir "$4" 2>"$work/$1.log" || fail "run $1 failed: $(tail -3 "$work/$1.log")"
}
# Thirty races; the sanitizer build, many times slower, plays six: enough to buy, save and restart.
races=30
[ -n "${ASAN_OPTIONS:-}" ] && races=6
run first "$races" 5 "$data"
[ -f "$data/VehiclesSave" ] || fail "no VehiclesSave after the first run"
run second 3 6 "$data"
# Same seed, fresh folder: the same races, byte for byte (compared over the first five).
run again 5 5 "$work/data-again"
head -5 "$work/first.jsonl" >"$work/first10"
head -5 "$work/again.jsonl" >"$work/again10"
cmp -s "$work/first10" "$work/again10" || fail "same seed, different races: $(diff "$work/first10" "$work/again10" | head -4)"

python3 - "$work/first.jsonl" "$work/second.jsonl" "$src/assets/data/DevelopData.json" "$races" \
  "$src/assets/data/FieldData.json" "$src/assets/data/DriverProfiles.json" <<'EOF' || fail "the report does not add up (above)"
import json, sys
first = [json.loads(l) for l in open(sys.argv[1])]
second = [json.loads(l) for l in open(sys.argv[2])]
tables = {r["id"]: r for r in json.load(open(sys.argv[3]))}
races = int(sys.argv[4])
tracks = len(json.load(open(sys.argv[5])))
# The season's own days: after the driver's races of a day the missions are drawn anew.
per_day = next(p["racesPerDay"] for p in json.load(open(sys.argv[6])) if p["name"] == "perfect")
bad = []
def check(ok, what):
    if not ok:
        bad.append(what)

def walk(lines, start, name):
    races, summary = lines[:-1], lines[-1]
    check(summary.get("summary") is True and summary["races"] == len(races), name + ": summary")
    prev = dict(start)
    for r in races:
        at = "%s race %d" % (name, r["race"])
        check(r["coinsEarned"] >= 10, at + ": a race pays at least its purse of 10")
        check(r["coinCount"] == prev["coinCount"] + r["coinsEarned"] - r["coinsSpent"], at + ": coin balance")
        check(r["diamondCount"] == prev["diamondCount"] + r["diamondsEarned"] - r["diamondsSpent"], at + ": diamonds")
        cost = 0
        for key, tid in (("coinValueLevel", 1), ("filpBoostLevel", 2)):
            check(r[key] >= prev[key], at + ": " + key + " never falls")
            cost += sum(tables[tid]["currency"][l] for l in range(prev[key], r[key]))
        check(r["coinsSpent"] == cost + r["vehicleCoinsSpent"],
              at + ": spent %d, the levels bought cost %d, vehicles %d" % (r["coinsSpent"], cost, r["vehicleCoinsSpent"]))
        check(r["diamondsSpent"] == r["vehicleDiamondsSpent"], at + ": diamonds go only on vehicles")
        check(r["upgradesBought"] == r["coinValueLevel"] + r["filpBoostLevel"] - prev["coinValueLevel"] - prev["filpBoostLevel"],
              at + ": upgrades bought")
        # The race started with nothing affordable left unbought on the home panel.
        for key, tid in (("coinValueLevel", 1), ("filpBoostLevel", 2)):
            t = tables[tid]
            if r[key] < len(t["value"]) - 1:
                check(prev["coinCount"] - r["coinsSpent"] < t["currency"][min(r[key], len(t["currency"]) - 1)],
                      at + ": started with " + key + " affordable")
        if name != "first run" or (r["race"] - 1) % per_day != 0:
            check(r["missionsDone"] == prev["missionsDone"] + r["missionsCompleted"], at + ": missions done")
        check(10 <= r["luckyBoxChance"] <= 100, at + ": lucky box chance")
        prev = r
    for key in ("coinCount", "diamondCount", "coinValueLevel", "filpBoostLevel", "missionsDone"):
        check(summary[key] == prev[key], name + ": summary " + key)
    for key in ("coinsEarned", "coinsSpent", "diamondsEarned", "diamondsSpent", "missionsCompleted", "upgradesBought",
                "luckyBoxes"):
        check(summary[key] == sum(r[key] for r in races), name + ": summary total " + key)
    return prev, summary

zero = {"coinCount": 0, "diamondCount": 0, "coinValueLevel": 0, "filpBoostLevel": 0, "missionsDone": 0}
last, s1 = walk(first, zero, "first run")
check(s1["upgradesBought"] > 0 and s1["coinValueLevel"] + s1["filpBoostLevel"] > 0, "first run: no upgrade was bought")
check(s1["missionsCompleted"] > 0, "first run: no mission was completed")
check(s1["races"] == races, "first run: %d races reported" % s1["races"])
check(s1["coinsEarned"] > races * 10, "first run: the races paid only their purses")
# The second start goes on from the first one's end.
_, s2 = walk(second, last, "second run")
won = last["result"] == "finished" and last["place"] == 1
# A win moves the track on; past the last track it goes back five.
track = last["trackId"] + (1 if won else 0)
if track >= tracks:
    track -= 5
check(second[0]["trackId"] == track, "second run: the track progress was lost")
check(second[0]["level"] == last["level"] + (1 if won else 0), "second run: the level was lost")
check(set(s1["ownedVehicles"]) <= set(s2["ownedVehicles"]), "second run: vehicles of the first run were lost")
for b in bad:
    print(b, file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
echo ok
