# A whole race in the window, played with the real mouse: a click on START, the button held and
# dragged hard to one side until the car leaves the road, the revive offer left to run out, the mission and
# lucky box panels pressed through, the result read from the log and collected with a click, and
# the next race prepared. The revive offer and the result are photographed and checked for their
# buttons (the pictures are kept in $TR_VIEW_DUMP when it names a folder). A development run, so
# the offer comes whatever the crash position and ad fill.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
command -v import >/dev/null || skip "no ImageMagick import"
events() { grep -c "\"name\":\"$1\"" "$work/data/analytics.jsonl" 2>/dev/null || true; }
logged() { grep -q "$1" "$work/log"; }

open_game_window --dev --seed 3
shot() {
  import -window "$win" "$work/$1"
  [ -n "${TR_VIEW_DUMP:-}" ] && mkdir -p "$TR_VIEW_DUMP" && cp "$work/$1" "$TR_VIEW_DUMP/"
  return 0
}
# Share of the pixels of a canvas rectangle (centre x y, size w h) passing a colour test.
share() {
  local x0 y0 w h
  w=$(echo "$4 * $scale" | bc -l | cut -d. -f1); h=$(echo "$5 * $scale" | bc -l | cut -d. -f1)
  x0=$(( $(px "$2") - w / 2 )); y0=$(( $(py "$3") - h / 2 ))
  convert "$work/$1" -crop "${w}x${h}+${x0}+${y0}" -fx "$6" -format "%[fx:mean]" info:
}

sleep 2
click 0 140  # START
for _ in $(seq 30); do [ "$(events StartGame)" -gt 0 ] && break; sleep 0.1; done
[ "$(events StartGame)" -gt 0 ] || fail "clicking START did not start the race"

# Hold to drive, slide to steer: a finger held far to the right turns the car to its full angle and
# keeps it there, so it runs off the side of the road, which ends the race as surely as a roof
# landing (a driver that only wiggles can land its flips and reach the goal).
cx=$(px 0); cy=$(py -300)
xdotool mousemove --window "$win" "$cx" "$cy" mousedown 1
sleep 0.5
# Past the full steering slide (400 of the canvas's 1080 units), inside the window.
right=$(px 420)
# A loaded machine draws few frames a second, and game time follows them: up to 90 s.
for i in $(seq 360); do
  logged "revive offer open" && break
  logged "race result:" && break
  xdotool mousemove --window "$win" "$right" "$cy"
  sleep 0.25
done
xdotool mouseup 1
logged "revive offer open" || fail "no revive offer after the crash: $(grep -v 'debug\|ALSA' "$work/log" | tail -3)"

# The offer, its countdown running: the green REVIVE button in its place.
sleep 1
shot revive.png
green=$(share revive.png 0 -260 560 150 "g > 0.6 && r < 0.55 && b < 0.45")
awk -v g="$green" 'BEGIN { exit !(g > 0.4) }' || fail "no REVIVE button on the offer (green share $green)"
# Left alone it declines by itself; the crash's end work follows.
for _ in $(seq 600); do [ "$(events GameOver)" -gt 0 ] && break; sleep 0.1; done
[ "$(events GameOver)" -gt 0 ] || fail "the revive offer never ran out"

# The end-of-race panels before the result: missions (OK), the lucky box (tap, then collect).
for _ in $(seq 90); do
  logged "race result:" && break
  [ "$(events Revive_Mission_Show)" -gt 0 ] && click 0 -570
  [ "$(events Revive_Box_Show)" -gt 0 ] && { click 0 0; sleep 0.3; click 0 -680; }
  sleep 1
done
logged "race result:" || fail "the result panel never opened"
line=$(grep "race result:" "$work/log" | tail -1)
echo "$line" | grep -Eq 'race result: (Ouch!|Oops!) "(RELEASE TO STOP FLIPPING|DRAG TO CONTROL CAR IN AIR)", [0-9]+ coins' ||
  fail "the result does not read as a crash: $line"

# The reveal brings the collect button in (at most 2.6 s of interface time).
# A slow machine stretches it, so the picture is taken again until the button is there.
sleep 2.5
for _ in $(seq 15); do
  shot result.png
  yellow=$(share result.png 0 -560 480 120 "r > 0.8 && g > 0.6 && b < 0.45")
  awk -v y="$yellow" 'BEGIN { exit !(y > 0.4) }' && break
  sleep 1
done
awk -v y="$yellow" 'BEGIN { exit !(y > 0.4) }' || fail "no COLLECT button on the result (yellow share $yellow)"
plate=$(share result.png 0 40 600 180 "r < 0.3 && g < 0.35 && b < 0.5")
awk -v p="$plate" 'BEGIN { exit !(p > 0.2) }' || fail "no coin plate on the result (dark share $plate)"

click 0 -560  # COLLECT
for _ in $(seq 300); do logged "the next race is prepared" && break; sleep 0.1; done
logged "the next race is prepared" || fail "collecting did not prepare the next race: $(grep -v debug "$work/log" | tail -3)"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
