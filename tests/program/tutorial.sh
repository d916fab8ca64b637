# The first-race tutorial, switched on from the command line: the built-in driver plays it to the
# goal, the analytics log holds its steps in order, and once cleared (in the saved progress) the
# next start goes straight to a normal race.
source "$(dirname "$0")/lib.sh"
"$prog" --help | grep -q -- "--tutorial" || fail "--help does not list --tutorial"
train() { grep -o '"name":"Train[A-Za-z]*"' "$1" | sed 's/"name":"//; s/"//' | uniq | tr '\n' ' '; }

"$prog" --headless --races 2 --seed 3 --autopilot --tutorial --report "$work/r.jsonl" --data-dir "$work/a" \
  2>"$work/a.log" || fail "tutorial races failed: $(tail -3 "$work/a.log")"
head -1 "$work/r.jsonl" | grep -q '"result":"finished".*"endPiece":"guideRace(Clone)"' ||
  fail "the first race is not the finished tutorial: $(head -1 "$work/r.jsonl")"
sed -n 2p "$work/r.jsonl" | grep -q 'guideRace' && fail "the second race is the tutorial again"
want="TrainStart TrainStraight TrainFirstWall TrainSecondWall TrainFlipLand TrainLastCar TrainFinish "
[ "$(train "$work/a/analytics.jsonl")" = "$want" ] || fail "tutorial events: $(train "$work/a/analytics.jsonl")"

# Saved progress: a run that plays the tutorial through stores it as cleared; the next run with
# the switch on starts a normal race.
"$prog" --headless --frames 3600 --seed 3 --autopilot --tutorial --data-dir "$work/b" 2>"$work/b.log" ||
  fail "tutorial run failed: $(tail -3 "$work/b.log")"
grep -q '"name":"TrainFinish"' "$work/b/analytics.jsonl" || fail "the tutorial was not finished in 3600 frames"
rm "$work/b/analytics.jsonl"
# (the driver's look into the shop and the garage comes before the start)
"$prog" --headless --frames 1800 --seed 3 --autopilot --tutorial --data-dir "$work/b" 2>"$work/c.log" ||
  fail "second run failed: $(tail -3 "$work/c.log")"
grep -q '"name":"Train' "$work/b/analytics.jsonl" && fail "the cleared tutorial ran again"
grep -q '"name":"StartGame"' "$work/b/analytics.jsonl" || fail "the second run did not start a normal race"
echo ok
