# A start after a kill and some damage: temporaries left between a write and its rename are
# removed, an empty remote configuration is replaced by the defaults, and a cut ownership file is
# kept aside with one log line, the player starting again in the starter car.
source "$(dirname "$0")/lib.sh"
mkdir -p "$work/data"
for i in $(seq 48); do printf 'half' >"$work/data/.VehiclesSave.tmp-$(printf '%06d' "$i")"; done
printf 'part' >"$work/data/splash.png.part-Ab12Cd"
: >"$work/data/remote_config.json"
printf '9,Night Chopper,500,0,5\n\n4,Rally Star,0,50' >"$work/data/VehiclesSave"
"$prog" --headless --frames 400 --data-dir "$work/data" 2>"$work/log" && grep -q "scene 1 (Game) loaded" "$work/log" || fail "the program did not start: $(tail -3 "$work/log")"
left=$(ls -A "$work/data" | grep -c -e '\.tmp-' -e '\.part-' || true)
[ "$left" -eq 0 ] || fail "$left temporary files are still there: $(ls -A "$work/data")"
[ -s "$work/data/remote_config.json" ] || fail "the empty remote configuration was not replaced"
grep -q '"qPeOODE": "180"' "$work/data/remote_config.json" || fail "the remote configuration lacks the defaults"
ls "$work/data" | grep -q "VehiclesSave.damaged-" || fail "the cut ownership file was not kept aside: $(ls "$work/data")"
n=$(grep -c "VehiclesSave was damaged" "$work/log" || true)
[ "$n" -eq 1 ] || fail "expected one log line about the ownership file, got $n"
# The next start is clean: nothing more is reported damaged.
"$prog" --headless --frames 400 --data-dir "$work/data" 2>"$work/log2" || fail "second run failed"
if grep -qi "damaged" "$work/log2"; then fail "a repaired file was reported again: $(grep -i damaged "$work/log2")"; fi
echo ok
