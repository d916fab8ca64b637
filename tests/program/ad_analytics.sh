# Headless races past the thirteenth: every interstitial that follows a result reaches the ad
# analytics with its trigger, its impression and its close, as the rewarded videos do.
source "$(dirname "$0")/lib.sh"
"$prog" --headless --races 16 --seed 5 --autopilot --report "$work/r.jsonl" --data-dir "$work/data" \
  2>"$work/run.log" || fail "run failed: $(tail -3 "$work/run.log")"
log="$work/data/analytics.jsonl"
played=$(grep -c '"name":" IAD_play"' "$log")
shown=$(grep -c '"method":"logAdvContentShow","trigger":" IAD_play","kind":"interstitial"' "$log")
closed=$(grep -c '"method":"logAdvClose","trigger":" IAD_play","kind":"interstitial"' "$log")
[ "$played" -ge 1 ] || fail "no interstitial followed a result in 16 races"
[ "$shown" -eq "$played" ] || fail "$played interstitials shown, $shown impressions reported"
[ "$closed" -eq "$played" ] || fail "$played interstitials shown, $closed closes reported"
echo ok
