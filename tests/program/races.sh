# Headless races with the built-in driver: one JSON line a race and a summary, and the same seed
# gives the same report byte for byte.
source "$(dirname "$0")/lib.sh"
for run in a b; do
  "$prog" --headless --races 2 --seed 11 --autopilot --report "$work/$run.jsonl" --data-dir "$work/data-$run" \
    2>"$work/$run.log" || fail "run $run failed: $(tail -3 "$work/$run.log")"
done
[ "$(wc -l <"$work/a.jsonl")" -eq 3 ] || fail "expected 2 race lines and a summary: $(cat "$work/a.jsonl")"
grep -q '"summary":true' "$work/a.jsonl" || fail "no summary line"
for key in trackId place racers raceTime flips boosts coins reviveOffered; do
  head -1 "$work/a.jsonl" | grep -q "\"$key\"" || fail "race line lacks $key"
done
cmp -s "$work/a.jsonl" "$work/b.jsonl" || fail "same seed, different reports: $(diff "$work/a.jsonl" "$work/b.jsonl")"
grep -q '"name":"StartGame"' "$work/data-a/analytics.jsonl" || fail "no StartGame event in the analytics log"
echo ok
