# Shared helpers of the program tests: each test gets the program path and the source tree.
set -euo pipefail
prog=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program loads GL, X and audio drivers whose exit-time leaks are not ours; the sanitizer
# build's other checks stay on.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
need_display() { [ -n "${DISPLAY:-}" ] || skip "no display"; }
# A display, xdotool to drive the window and ImageMagick to look at it.
need_window_tools() {
  need_display
  command -v xdotool >/dev/null || skip "no xdotool"
  command -v import >/dev/null && command -v convert >/dev/null || skip "no ImageMagick"
}
# Starts the program in a 540 x 960 window on $work/data (extra options first), waits for the game
# scene and sets `pid`, `win`, WIDTH and HEIGHT, and `scale`, with px/py turning canvas units (from
# the centre, y up; the 1080 x 1920 reference stays whole) into window pixels and `click X Y`.
open_game_window() {
  "$prog" "$@" --data-dir "$work/data" --width 540 --height 960 2>"$work/log" &
  pid=$!
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 150); do grep -q "scene 1 (Game) loaded" "$work/log" && break; sleep 0.1; done
  grep -q "scene 1 (Game) loaded" "$work/log" || fail "the game scene never loaded: $(tail -3 "$work/log")"
  win=$(xdotool search --sync --pid "$pid" | head -1)
  [ -n "$win" ] || fail "no window of the program"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  scale=$(echo "w = $WIDTH / 1080; h = $HEIGHT / 1920; if (w < h) w else h" | bc -l)
}
px() { echo "$WIDTH / 2 + $1 * $scale" | bc -l | cut -d. -f1; }
py() { echo "$HEIGHT / 2 - $1 * $scale" | bc -l | cut -d. -f1; }
click() { xdotool mousemove --window "$win" "$(px "$1")" "$(py "$2")" click 1; }
