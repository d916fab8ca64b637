# The home panel in the window: nothing starts by itself, and a real mouse click on the START
# button (placed as the canvas lays it out for the window) starts the race.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
started() { grep -q '"name":"StartGame"' "$work/data/analytics.jsonl" 2>/dev/null; }

"$prog" --data-dir "$work/data" --width 540 --height 960 2>"$work/log" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q "scene 1 (Game) loaded" "$work/log" && break; sleep 0.1; done
grep -q "scene 1 (Game) loaded" "$work/log" || fail "the game scene never loaded: $(tail -3 "$work/log")"
win=$(xdotool search --sync --pid "$pid" | head -1)
[ -n "$win" ] || fail "no window of the program"
sleep 2
started && fail "a race started without a press"
# The canvas keeps the 1080 x 1920 reference whole: the START button's centre is 140 units above
# the window's centre.
eval "$(xdotool getwindowgeometry --shell "$win")"
scale=$(echo "w = $WIDTH / 1080; h = $HEIGHT / 1920; if (w < h) w else h" | bc -l)
x=$((WIDTH / 2))
y=$(echo "$HEIGHT / 2 - 140 * $scale" | bc -l | cut -d. -f1)
# A loaded machine draws slowly and the panel may still be sliding in: press again until the
# race starts, for up to half a minute.
for _ in $(seq 10); do
  xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 30); do started && break 2; sleep 0.1; done
done
started || fail "clicking START at ($x, $y) did not start the race"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
