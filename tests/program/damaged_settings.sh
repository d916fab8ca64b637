# A damaged settings store is set aside, replaced by a fresh one, and reported in one line.
source "$(dirname "$0")/lib.sh"
mkdir -p "$work/data"
head -c 8192 /dev/urandom >"$work/data/settings.db"
"$prog" --headless --frames 5 --data-dir "$work/data" 2>"$work/log" || fail "the program did not start: $(tail -3 "$work/log")"
ls "$work/data" | grep -q "settings.db.damaged" || fail "the damaged store was not kept aside: $(ls "$work/data")"
n=$(grep -ci "damaged" "$work/log" || true)
[ "$n" -eq 1 ] || fail "expected one log line about the damaged store, got $n"
# The fresh store works: a second run opens it without complaint.
"$prog" --headless --frames 5 --data-dir "$work/data" 2>"$work/log2" || fail "second run failed"
if grep -qi "damaged" "$work/log2"; then fail "the fresh store was reported damaged"; fi
echo ok
