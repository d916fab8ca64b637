# The home panel in the window: nothing starts by itself, and a real mouse click on the START
# button (placed as the canvas lays it out for the window) starts the race.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
started() { grep -q '"name":"StartGame"' "$work/data/analytics.jsonl" 2>/dev/null; }

open_game_window
sleep 2
started && fail "a race started without a press"
# The START button's centre is 140 canvas units above the window's centre.
x=$(px 0)
y=$(py 140)
# A loaded machine draws slowly and the panel may still be sliding in: press again until the
# race starts, for up to half a minute.
for _ in $(seq 10); do
  xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 30); do started && break 2; sleep 0.1; done
done
started || fail "clicking START at ($x, $y) did not start the race"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
