# The sound of a race played in the window with the real mouse, caught by SDL's file output: the
# car driving, throws, landings, crashes and coins on top of each other never reach full scale
# (a mix squared off there clicks), and the race is not silent.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
command -v python3 >/dev/null || skip "no python3"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
events() { grep -c "\"name\":\"$1\"" "$work/data/analytics.jsonl" 2>/dev/null || true; }

open_game_window --seed 4
grep -q "audio: playing on 'disk'" "$work/log" || skip "SDL has no file audio output here"
sleep 2
click 0 140  # START
for _ in $(seq 30); do [ "$(events StartGame)" -gt 0 ] && break; sleep 0.1; done
[ "$(events StartGame)" -gt 0 ] || fail "clicking START did not start the race"
# Hold to drive, with a little steering now and then; let go for a moment every few seconds so
# the car lands, flips and picks up coins as a player's would.
cx=$(px 0); cy=$(py -300)
for i in $(seq 10); do
  xdotool mousemove --window "$win" "$cx" "$cy" mousedown 1
  for s in 60 -60 0; do
    sleep 0.6
    xdotool mousemove --window "$win" "$(px $s)" "$cy"
  done
  xdotool mouseup 1
  sleep 0.4
done
kill $pid; wait $pid 2>/dev/null || true
trap 'rm -rf "$work"' EXIT
python3 - "$work/sound.raw" <<'PY' || fail "the race's sound: see above"
import array, sys
a = array.array("f")
a.frombytes(open(sys.argv[1], "rb").read())
full = sum(1 for x in a if abs(x) >= 0.999)
peak = max((abs(x) for x in a), default=0.0)
print(f"{len(a) / 2 / 44100:.1f} s of sound, peak {peak:.3f}, {full} samples at full scale")
sys.exit(0 if full == 0 and peak > 0.05 else 1)
PY
echo ok
