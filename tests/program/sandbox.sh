# Every sandbox, driven headless by the built-in driver on a car and a motorbike, as a player
# tries a vehicle: it runs to the end and writes no warning and nothing frame after frame.
source "$(dirname "$0")/lib.sh"
for name in flat ramp wall gap offband; do
  for vehicle in 0 3; do
    "$prog" --headless --sandbox "$name" --vehicle "$vehicle" --autopilot --frames 600 --seed 1 \
      --data-dir "$work/data" 2>"$work/log" || fail "sandbox $name, vehicle $vehicle: $(tail -3 "$work/log")"
    grep -q "warning\|error" "$work/log" && fail "sandbox $name, vehicle $vehicle warns: $(grep -m3 "warning\|error" "$work/log")"
    [ "$(wc -l <"$work/log")" -le 6 ] || fail "sandbox $name, vehicle $vehicle logs as it drives: $(tail -3 "$work/log")"
  done
done
echo ok
