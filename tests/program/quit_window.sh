# Quitting from the window: the back key (Escape) on the home panel brings up the quit
# confirmation, STAY closes it and leaves the program running, and QUIT ends the program cleanly.
source "$(dirname "$0")/lib.sh"
need_window_tools

open_game_window
sleep 2
# Mean colour of a 60 x 60 canvas-unit patch at a canvas point.
patch() {
  import -window "$win" "$work/shot.png"
  local s
  s=$(echo "60 * $scale" | bc -l | cut -d. -f1)
  convert "$work/shot.png" -crop "${s}x${s}+$(($(px "$1") - s / 2))+$(($(py "$2") - s / 2))" \
    -format "%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]" info:
}
# The dialog's white board, left of its text, where the home panel shows the dark sky.
board() { read -r r g b <<<"$(patch -360 150)"; [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
no_board() { ! board; }
until_ok() {
  for _ in $(seq 60); do "$@" && return 0; sleep 0.33; done
  return 1
}
no_board || fail "a light patch where the quit dialog goes before the back key: $(patch -360 150)"
ask() {
  for _ in $(seq 5); do
    xdotool key --window "$win" Escape
    until_ok board && return 0
  done
  return 1
}
ask || fail "Escape on the home panel did not bring up the quit confirmation: $(patch -360 150)"
sleep 0.6
click -190 -150  # STAY
until_ok no_board || fail "STAY did not close the quit confirmation"
kill -0 $pid 2>/dev/null || fail "the program stopped on STAY: $(tail -3 "$work/log")"
ask || fail "Escape did not bring up the quit confirmation a second time"
sleep 0.6
click 190 -150  # QUIT
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "QUIT did not end the program"
trap 'rm -rf "$work"' EXIT  # nothing left to stop
wait $pid || fail "the program ended with an error: $(tail -3 "$work/log")"
grep -q "host: the app finishes" "$work/log" || fail "no finish in the log: $(tail -3 "$work/log")"
echo ok
