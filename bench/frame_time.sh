#!/usr/bin/env bash
# Frame time of a race in the window: records one session played with the real mouse (START, the
# button held and dragged through the race, the end panels pressed through, the result collected),
# then replays that recording in a 540 x 960 window and reports the median and 99th-percentile
# frame time of the game scene and its draw calls per frame. Needs a display (Xvfb will do) and
# xdotool.
#   bench/frame_time.sh [build/tumblerally] [frames]
set -euo pipefail
prog=${1:-build/tumblerally}
frames=${2:-1500}
[ -n "${DISPLAY:-}" ] || { echo "frame_time: no display" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "frame_time: no xdotool" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(--dev --seed 3 --width 540 --height 960 --frames "$frames")

# 1. The recording: fixed 1/60 s steps (--frames), so the replay repeats it exactly.
"$prog" "${run[@]}" --data-dir "$work/rec-data" --record "$work/race.trinput" 2>"$work/rec.log" &
pid=$!
for _ in $(seq 150); do grep -q "scene 1 (Game) loaded" "$work/rec.log" && break; sleep 0.1; done
win=$(xdotool search --sync --pid "$pid" | head -1)
at() { xdotool mousemove --window "$win" "$1" "$2"; }
sleep 2
at 270 410 && xdotool click 1  # START
sleep 0.5
at 270 630 && xdotool mousedown 1
for i in $(seq 40); do
  at $((270 + ((i % 4 < 2) ? 40 : -40))) 630
  sleep 0.25
  grep -q "revive offer open\|race result:" "$work/rec.log" && break
done
xdotool mouseup 1
# The end panels: missions OK, lucky box tap and collect, then the result's collect.
while kill -0 "$pid" 2>/dev/null; do
  if grep -q "race result:" "$work/rec.log"; then sleep 3; at 270 760 && xdotool click 1; break; fi
  at 270 765 && xdotool click 1
  sleep 1
done
wait "$pid" || { echo "frame_time: the recording run failed: $(tail -3 "$work/rec.log")" >&2; exit 1; }
# TR_KEEP_RECORDING=FILE keeps the session for replays by hand.
if [ -n "${TR_KEEP_RECORDING:-}" ]; then cp "$work/race.trinput" "$TR_KEEP_RECORDING"; fi

# 2. The replay, timed.
"$prog" "${run[@]}" --data-dir "$work/play-data" --replay "$work/race.trinput" \
  --frame-stats "$work/stats.json" 2>"$work/play.log" ||
  { echo "frame_time: the replay failed: $(tail -3 "$work/play.log")" >&2; exit 1; }
grep -q "race result:" "$work/play.log" || echo "frame_time: warning: the replay did not reach the result" >&2
grep -q "next race is prepared" "$work/play.log" || echo "frame_time: warning: the replay did not collect the result" >&2
echo "renderer: $(grep -o 'OpenGL[^,]*.*' "$work/play.log" | head -1)"
cat "$work/stats.json"
