# The command line: help, bad options, headless runs and the persistent folder.
source "$(dirname "$0")/lib.sh"
"$prog" --help >"$work/help" || fail "--help exited non-zero"
for opt in --headless --data-dir --frames --seed --screenshot --record --replay --dev; do
  grep -q -- "$opt" "$work/help" || fail "--help does not list $opt"
done
if "$prog" --frames -3 2>"$work/err"; then fail "a negative frame count was accepted"; fi
if "$prog" --ad-mode sometimes 2>"$work/err"; then fail "an unknown ad mode was accepted"; fi
grep -qi "ad-mode" "$work/err" || fail "the ad mode error does not name the option"
"$prog" --headless --frames 30 --data-dir "$work/data" 2>"$work/log" || fail "headless run failed: $(cat "$work/log")"
[ -f "$work/data/tumblerally.log" ] || fail "no log file in the data folder"
[ -f "$work/data/settings.db" ] || fail "no settings store in the data folder"
echo ok
