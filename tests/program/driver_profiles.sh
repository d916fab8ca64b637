# The built-in driver as a kind of player: --autopilot PROFILE repeats byte for byte on a seed,
# plays otherwise than the perfect driver, and a misspelt profile stops the program naming it.
source "$(dirname "$0")/lib.sh"
for run in a b; do
  "$prog" --headless --races 2 --seed 11 --autopilot novice --report "$work/$run.jsonl" --data-dir "$work/data-$run" \
    2>"$work/$run.log" || fail "run $run failed: $(tail -3 "$work/$run.log")"
done
cmp -s "$work/a.jsonl" "$work/b.jsonl" || fail "same seed and profile, different reports: $(diff "$work/a.jsonl" "$work/b.jsonl")"
grep -q '"profile":"novice"' "$work/a.jsonl" || fail "the summary does not name the profile"
"$prog" --headless --races 2 --seed 11 --autopilot --start-track 0 --report "$work/p.jsonl" --data-dir "$work/data-p" \
  2>"$work/p.log" || fail "perfect run failed: $(tail -3 "$work/p.log")"
cmp -s "$work/a.jsonl" "$work/p.jsonl" && fail "the novice played exactly as the perfect driver"
grep -q '"profile":"perfect"' "$work/p.jsonl" || fail "the default profile is not perfect"
if "$prog" --headless --frames 5 --autopilot expert --data-dir "$work/data-x" 2>"$work/x.log"; then
  fail "an unknown profile was accepted"
fi
grep -q "'expert'" "$work/x.log" || fail "the error does not name the profile: $(tail -2 "$work/x.log")"
echo ok
